#include "flixel/util/FlxSave.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"

#include "core/Std.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_set>
#include <vector>

namespace flixel::util {

namespace {

std::string& rootOverride() {
    static std::string root;
    return root;
}

FlxSave::FolderSource& scriptFolder() {
    static FlxSave::FolderSource folder = nullptr;
    return folder;
}

std::string& scriptDefaultFolder() {
    static std::string folder;
    return folder;
}

// Never destroyed: saves held by statics unbind themselves at exit, in any order.
std::vector<core::WeakRef<FlxSave>>& boundSaves() {
    static auto* saves = new std::vector<core::WeakRef<FlxSave>>();
    return *saves;
}

bool isRuleChar(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\f':
    case '\v':
    case '~':
    case '%':
    case '&':
    case '\\':
    case ';':
    case ':':
    case '"':
    case '\'':
    case ',':
    case '<':
    case '>':
    case '?':
    case '#':
        return true;
    default:
        return false;
    }
}

// ---- the tagged format -------------------------------------------------------
//
// Plain JSON for null, bools, strings, Ints, arrays and records. Tagged
// one-key objects for the rest:
//   {"$float": "1"}               a whole Float, which JSON would read back as an
//                                 Int, or NaN/inf ("nan", "inf", "-inf"); older
//                                 saves also tagged long fractions ("0.30000000000000004")
//   {"$map": {...}}               a string-keyed map
//   {"$intmap": [[1, v], ...]}    an int-keyed map
// Record and map keys starting with "$" get one more "$" so they never look
// like tags.
//
// Depth counts the data's own containers (the record itself is 1; a tag object holding a Float
// is no level, a tagged map one). The writer refuses past core::Value::maxDepth and the reader
// refuses the same, so what is written always reads back. The tags take at most three JSON
// levels for one of the data's, well inside what the JSON reader takes.
static_assert(core::Json::maxDepth >= 3 * core::Value::maxDepth);

std::string escapeKey(const std::string& key) {
    return !key.empty() && key[0] == '$' ? "$" + key : key;
}
std::string unescapeKey(const std::string& key) {
    return key.size() >= 2 && key[0] == '$' && key[1] == '$' ? key.substr(1) : key;
}

// The tag text of a Float that JSON has no number for.
std::string floatText(double d) {
    if (std::isnan(d)) return "nan";
    return d > 0 ? "inf" : "-inf";
}

// Writes the data as the tagged text straight from the values, and gives up as soon as it nests
// too deep or the text passes the size cap: a save too large or too deep costs no more than the
// cap to find out, and the recursion never goes past the depth limit.
class Writer {
  public:
    enum class Refusal { None, TooDeep, TooLarge };

    explicit Writer(std::size_t limit) : limit_(limit) {}

    std::optional<std::string> write(const core::Value& data) {
        if (!value(data, 0)) return std::nullopt;
        for (core::Value::Kind k : unsaved_)
            core::logWarn(std::string("FlxSave: a value of kind ") + core::Value::kindName(k) +
                          " cannot be saved; it is written as null");
        if (objectKeys_)
            core::logWarn("FlxSave: a map keyed by objects cannot be saved; it is written as null");
        return std::move(out_);
    }
    Refusal refusal() const { return refusal_; }

  private:
    bool fits() {
        if (out_.size() <= limit_) return true;
        refusal_ = Refusal::TooLarge;
        return false;
    }

    // `depth`: the containers around v.
    bool value(const core::Value& v, int depth) {
        using K = core::Value::Kind;
        switch (v.kind()) {
        case K::Null:
            out_ += "null";
            return fits();
        case K::Bool:
            out_ += v.asBool() ? "true" : "false";
            return fits();
        case K::Int: {
            char buf[16];
            auto r = std::to_chars(buf, buf + sizeof buf, v.asInt());
            out_.append(buf, r.ptr);
            return fits();
        }
        case K::Float:
            return number(v.asFloat());
        case K::String:
            core::Json::quote(out_, v.asString());
            return fits();
        case K::Array:
        case K::Object:
        case K::Map:
            break;
        default:
            // Functions, instances, classes and enum values have no lasting form.
            if (std::find(unsaved_.begin(), unsaved_.end(), v.kind()) == unsaved_.end())
                unsaved_.push_back(v.kind());
            out_ += "null";
            return fits();
        }
        if (depth + 1 > core::Value::maxDepth) {
            refusal_ = Refusal::TooDeep;
            return false;
        }
        // A container inside itself is written as null.
        const core::Object* id = v.payload();
        if (!open_.insert(id).second) {
            out_ += "null";
            return fits();
        }
        const bool ok = container(v, depth + 1);
        open_.erase(id);
        return ok;
    }

