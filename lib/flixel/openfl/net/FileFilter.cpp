/*
 * Registers the file dialog filter for reflection under its dotted name, with its three strings as
 * fields.
 */
#include "flixel/openfl/net/FileFilter.hpp"

#include "core/Reflect.hpp"

using openfl::net::FileFilter;

REFLECT(FileFilter, "openfl.net.FileFilter")
    .ctor<std::string, std::string, std::string>(2)
    .field("description", &FileFilter::description)
    .field("extension", &FileFilter::extension)
    .field("macType", &FileFilter::macType);
