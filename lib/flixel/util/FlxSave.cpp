#include "flixel/util/FlxSave.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

constexpr int maxDepth = 200;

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

core::Value encode(const core::Value& v, std::unordered_set<const core::Object*>& open, int depth) {
    using K = core::Value::Kind;
    if (depth > maxDepth) return {};
    switch (v.kind()) {
    case K::Null:
    case K::Bool:
    case K::Int:
    case K::String:
        return v;
    case K::Float: {
        const double d = v.asFloat();
        if (!std::isfinite(d)) return core::Value::object({{"$float", core::Value(floatText(d))}});
        // JSON prints every finite Float exactly; only the whole ones need telling from Ints.
        const std::string text = core::Json::stringify(v);
        if (text.find_first_of(".e") != std::string::npos) return v;
        return core::Value::object({{"$float", core::Value(text)}});
    }
    default:
        break;
    }
    // Containers: a container inside itself is written as null.
    const core::Object* id = v.payload();
    if (id && !open.insert(id).second) return {};
    core::Value out;
    switch (v.kind()) {
    case K::Array: {
        out = core::Value::array();
        for (const core::Value& item : v.asArray().items)
            out.push(encode(item, open, depth + 1));
        break;
    }
    case K::Object: {
        out = core::Value::object();
        for (const auto& [key, item] : v.asObject().entries())
            out.set(escapeKey(key), encode(item, open, depth + 1));
        break;
    }
    case K::Map: {
        const core::MapData& map = v.asMap();
        if (map.keyKind() == core::Value::MapKeys::String) {
            core::Value inner = core::Value::object();
            for (const auto& [key, item] : map.entries())
                inner.set(escapeKey(key.asString()), encode(item, open, depth + 1));
            out = core::Value::object({{"$map", inner}});
        } else if (map.keyKind() == core::Value::MapKeys::Int) {
            core::Value pairs = core::Value::array();
            for (const auto& [key, item] : map.entries())
                pairs.push(core::Value::array({key, encode(item, open, depth + 1)}));
            out = core::Value::object({{"$intmap", pairs}});
        } else {
            core::logWarn("FlxSave: a map keyed by objects cannot be saved; it is written as null");
        }
        break;
    }
    default:
        // Functions, instances, classes and enum values have no lasting form.
        core::logWarn(std::string("FlxSave: a value of kind ") + core::Value::kindName(v.kind()) +
                      " cannot be saved; it is written as null");
        break;
    }
    if (id) open.erase(id);
    return out;
}

std::optional<core::Value> decode(const core::Value& v, int depth);

std::optional<double> parseFloatTag(const core::Value& tag) {
    if (!tag.isString()) return std::nullopt;
    const std::string& s = tag.asString();
    if (s == "nan") return std::nan("");
    if (s == "inf") return HUGE_VAL;
    if (s == "-inf") return -HUGE_VAL;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
    return d;
}

std::optional<core::Value> decodeRecord(const core::RecordData& rec, int depth) {
    core::Value out = core::Value::object();
    for (const auto& [key, item] : rec.entries()) {
        auto d = decode(item, depth + 1);
        if (!d) return std::nullopt;
        out.set(unescapeKey(key), std::move(*d));
    }
    return out;
}

