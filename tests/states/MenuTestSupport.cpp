/*
 * Gives the menu tests a game on a temporary copy of the content tree made of links, along with
 * helpers for pointing at objects and for asking which sounds play. The constructor links the
 * folders first and only then loads the manifests, which are found through that root.
 */
#include "states/MenuTestSupport.hpp"

#include "ManifestResources.hpp"
#include "backend/Controls.hpp"

#include "backend/Paths.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>
#include <filesystem>

namespace menutest {

namespace fs = std::filesystem;
using flixel::FlxG;

// Sounds are matched by buffer identity. An unknown key with a null buffer counts 0 instead of
// matching sounds that have no buffer.
int soundsOf(const std::string& key) {
    const auto buffer = backend::Paths::sound(key);
    int count = 0;
    for (const auto& s : FlxG::sound->list->members)
        if (s && buffer && s->buffer() == buffer && s->get_playing()) count++;
    return count;
}

// The position is in milliseconds: a sound 33 ms in counts, one 50 ms in does not.
bool justStarted(const std::string& key) {
    const auto buffer = backend::Paths::sound(key);
    for (const auto& s : FlxG::sound->list->members)
        if (s && buffer && s->buffer() == buffer && s->get_playing() && s->get_time() < 40) return true;
    return false;
}

namespace {
// Links `from` into `to`, folder by folder where something inside must be left out.
void mirror(const fs::path& from, const fs::path& to, const fs::path& rel,
            const std::vector<std::string>& leftOut) {
    bool holdsLeftOut = false;
    for (const std::string& out : leftOut) {
        if (fs::path(out) == rel) return;
        // The slash keeps a sibling with a longer name from matching: "assets/ab/x" lies under
        // "assets/ab" but not under "assets/a".
        const std::string prefix = rel.generic_string() + "/";
        holdsLeftOut = holdsLeftOut || out.starts_with(prefix);
    }
    if (!holdsLeftOut) {
        fs::create_directory_symlink(from, to);
        return;
    }
    // A real folder is needed here, since a link to the whole folder would bring the left-out
    // entry back.
    fs::create_directory(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (entry.is_directory())
            mirror(entry.path(), to / name, rel / name, leftOut);
        else if (std::find(leftOut.begin(), leftOut.end(), (rel / name).generic_string()) == leftOut.end())
            fs::create_symlink(entry.path(), to / name);
    }
}
} // namespace

BundledGame::BundledGame() : BundledGame(std::vector<std::string>{}) {}

// The root is declared before the game in the class, so its path exists when the game is built.
BundledGame::BundledGame(const std::vector<std::string>& leftOut) : game(root.path()) {
    for (const char* folder : {"assets", "manifest"})
        mirror(fs::path(ZELQ_SOURCE_DIR) / folder, fs::path(root.path()) / folder, folder, leftOut);
    ManifestResources::init();
    ManifestResources::preload();
    backend::Controls::instance = core::make<backend::Controls>();
}

void BundledGame::centre(const flixel::FlxObject& object, double& x, double& y) {
    x = object.x + object.width / 2;
    y = object.y + object.height / 2;
}

// Only moves the pointer; the caller must step the game before anything reacts.
void BundledGame::hover(const flixel::FlxObject& object) {
    double x, y;
    centre(object, x, y);
    game.moveMouse(x, y);
}

void BundledGame::click(const flixel::FlxObject& object) {
    double x, y;
    centre(object, x, y);
    game.click(x, y);
}

} // namespace menutest
