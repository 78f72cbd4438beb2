#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Lexical path helpers; "/" is the separator and "\\" is read as one. Nothing touches the disk.
class Path {
public:
    // Joins the non-empty parts with "/" and normalises: join({"mods", "x/", "data"}) == "mods/x/data".
    static std::string join(const std::vector<std::string>& parts);
    static std::string join(std::initializer_list<std::string_view> parts);
    // "a/b/c.txt" -> "a/b"; "c.txt" -> "".
    static std::string directory(std::string_view path);
    // "a/b/c.txt" -> "c.txt".
    static std::string withoutDirectory(std::string_view path);
    // "a/b.c/d.txt" -> "a/b.c/d"; the extension is only looked for in the last component.
    static std::string withoutExtension(std::string_view path);
    // "d.txt" -> "txt"; "" when there is none.
    static std::string extension(std::string_view path);
    // "\\" -> "/", drops "." and empty components, resolves ".." against the component before
    // it (a leading ".." stays; one above the root is dropped), keeps a leading and a trailing "/".
    static std::string normalize(std::string_view path);
    static bool isAbsolute(std::string_view path);
};

} // namespace core
