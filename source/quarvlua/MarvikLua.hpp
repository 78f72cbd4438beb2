#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"
#include "lua/State.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarvlua {

// The host object of one Lua script: owns its own Lua state and the script's own host
// functions. This is the part the rest of the game needs today (the host-function sets of the
// presence and the achievements, script messages, hooks); the play state's globals and
// host-function sets join it later.
class MarvikLua : public core::Object {
public:
    // A path to a Lua file, or Lua source text when no file of that name exists.
    explicit MarvikLua(const std::string& scriptName);
    ~MarvikLua() override;

    static constexpr const char* Function_Stop = "##QUARVLUA_FUNCTIONSTOP";
    static constexpr const char* Function_Continue = "##QUARVLUA_FUNCTIONCONTINUE";
    static constexpr const char* Function_StopLua = "##QUARVLUA_FUNCTIONSTOPLUA";
    static constexpr const char* Function_StopHScript = "##QUARVLUA_FUNCTIONSTOPHSCRIPT";
    static constexpr const char* Function_StopAll = "##QUARVLUA_FUNCTIONSTOPALL";

    // Null after a failed load and after stop.
    std::unique_ptr<llua::State> lua;
    std::string scriptName;
    bool closed = false;
    std::string lastCalledFunction;

    // Runs the script's global function func; its first result, or Function_Continue.
    core::Value call(const std::string& func, core::Args args = {});
    void set(const std::string& variable, const core::Value& value);
    void stop();
    // A host function for this script only; the shared table keeps an empty entry of the name.
    void addLocalCallback(const std::string& name, core::NativeFunction fn);
    std::shared_ptr<const core::NativeFunction> findLocalCallback(std::string_view name) const;
    // The name the script reports itself by ("unknown" for code text).
    const std::string& reportedName() const { return reportedName_; }

    // The script that `call` ran most recently (it may have stopped since).
    static core::WeakRef<MarvikLua> lastCalledScript;
    // Whether the global `variable` of the script called last reads as true.
    static bool getBool(const std::string& variable);

    // Script diagnostics: shown only when the script called last has luaDebugMode set (unless
    // ignoreCheck), and for deprecation notes only while it keeps luaDeprecatedWarnings.
    static void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false,
                         std::int32_t color = static_cast<std::int32_t>(0xFFFFFFFF));
    // The play state's debug text installs this; until then shown lines are kept in traceLines.
    static std::function<void(const std::string& text, std::int32_t color)> debugTextHook;
    struct TraceLine {
        std::string text;
        std::int32_t color;
    };
    static std::vector<TraceLine> traceLines;

    static void resetForTests();

private:
    void start(const std::string& source);
    std::string reportedName_;
    std::unordered_map<std::string, std::shared_ptr<const core::NativeFunction>> callbacks_;
};

} // namespace quarvlua
