#pragma once

#include "core/Object.hpp"

#include <string>

namespace openfl::net {

// One entry of a file dialog's type list: "JSON" with the extension "json"
// (several as "*.png;*.jpg").
class FileFilter : public core::Object {
  public:
    explicit FileFilter(std::string description = {}, std::string extension = {}, std::string macType = {})
        : description(std::move(description)), extension(std::move(extension)), macType(std::move(macType)) {}

    std::string description;
    std::string extension;
    std::string macType;
};

} // namespace openfl::net
