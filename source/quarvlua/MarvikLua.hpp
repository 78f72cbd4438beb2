#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"
#include "lua/State.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarvlua {

class HScript;

// The host object of one Lua script: owns its own Lua state, the script's own host functions
// and its Haxe interpreter. Made while a play state runs, it joins that state's luaArray and
// gets the song's globals; made without one (tools, tests) it joins nothing.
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
    // A camera slot scripts may use; the host leaves it alone.
    core::Value camTarget;
    std::string scriptName;
    std::optional<std::string> modFolder;
    bool closed = false;
    core::Ref<HScript> hscript;
    std::string lastCalledFunction;
    // Shader name -> [fragment source, vertex source].
    core::Value runtimeShaders = core::Value::map(core::Value::MapKeys::String);

    // Runs the script's global function func; its first result, or Function_Continue.
    core::Value call(const std::string& func, core::Args args = {});
    void set(const std::string& variable, const core::Value& value);
    void stop();
    // A script file by name: the name itself, else its mod copy, else its copy under the shared
    // assets; null when none exists.
    static std::optional<std::string> findScript(std::string scriptFile, const std::string& ext = ".lua");
    // Reads a shader's sources from the mods' shader folders into runtimeShaders once; false when
    // shaders are off or no folder has the shader. The version is not used.
    bool initLuaShader(const std::string& name, int glslVersion = 120);
    // The error text on top of the stack (popped), else the status's own text.
    std::string getErrorMessage(int status);
    // A host function for this script only; the shared table keeps an empty entry of the name.
    void addLocalCallback(const std::string& name, core::NativeFunction fn);
    std::shared_ptr<const core::NativeFunction> findLocalCallback(std::string_view name) const;
    // The name the script reports itself by ("unknown" for code text).
    const std::string& reportedName() const { return reportedName_; }

    // Host functions HScript scripts made for every Lua script: name -> function value.
    static core::Value customFunctions;
    // The script that `call` ran most recently (it may have stopped since).
    static core::WeakRef<MarvikLua> lastCalledScript;
    // Whether the global `variable` of the script called last reads as true.
    static bool getBool(const std::string& variable);
    static std::string getBuildTarget() { return "windows"; }

    // Script diagnostics: shown only when the script called last has luaDebugMode set (unless
    // ignoreCheck), and for deprecation notes only while it keeps luaDeprecatedWarnings.
    static void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false,
                         std::int32_t color = static_cast<std::int32_t>(0xFFFFFFFF));
    // Where shown lines go while no play state runs; until set they are kept in traceLines.
    static std::function<void(const std::string& text, std::int32_t color)> debugTextHook;
    struct TraceLine {
        std::string text;
        std::int32_t color;
    };
    static std::vector<TraceLine> traceLines;

    static void resetForTests();

    // The one-property tweens (doTweenX and its kind): cancels the tag's tween, then tweens the
    // object at vars by the record tweenValue; funcName starts the not-found message.
    static void oldTweenFunction(const std::string& tag, const core::Value& vars,
                                 const core::Value& tweenValue, double duration, const core::Value& ease,
                                 const std::string& funcName);

  private:
    // The globals every script starts with, in their fixed order.
    void setGlobals(const std::string& argument);
    void registerCallbacks();
    // Listing, starting, stopping and calling the song's other scripts, shared variables, mod
    // settings, debugPrint and close (MarvikLuaScriptControl.cpp).
    void addScriptControlCallbacks();
    // Script sprites: making them, images, sheets, animations, on and off the stage
    // (MarvikLuaSprites.cpp).
    void addSpriteCallbacks();
    // Placing and drawing objects, the bar colours and the scene, mouse and colour queries
    // (MarvikLuaPlacement.cpp).
    void addPlacementCallbacks();
    void start(const std::string& source);
    std::string reportedName_;
    std::unordered_map<std::string, std::shared_ptr<const core::NativeFunction>> callbacks_;
};

} // namespace quarvlua
