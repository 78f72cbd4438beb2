#pragma once

#include "core/Error.hpp"
#include "core/Object.hpp"
#include "core/Value.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hscript {
class Interp;
}

namespace tea {

// Variables every script gets: setting one defines it at once on every live script and on every
// script made later. Scripts reach it as SScript.globalVariables, a map.
class GlobalVariables final : public core::Object {
  public:
    core::Value get(const std::string& name) const;
    void set(const std::string& name, const core::Value& value);
    bool exists(const std::string& name) const;
    bool remove(const std::string& name);
    const core::Value& entries() const noexcept { return entries_; }

  private:
    core::Value entries_ = core::Value::map();
};

// One script with its own interpreter and variables. Create it with core::make: the table of
// live scripts holds it until destroy().
class SScript : public core::Object {
  public:
    // `textOrPath`: when a file exists at that path (a relative one below the game's content
    // root) its text is the script and scriptFile is set; otherwise the string itself is the script.
    // A file that the script sandbox does not let scripts read is not run (execute reports it).
    // `runPreset` and `runNow` run preset() and execute() at once (the base versions, since a derived class
    // is not built yet).
    explicit SScript(const std::string& textOrPath = {}, bool runPreset = false, bool runNow = false);
    ~SScript() override;

    struct Call {
        bool succeeded = false;
        core::Value returnValue;
        std::vector<core::Error> exceptions;
        std::string calledFunction;
    };

    // Defines the standard classes: Date, DateTools, Math, Reflect, Std, SScript, StringTools,
    // Type and the confined File, FileSystem and Sys.
    virtual void preset();
    // Parses and runs the text; the last statement's value goes to returnValue, an error to
    // parsingException (returnValue is then null). Past the nesting limit shared with Lua
    // (core::ScriptNesting) nothing runs and the error is "<origin>: Stack overflow"; the same
    // goes for call(). Called from a script, that error is raised in the calling code as well.
    void execute();
    // Runs more code in the same interpreter: what earlier code defined stays defined.
    void doString(const std::string& code);

    bool exists(std::string_view name) const;
    void set(const std::string& name, const core::Value& value);
    // Calls a function the script defined. A missing function or an error inside it gives
    // succeeded false with the error in exceptions.
    Call call(const std::string& name, core::Args args = {});

    // Unresolved names read and write this object's fields (see Interp::setSpecialObject).
    void setSpecialObject(const core::Value& obj, bool includeFunctions = false,
                          const std::vector<std::string>& exclusions = {});

    // Clears every definition, leaves the table of live scripts and makes the script's
    // functions refuse to run. Safe to call twice.
    void destroy() override;

    // 0 (the default): none. Otherwise each execute() or call() may run this many loop
    // iterations and calls before it fails with "Step limit reached".
    void setStepLimit(std::uint64_t steps);

    std::string scriptFile;
    std::string script;
    core::Value returnValue;
    std::optional<core::Error> parsingException;

    // The live scripts by path, else text, else a running number.
    static const core::Value& global();
    static GlobalVariables& globalVariables();

  private:
    friend class GlobalVariables;
    std::string origin() const { return scriptFile.empty() ? "hscript" : scriptFile; }

    struct Running;
    core::Ref<hscript::Interp> interp_;
    core::Value key_;
    int running_ = 0;
    bool refused_ = false; // scriptFile lies outside the game's folders
};

} // namespace tea
