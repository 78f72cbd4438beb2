#pragma once

#include "core/Value.hpp"
#include "hscript/tea/SScript.hpp"

#include <optional>
#include <string>

namespace quarvlua {

class MarvikLua;

// One HScript script: a song's own .hx file, or the interpreter a Lua script runs its Haxe code
// in (then `parentLua` is that script). The top level runs during construction.
class HScript : public tea::SScript {
  public:
    // `file`: a path to an .hx file, or the code itself. `varsToBring`: a record whose fields
    // become script variables when the preset runs.
    HScript(MarvikLua* parent, const std::string& file, const core::Value& varsToBring = {});

    // Null for a file script and after destroy.
    MarvikLua* parentLua = nullptr;
    // The name errors carry and the hook passes skip by: the file's path, else the parent's
    // script name. Null after destroy.
    std::optional<std::string> origin;
    std::optional<std::string> modFolder;
    core::Value varsToBring;

    // Gives the Lua script its interpreter unless it has one.
    static void initHaxeModule(MarvikLua& parent);
    // Runs code in the Lua script's interpreter, making it with this code when it has none.
    static void initHaxeModuleCode(MarvikLua& parent, const std::string& code,
                                   const core::Value& varsToBring = {});

    // Calls a function of the script and reports a missing or failing one; null then.
    std::optional<Call> executeCode(const std::optional<std::string>& funcToRun = std::nullopt,
                                    core::Args funcArgs = {});
    // Calls a function of the script without any report.
    std::optional<Call> executeFunction(const std::optional<std::string>& funcToRun = std::nullopt,
                                        core::Args funcArgs = {});

    // runHaxeCode, runHaxeFunction and addHaxeLibrary, bound to this Lua script.
    static void implement(MarvikLua& funk);

    void preset() override;
    void destroy() override;

    // The mod a path like "mods/<folder>/..." belongs to: the folder when it is the current mod
    // or a global one.
    static std::optional<std::string> modFolderOf(const std::string& path);
};

} // namespace quarvlua
