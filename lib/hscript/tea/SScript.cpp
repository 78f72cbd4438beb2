#include "hscript/tea/SScript.hpp"

#include "hscript/Interp.hpp"
#include "hscript/Parser.hpp"

#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptNesting.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/StringTools.hpp"

#include <algorithm>
#include <filesystem>

namespace tea {

using core::Value;

// Counts the runs in progress, so the step budget starts afresh only at the outermost one (code
// that runs more code of its own script stays within the same budget).
struct SScript::Running {
    SScript& s;
    explicit Running(SScript& script) : s(script) {
        if (s.running_++ == 0) s.interp_->resetSteps();
    }
    ~Running() { --s.running_; }
};

namespace {

// Never freed: scripts still in the table of live scripts are released at exit, after this.
std::vector<SScript*>& liveScripts() {
    static auto* scripts = new std::vector<SScript*>();
    return *scripts;
}

int nextNumber = 0;

bool isBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return core::StringTools::isSpaceCode(static_cast<unsigned char>(c)); });
}

} // namespace

// ---- global variables ----------------------------------------------------------

Value GlobalVariables::get(const std::string& name) const {
    return entries_.asMap().get(Value(name));
}

bool GlobalVariables::exists(const std::string& name) const {
    return entries_.asMap().exists(Value(name));
}

bool GlobalVariables::remove(const std::string& name) {
    return entries_.asMap().remove(Value(name));
}

void GlobalVariables::set(const std::string& name, const Value& value) {
    entries_.asMap().set(Value(name), value);
    for (SScript* s : liveScripts())
        if (!s->isDestroyed()) s->interp_->setVar(name, value);
}

// ---- scripts ---------------------------------------------------------------------

const Value& SScript::global() {
    static const Value table = Value::map(Value::MapKeys::Object);
    return table;
}

GlobalVariables& SScript::globalVariables() {
    static core::Ref<GlobalVariables> vars = core::make<GlobalVariables>();
    return *vars;
}

SScript::SScript(const std::string& textOrPath, bool runPreset, bool runNow)
    : interp_(core::make<hscript::Interp>()) {
    // A content path ("mods/x/scripts/a.hx") is found below the game's content root.
    std::string disk = textOrPath.find('\n') == std::string::npos ? core::ScriptSandbox::diskPath(textOrPath)
                                                                  : std::string();
    bool isFile = false;
    if (!textOrPath.empty() && !disk.empty()) {
        // Whether a file is there is asked for everyone alike, and of the disk itself: a mod's link
        // that leads out is a file the start refuses by name, not a text to run.
        std::error_code ec;
        isFile = std::filesystem::is_regular_file(disk, ec);
    }
    if (isFile) {
        scriptFile = textOrPath;
        // A file outside the game's folders is not run: executing it gives the sandbox's error.
        refused_ = !core::ScriptSandbox::allowDisk(disk, false);
        if (!refused_) script = core::FileSystem::getContent(disk).value_or("");
    } else {
        script = textOrPath;
    }
    interp_->origin = origin();
    if (!scriptFile.empty())
        key_ = Value(scriptFile);
    else if (!isBlank(script))
        key_ = Value(script);
    else
        key_ = Value(++nextNumber);
    global().asMap().set(key_, Value(core::Ref<SScript>(this)));
    liveScripts().push_back(this);
    for (const auto& [name, value] : globalVariables().entries().asMap().entries())
        interp_->setVar(name.asString(), value);
    if (runPreset) SScript::preset();
    if (runNow) execute();
}

SScript::~SScript() {
    auto& live = liveScripts();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (interp_) interp_->deactivate();
}

void SScript::preset() {
    if (isDestroyed()) return;
    static const std::pair<const char*, const char*> classes[] = {{"Date", "Date"},
                                                                  {"DateTools", "DateTools"},
                                                                  {"Math", "Math"},
                                                                  {"Reflect", "Reflect"},
                                                                  {"Std", "Std"},
                                                                  {"SScript", "tea.SScript"},
                                                                  {"StringTools", "StringTools"},
                                                                  {"Type", "Type"},
                                                                  {"File", "sys.io.File"},
                                                                  {"FileSystem", "sys.FileSystem"},
                                                                  {"Sys", "Sys"}};
    for (const auto& [name, path] : classes)
        set(name, core::Type::resolveClass(path));
}

void SScript::execute() {
    core::Ref<SScript> keep(this); // the script may destroy itself while it runs
    returnValue = Value();
    parsingException.reset();
    if (refused_) parsingException = core::Error(core::ScriptSandbox::deniedMessage(scriptFile));
    if (isDestroyed() || isBlank(script)) return;
    // Code run from code (doString, runHaxeCode, a Lua hook) counts towards the nesting limit
    // shared with Lua; past it the code fails as if it had raised the error.
    core::ScriptNesting nesting;
    if (nesting.tooDeep()) {
        parsingException = core::Error(origin() + ": " + core::ScriptNesting::overflowMessage);
        return;
    }
    try {
        auto program = core::make<hscript::Program>();
        program->origin = origin();
        hscript::parse(script, *program);
        Running running(*this);
        returnValue = interp_->run(program);
    } catch (const hscript::SyntaxError& e) {
        parsingException = core::Error(origin() + ":" + std::to_string(e.line) + ":" + std::to_string(e.col) +
                                       ": " + e.text);
    } catch (const core::Error& e) {
        parsingException = core::Error(e.message(), e.payload());
    } catch (const std::exception& e) {
        parsingException = core::Error(origin() + ": " + e.what());
    }
    if (parsingException) returnValue = Value();
}