std::optional<core::Value> decode(const core::Value& v, int depth) {
    using K = core::Value::Kind;
    if (depth > maxDepth) return std::nullopt;
    switch (v.kind()) {
    case K::Null:
    case K::Bool:
    case K::Int:
    case K::Float:
    case K::String:
        return v;
    case K::Array: {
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
        if (rec.size() == 1) {
            const auto& [key, inner] = rec.entries().front();
            if (key == "$float") {
                auto d = parseFloatTag(inner);
                if (!d) return std::nullopt;
                return core::Value(*d);
            }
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
        return decodeRecord(rec, depth);
    }
    default:
        return std::nullopt;
    }
}

// At least how many bytes the data's text takes (its texts and keys), counting no further than
// past `limit`: a save too large is told without building its text.
std::size_t textAtLeast(const core::Value& v, std::size_t limit, std::unordered_set<const core::Object*>& open,
                        int depth) {
    using K = core::Value::Kind;
    if (depth > maxDepth) return 0;
    if (v.kind() == K::String) return v.asString().size();
    if (v.kind() != K::Array && v.kind() != K::Object && v.kind() != K::Map) return 1;
    const core::Object* id = v.payload();
    if (id && !open.insert(id).second) return 0;
    std::size_t total = 2;
    auto add = [&](std::size_t n) { total = n > limit - std::min(total, limit) ? limit + 1 : total + n; };
    if (v.kind() == K::Array) {
        for (const core::Value& item : v.asArray().items)
            if (add(textAtLeast(item, limit, open, depth + 1)), total > limit) break;
    } else if (v.kind() == K::Object) {
        for (const auto& [key, item] : v.asObject().entries())
            if (add(key.size() + textAtLeast(item, limit, open, depth + 1)), total > limit) break;
    } else {
        for (const auto& [key, item] : v.asMap().entries())
            if (add(textAtLeast(key, limit, open, depth + 1) + textAtLeast(item, limit, open, depth + 1)),
                total > limit)
                break;
    }
    if (id) open.erase(id);
    return total;
}

} // namespace

// ---- format ---------------------------------------------------------------------

std::string FlxSave::serialize(const core::Value& data) {
    std::unordered_set<const core::Object*> open;
    return core::Json::stringify(encode(data, open, 0));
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

void FlxSave::setScriptFolder(FolderSource folder) {
    scriptFolder() = folder;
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
    unbind();
    const std::string cleanName = validate(newName);
    std::string cleanPath = validate(newPath);
    while (!cleanPath.empty() && cleanPath.back() == '/')
        cleanPath.pop_back();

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
    if (core::ScriptSandbox::inScriptCall()) {
        // A script's save is one of the game's saves, wherever the script names it.
        const std::string own = scriptFolder() ? scriptFolder()() : std::string();
        if (own.empty()) {
            core::logWarn("FlxSave: refused to bind \"" + std::string(newName) + "\": scripts have no save folder");
            return false;
        }
        if (cleanPath != own && !cleanPath.starts_with(own + "/"))
            cleanPath = cleanPath.empty() ? own : own + "/" + cleanPath;
    }
    name = cleanName;
    path = cleanPath;
    bound_ = true;
    boundSaves().push_back(core::WeakRef<FlxSave>(this));
    load();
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
    auto refuseTooLarge = [this] {
        core::logWarn("FlxSave: \"" + name + "\" is larger than " + std::to_string(maxFlushBytes >> 20) +
                      " MiB; not written, the saved copy stays as it was");
        return false;
    };
    // The texts alone tell most saves that are too large without building the whole text.
    std::unordered_set<const core::Object*> open;
    if (textAtLeast(data, maxFlushBytes, open, 0) > maxFlushBytes) return refuseTooLarge();
    const std::string text = serialize(data);
    if (text.size() > maxFlushBytes) return refuseTooLarge();
    if (!core::FileSystem::createDirectory(dir)) {
        core::logWarn("FlxSave: cannot create \"" + dir + "\"");
        return false;
    }
    if (!core::FileSystem::saveContent(filePath(), text, true)) {
        core::logWarn("FlxSave: writing \"" + filePath() + "\" failed");
        return false;
    }
    return true;
}

bool FlxSave::erase() {
    core::ScriptSandbox::GameAccess own;
    if (!bound_) return false;
    data = core::Value::object();
    const std::string file = filePath();
    bool ok = true;
    for (const std::string& f : {file, file + ".bak"})
        if (core::FileSystem::exists(f) && !core::FileSystem::deleteFile(f)) ok = false;
    return ok;
}

bool FlxSave::close() {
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
    data = core::Value();
    name.clear();
    path.clear();
}

void FlxSave::destroy() {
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
            if (s.isBound() && v.isObject()) s.data = v;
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
