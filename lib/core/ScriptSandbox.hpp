#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {

// What scripts may do with the files of the machine: one rule for the Lua and the HScript kits.
// By default a script reads any safe relative path (no "..", not absolute) and writes, creates,
// renames or deletes only below "mods/". Paths are as the script wrote them; diskPath turns an
// allowed one into the path to open (relative to the game's content root once the game set it).
class ScriptSandbox {
  public:
    using FilePolicy = std::function<bool(std::string_view path, bool write)>;
    using PathResolver = std::function<std::string(std::string_view path)>;

    static bool allowFileAccess(std::string_view path, bool write);
    // Replaces the rule; an empty policy restores the default.
    static void setFilePolicy(FilePolicy policy);
    // How a script path becomes a disk path; empty: as written (the working folder). Gives the
    // resolver it replaces.
    static PathResolver setPathResolver(PathResolver resolver);
    static std::string diskPath(std::string_view path);
    // The text of a refused access: "<path>: Permission denied".
    static std::string deniedMessage(std::string_view path);
};

} // namespace core