void SScript::doString(const std::string& code) {
    parsingException.reset();
    refused_ = false;
    script = code;
    execute();
}

bool SScript::exists(std::string_view name) const {
    return !isDestroyed() && interp_->hasVar(name);
}

void SScript::set(const std::string& name, const Value& value) {
    if (!isDestroyed()) interp_->setVar(name, value);
}

SScript::Call SScript::call(const std::string& name, core::Args args) {
    core::Ref<SScript> keep(this);
    Call r;
    r.calledFunction = name;
    Value fn = exists(name) ? interp_->getVar(name) : Value();
    if (!fn.isFunction()) {
        r.exceptions.emplace_back(origin() + ": " +
                                  (fn.isNull() ? "Function not found: " : "Not a function: ") + name);
        return r;
    }
    core::ScriptNesting nesting;
    if (nesting.tooDeep()) {
        r.exceptions.emplace_back(origin() + ": " + core::ScriptNesting::overflowMessage);
        return r;
    }
    try {
        Running running(*this);
        r.returnValue = fn.call(args);
        r.succeeded = true;
    } catch (const core::Error& e) {
        r.exceptions.emplace_back(e.message(), e.payload());
    } catch (const std::exception& e) {
        r.exceptions.emplace_back(origin() + ": " + e.what());
    }
    return r;
}

void SScript::setSpecialObject(const Value& obj, bool includeFunctions,
                               const std::vector<std::string>& exclusions) {
    if (!isDestroyed()) interp_->setSpecialObject(obj, includeFunctions, exclusions);
}

void SScript::setStepLimit(std::uint64_t steps) {
    interp_->setStepLimit(steps);
}

void SScript::destroy() {
    if (isDestroyed()) return;
    core::Ref<SScript> keep(this); // the table of live scripts may hold the last reference
    core::Object::destroy();
    auto& live = liveScripts();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    const Value* entry = global().asMap().find(key_);
    if (entry && entry->payload() == this) global().asMap().remove(key_);
    interp_->deactivate();
    returnValue = Value();
}

namespace {
// An error as scripts see one: its message, which is also its text form.
class ScriptException final : public core::Object {
  public:
    explicit ScriptException(std::string m) : message(std::move(m)) {}
    std::string toString() const override { return message; }
    std::string message;
};

Value exception(const core::Error& e) {
    return Value(core::make<ScriptException>(e.message()));
}

// A script's own doString, execute or call keeps its errors to itself, except a nesting overflow:
// that one is raised in the calling code too, level after level, up to where the game entered.
void raiseOverflow() {
    if (core::ScriptNesting::overflowing()) throw core::Error(core::ScriptNesting::overflowMessage);
}

Value callResult(const SScript::Call& r) {
    Value errors = Value::array();
    for (const core::Error& e : r.exceptions)
        errors.push(exception(e));
    return Value::object({{"succeeded", Value(r.succeeded)},
                          {"returnValue", r.returnValue},
                          {"exceptions", errors},
                          {"calledFunction", Value(r.calledFunction)}});
}
} // namespace

REFLECT(ScriptException, "tea.ScriptException").field("message", &ScriptException::message, core::ReadOnly);

REFLECT(GlobalVariables, "tea.GlobalVariables")
    .method("get", &GlobalVariables::get)
    .method("set", &GlobalVariables::set)
    .method("exists", &GlobalVariables::exists)
    .method("remove", &GlobalVariables::remove)
    .method("keyValueIterator",
            [](GlobalVariables& g) { return core::Reflect::invoke(g.entries(), "keyValueIterator", {}); })
    .method("keys", [](GlobalVariables& g) { return core::Reflect::invoke(g.entries(), "keys", {}); })
    .method("iterator",
            [](GlobalVariables& g) { return core::Reflect::invoke(g.entries(), "iterator", {}); });

// No constructor for scripts: a script must not open files by naming them as scripts.
REFLECT(SScript, "tea.SScript")
    .field("scriptFile", &SScript::scriptFile, core::ReadOnly)
    .field("returnValue", &SScript::returnValue, core::ReadOnly)
    .property("parsingException",
              [](SScript& s) { return s.parsingException ? exception(*s.parsingException) : Value(); })
    .method("exists", [](SScript& s, const std::string& name) { return s.exists(name); })
    .method("set", &SScript::set)
    .method("call",
            [](SScript& s, const std::string& name, const Value& args) {
                std::vector<Value> list =
                    args.isArray() ? args.asArray().items.toVector() : std::vector<Value>();
                const SScript::Call r = s.call(name, list);
                raiseOverflow();
                return callResult(r);
            })
    .method("doString",
            [](SScript& s, const std::string& code) {
                s.doString(code);
                raiseOverflow();
            })
    .method("execute",
            [](SScript& s) {
                s.execute();
                raiseOverflow();
            })
    .method("destroy", &SScript::destroy)
    .staticProperty("global", [] { return SScript::global(); })
    .staticProperty("globalVariables",
                    [] { return Value(core::Ref<GlobalVariables>(&SScript::globalVariables())); });

} // namespace tea
