/*
 * Scans the assets folders under the given roots, assigns the files to three libraries and writes
 * one JSON manifest for each library. writeAll() drives the chain: baseFiles() gathers the paths,
 * build() adds ids and types, and toJson() formats the text. libraryOf() decides both whether a
 * file is listed and where, so a change to its rules affects both steps.
 */
#include "Manifest.hpp"

#include "FileOut.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>

namespace contentgen {

namespace fs = std::filesystem;

namespace {
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Files half-written by another generator run: "<name>.tmp<pid>-<n>".
bool isTempFile(const std::string& name) {
    // Needs a digit straight after the last ".tmp": "a.png.tmp41-0" is left out, while "a.tmpl" is
    // kept.
    auto p = name.rfind(".tmp");
    return p != std::string::npos && p + 4 < name.size() &&
           std::isdigit(static_cast<unsigned char>(name[p + 4]));
}
} // namespace

std::string Manifest::libraryOf(const std::string& path) {
    if (path.rfind("assets/", 0) != 0) return "";
    // 7 is the length of "assets/". For "assets/week1/images/a.png" the rest starts with "week1",
    // which ends up in "week_assets".
    std::string rest = path.substr(7);
    auto slash = rest.find('/');
    if (slash == std::string::npos) return ""; // assets/README.md and the like
    std::string top = rest.substr(0, slash);
    if (top == "songs") return "songs";
    if (top == "shared" || top == "fonts" || top == "videos") return "default";
    return "week_assets";
}

std::string Manifest::typeOf(const std::string& path) {
    std::string ext = lower(fs::path(path).extension().string());
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "IMAGE";
    if (ext == ".ogg" || ext == ".wav" || ext == ".mp3") {
        // The folder decides for audio: "assets/shared/music/a.ogg" is MUSIC and
        // "assets/shared/sounds/a.ogg" is SOUND, while audio in the songs library is MUSIC
        // wherever it lies.
        bool music = path.find("/music/") != std::string::npos || libraryOf(path) == "songs";
        return music ? "MUSIC" : "SOUND";
    }
    if (ext == ".ttf" || ext == ".otf") return "FONT";
    static const std::set<std::string> text = {".json", ".txt",  ".xml", ".lua", ".hx",
                                               ".frag", ".vert", ".csv", ".md"};
    if (text.count(ext)) return "TEXT";
    return "BINARY";
}

std::string Manifest::idOf(const std::string& library, const std::string& path) {
    // Files of the default library keep their bare path; others get a prefix, as in
    // "songs:assets/songs/a/b.ogg".
    return library == "default" ? path : library + ":" + path;
}

std::vector<std::string> Manifest::baseFiles(const std::vector<fs::path>& roots) {
    // The set sorts the paths and merges duplicates, so passing the same root twice does no harm.
    std::set<std::string> files;
    for (const fs::path& root : roots) {
        fs::path assets = root / "assets";
        std::error_code ec;
        if (!fs::is_directory(assets, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(assets, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (!name.empty() && name[0] == '.') {
                // Skipping the folder's own entry is not enough: the walk would still enter it and
                // list files inside whose names have no leading dot.
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || isTempFile(name)) continue;
            // generic_string() gives forward slashes on every platform, which libraryOf() depends
            // on.
            std::string rel = fs::relative(it->path(), root).generic_string();
            if (!libraryOf(rel).empty()) files.insert(rel);
        }
    }
    return {files.begin(), files.end()};
}

std::vector<Manifest::Library> Manifest::build(const std::vector<std::string>& files) {
    // These names must match what libraryOf() returns, or the files are dropped. A library without
    // files stays in the list, so its manifest is still written.
    std::vector<Library> libs = {{"default", {}}, {"songs", {}}, {"week_assets", {}}};
    for (const std::string& f : files) {
        std::string lib = libraryOf(f);
        for (auto& l : libs)
            if (l.name == lib) l.assets.push_back({idOf(lib, f), f, typeOf(f)});
    }
    return libs;
}

std::string Manifest::toJson(const Library& lib) {
    using nlohmann::json;
    // The layout is built by hand to keep one asset per line; dump() supplies the quotes and
    // escapes.
    std::string o = "{\n\t\"name\": " + json(lib.name).dump() + ",\n\t\"rootPath\": \"./\",\n\t\"assets\": [";
    for (std::size_t i = 0; i < lib.assets.size(); ++i) {
        const Entry& e = lib.assets[i];
        o += i ? ",\n" : "\n";
        o += "\t\t{\"id\": " + json(e.id).dump() + ", \"path\": " + json(e.path).dump() +
             ", \"type\": " + json(e.type).dump() + "}";
    }
    o += lib.assets.empty() ? "]\n}\n" : "\n\t]\n}\n";
    return o;
}

bool Manifest::writeAll(const std::vector<fs::path>& roots, const fs::path& outRoot, std::string* error) {
    for (const Library& lib : build(baseFiles(roots))) {
        // The first failure ends the loop, and manifests written before it stay on disk.
        if (!FileOut::writeText(outRoot / "manifest" / (lib.name + ".json"), toJson(lib))) {
            if (error) *error = "cannot write manifest/" + lib.name + ".json";
            return false;
        }
    }
    return true;
}

} // namespace contentgen