    bool number(double d) {
        std::string text;
        core::Json::appendFloat(text, d);
        // Every finite fraction prints exactly; only whole Floats and NaN/inf need telling from Ints.
        if (!std::isfinite(d)) text = floatText(d);
        if (!std::isfinite(d) || text.find_first_of(".e") == std::string::npos) {
            out_ += "{\"$float\":";
            core::Json::quote(out_, text);
            out_ += '}';
        } else {
            out_ += text;
        }
        return fits();
    }

    bool key(const std::string& k) {
        core::Json::quote(out_, escapeKey(k));
        out_ += ':';
        return fits();
    }

    // `level`: this container's own depth.
    bool container(const core::Value& v, int level) {
        using K = core::Value::Kind;
        if (v.kind() == K::Array) {
            out_ += '[';
            bool first = true;
            for (const core::Value& item : v.asArray().items) {
                if (!first) out_ += ',';
                first = false;
                if (!value(item, level)) return false;
            }
            out_ += ']';
            return fits();
        }
        if (v.kind() == K::Object) {
            out_ += '{';
            bool first = true;
            for (const auto& [k, item] : v.asObject().entries()) {
                if (!first) out_ += ',';
                first = false;
                if (!key(k) || !value(item, level)) return false;
            }
            out_ += '}';
            return fits();
        }
        const core::MapData& map = v.asMap();
        if (map.keyKind() == core::Value::MapKeys::String) {
            out_ += "{\"$map\":{";
            bool first = true;
            for (const auto& [k, item] : map.entries()) {
                if (!first) out_ += ',';
                first = false;
                if (!key(k.asString()) || !value(item, level)) return false;
            }
            out_ += "}}";
        } else if (map.keyKind() == core::Value::MapKeys::Int) {
            out_ += "{\"$intmap\":[";
            bool first = true;
            for (const auto& [k, item] : map.entries()) {
                if (!first) out_ += ',';
                first = false;
                out_ += '[';
                if (!value(k, level)) return false;
                out_ += ',';
                if (!value(item, level)) return false;
                out_ += ']';
            }
            out_ += "]}";
        } else {
            objectKeys_ = true;
            out_ += "null";
        }
        return fits();
    }

    std::size_t limit_;
    std::string out_;
    std::unordered_set<const core::Object*> open_;
    std::vector<core::Value::Kind> unsaved_;
    bool objectKeys_ = false;
    Refusal refusal_ = Refusal::None;
};

std::optional<core::Value> decode(const core::Value& v, int depth);

std::optional<double> parseFloatTag(const core::Value& tag) {
    if (!tag.isString()) return std::nullopt;
    const std::string& s = tag.asString();
    if (s == "nan") return std::nan("");
    if (s == "inf") return HUGE_VAL;
    if (s == "-inf") return -HUGE_VAL;
    return core::Std::wholeFloat(s);
}

// `depth`: the containers around v; a container past the limit makes the whole save unreadable.
std::optional<core::Value> decode(const core::Value& v, int depth) {
    using K = core::Value::Kind;
    switch (v.kind()) {
    case K::Null:
    case K::Bool:
    case K::Int:
    case K::Float:
    case K::String:
        return v;
    case K::Array: {
        if (depth + 1 > core::Value::maxDepth) return std::nullopt;
        core::Value out = core::Value::array();
        for (const core::Value& item : v.asArray().items) {
            auto d = decode(item, depth + 1);
            if (!d) return std::nullopt;
            out.push(std::move(*d));
        }
        return out;
    }
    case K::Object: {
        const core::RecordData& rec = v.asObject();
        if (rec.size() == 1 && rec.entries().front().first == "$float") {
            auto d = parseFloatTag(rec.entries().front().second);
            if (!d) return std::nullopt;
            return core::Value(*d);
        }
        if (depth + 1 > core::Value::maxDepth) return std::nullopt;
        if (rec.size() == 1) {
            const auto& [key, inner] = rec.entries().front();
            if (key == "$map") {
                if (!inner.isObject()) return std::nullopt;
                core::Value out = core::Value::map(core::Value::MapKeys::String);
                for (const auto& [k, item] : inner.asObject().entries()) {
                    auto d = decode(item, depth + 1);
                    if (!d) return std::nullopt;
                    out.asMap().set(core::Value(unescapeKey(k)), std::move(*d));
                }
                return out;
            }
            if (key == "$intmap") {
                if (!inner.isArray()) return std::nullopt;
                core::Value out = core::Value::map(core::Value::MapKeys::Int);
                for (const core::Value& pair : inner.asArray().items) {
                    if (!pair.isArray() || pair.length() != 2 || !pair.at(0).isInt()) return std::nullopt;
                    auto d = decode(pair.at(1), depth + 1);
                    if (!d) return std::nullopt;
                    out.asMap().set(pair.at(0), std::move(*d));
                }
                return out;
            }
        }
        core::Value out = core::Value::object();
        for (const auto& [key, item] : rec.entries()) {
            auto d = decode(item, depth + 1);
            if (!d) return std::nullopt;
            out.set(unescapeKey(key), std::move(*d));
        }
        return out;
    }
    default:
        return std::nullopt;
    }
}

// The path with its "." and empty segments dropped ("a/./b/" is "a/b").
std::string withoutDotSegments(const std::string& path) {
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
        start = slash + 1;
    }
    return out;
}

} // namespace

// ---- format ---------------------------------------------------------------------

std::string FlxSave::serialize(const core::Value& data) {
    return Writer(std::numeric_limits<std::size_t>::max()).write(data).value_or(std::string());
}

std::optional<core::Value> FlxSave::deserialize(std::string_view text) {
    auto parsed = core::Json::tryParse(text);
    if (!parsed || !parsed->isObject()) return std::nullopt;
    auto decoded = decode(*parsed, 0);
    if (!decoded || !decoded->isObject()) return std::nullopt;
    return decoded;
}

// ---- roots and names ------------------------------------------------------------

FlxSave* FlxSave::mainSave() {
    static const core::Ref<FlxSave> save = core::make<FlxSave>();
    return save.get();
}

void FlxSave::setScriptFolder(FolderSource folder, std::string defaultFolder) {
    scriptFolder() = folder;
    scriptDefaultFolder() = withoutDotSegments(validate(defaultFolder));
}

void FlxSave::setRoot(std::string r) {
    rootOverride() = std::move(r);
}

std::string FlxSave::root() {
    if (!rootOverride().empty()) return rootOverride();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return ".";
}

std::string FlxSave::validate(std::string_view text) {
    std::string out;
    bool inRun = false;
    for (char c : text) {
        if (isRuleChar(c)) {
            if (!inRun) out += '-';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return out;
}

// ---- binding ----------------------------------------------------------------------

FlxSave::~FlxSave() {
    unbind();
}

bool FlxSave::bind(std::string_view newName, std::string_view newPath) {
    if (bound_ && refusedToScript("rebind")) return false;
    unbind();
    const std::string cleanName = validate(newName);
    std::string cleanPath = validate(newPath);

    if (cleanName.empty() || cleanName.find('/') != std::string::npos || cleanName == "." ||
        cleanName.find("..") != std::string::npos) {
        core::logWarn("FlxSave: refused to bind \"" + std::string(newName) + "\": not a plain save name");
        return false;
    }
    if (!cleanPath.empty() && !core::isSafeRelativePath(cleanPath)) {
        core::logWarn("FlxSave: refused to bind \"" + std::string(newName) + "\" at \"" +
                      std::string(newPath) + "\": the path leaves the save folder");
        return false;
    }
    cleanPath = withoutDotSegments(cleanPath);
    const bool byScript = core::ScriptSandbox::inScriptCall();
    if (byScript) {
        // A script's save is one of the game's saves, wherever the script names it, but never one
        // of the game's own files: those lie in the game's folder itself, a script's in a folder
        // below it.
        const std::string own =
            scriptFolder() ? withoutDotSegments(validate(scriptFolder()())) : std::string();
        if (own.empty()) {
            core::logWarn("FlxSave: refused to bind \"" + std::string(newName) + "\": scripts have no save folder");
            return false;
        }
        std::string below = cleanPath == own                   ? std::string()
                            : cleanPath.starts_with(own + "/") ? cleanPath.substr(own.size() + 1)
                                                               : cleanPath;
        if (below.empty()) below = scriptDefaultFolder();
        if (below.empty()) {
            core::logWarn("FlxSave: refused to bind \"" + std::string(newName) +
                          "\": a script keeps its saves in a folder of its own");
            return false;
        }
        cleanPath = own + "/" + below;
    }
    name = cleanName;
    path = cleanPath;
    bound_ = true;
    byScript_ = byScript;
    boundSaves().push_back(core::WeakRef<FlxSave>(this));
    load();
    return true;
}

bool FlxSave::refusedToScript(std::string_view what) const {
    if (byScript_ || !core::ScriptSandbox::inScriptCall()) return false;
    core::logWarn("FlxSave: a script cannot " + std::string(what) + " the game's save \"" + name + "\"");
    return true;
}

std::string FlxSave::filePath() const {
    if (!bound_) return {};
    std::string dir = root();
    if (!path.empty()) dir += "/" + path;
    return dir + "/" + name + ".json";
}

bool FlxSave::load() {
    // Its own folder below the user's data, whoever asks: the name and path were checked by bind.
    core::ScriptSandbox::GameAccess own;
    data = core::Value::object();
    const std::string file = filePath();
    auto readFile = [](const std::string& f) -> std::optional<core::Value> {
        auto text = core::FileSystem::getContent(f);
        if (!text) return std::nullopt;
        return deserialize(*text);
    };
    if (!core::FileSystem::exists(file)) {
        // A missing save with a backup beside it: the last write was lost after the backup was made.
        if (auto fromBackup = readFile(file + ".bak")) data = std::move(*fromBackup);
        return true;
    }
    if (auto loaded = readFile(file)) {
        data = std::move(*loaded);
        return true;
    }
    // Unreadable: keep it for a person to look at, and carry on.
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        aside = file + ".corrupt-" + std::to_string(n);
        if (!core::FileSystem::exists(aside)) break;
    }
    if (core::FileSystem::rename(file, aside))
        core::logWarn("FlxSave: \"" + file + "\" could not be read; moved it to \"" + aside + "\"");
    else
        core::logWarn("FlxSave: \"" + file + "\" could not be read, nor moved aside");
    if (auto fromBackup = readFile(file + ".bak")) {
        data = std::move(*fromBackup);
        core::logWarn("FlxSave: restored \"" + name + "\" from its backup");
    }
    return false;
}

bool FlxSave::isEmpty() const {
    return !bound_ || !data.isObject() || data.length() == 0;
}

bool FlxSave::flush() {
    core::ScriptSandbox::GameAccess own;
    if (!bound_) return false;
    if (!data.isObject()) data = core::Value::object();
    std::string dir = root();
    if (!path.empty()) dir += "/" + path;
    Writer writer(maxFlushBytes);
    const std::optional<std::string> text = writer.write(data);
    if (!text) {
        // What the reader would refuse is never written: the copy on disk stays whole.
        if (writer.refusal() == Writer::Refusal::TooDeep)
            core::logWarn("FlxSave: \"" + name + "\" nests deeper than " +
                          std::to_string(core::Value::maxDepth) +
                          " levels; not written, the saved copy stays as it was");
        else
            core::logWarn("FlxSave: \"" + name + "\" is larger than " + std::to_string(maxFlushBytes >> 20) +
                          " MiB; not written, the saved copy stays as it was");
        return false;
    }
    if (!core::FileSystem::createDirectory(dir)) {
        core::logWarn("FlxSave: cannot create \"" + dir + "\"");
        return false;
    }
    if (!core::FileSystem::saveContent(filePath(), *text, true)) {
        core::logWarn("FlxSave: writing \"" + filePath() + "\" failed");
        return false;
    }
    return true;
}

bool FlxSave::erase() {
    if (!bound_ || refusedToScript("erase")) return false;
    core::ScriptSandbox::GameAccess own;
    data = core::Value::object();
    const std::string file = filePath();
    bool ok = true;
    for (const std::string& f : {file, file + ".bak"})
        if (core::FileSystem::exists(f) && !core::FileSystem::deleteFile(f)) ok = false;
    return ok;
}

bool FlxSave::close() {
    if (bound_ && refusedToScript("close")) return false;
    const bool ok = flush();
    unbind();
    return ok;
}

void FlxSave::unbind() {
    if (bound_) {
        auto& list = boundSaves();
        for (auto it = list.begin(); it != list.end();) {
            FlxSave* s = it->get();
            if (!s || s == this)
                it = list.erase(it);
            else
                ++it;
        }
    }
    bound_ = false;
    byScript_ = false;
    data = core::Value();
    name.clear();
    path.clear();
}

void FlxSave::destroy() {
    if (bound_ && refusedToScript("destroy")) return;
    unbind();
    core::Object::destroy();
}

bool FlxSave::flushAll() {
    bool ok = true;
    // Copied first: a flush never binds, but stay safe against the list changing.
    const std::vector<core::WeakRef<FlxSave>> saves = boundSaves();
    for (const auto& weak : saves)
        if (FlxSave* s = weak.get(); s && s->isBound()) ok = s->flush() && ok;
    return ok;
}

} // namespace flixel::util

using flixel::util::FlxSave;

REFLECT(FlxSave, "flixel.util.FlxSave")
    .ctor<>()
    .property(
        "data", [](FlxSave& s) { return s.data; },
        [](FlxSave& s, const core::Value& v) {
            if (s.isBound() && v.isObject() && !s.refusedToScript("replace the data of")) s.data = v;
        })
    .property("name", [](FlxSave& s) { return s.name; })
    .property("path", [](FlxSave& s) { return s.path; })
    .property("isBound", &FlxSave::isBound)
    .method("bind",
            [](FlxSave& s, const std::string& name, const std::string& path) { return s.bind(name, path); })
    .method("flush", &FlxSave::flush)
    .method("erase", &FlxSave::erase)
    .method("close", &FlxSave::close)
    .method("isEmpty", &FlxSave::isEmpty)
    .method("destroy", [](FlxSave& s) { s.destroy(); });
