/*
 * Builds a throwaway content root in a temporary folder, mostly out of links into the source tree,
 * and tells tests which sounds are playing. The constructor finishes the file work before it loads
 * the manifests and makes the controls, so the content is in place before a screen boots. The
 * sound helpers compare buffers held by FlxG::sound with those Paths returns, so they need a game
 * that has set up its sound.
 */
#include "states/FreeplayTestSupport.hpp"

#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "states/FreeplayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <filesystem>
#include <set>

namespace freeplaytest {

namespace fs = std::filesystem;

namespace {

// Folders whose bundled entries stay next to the fixture's own; everywhere else the fixture's
// folder replaces the bundled one, and bundled "weeks" folders never come along.
const std::set<std::string> kMerged = {"assets", "assets/shared", "assets/shared/data"};

// rel is the path of out below the root, joined with forward slashes so that it can be looked up
// in kMerged. With rel "assets/shared", an entry "data" becomes "assets/shared/data" and is merged
// by recursion, while any other folder is linked whole unless the fixture has one of that name.
void layOver(const fs::path& bundled, const fs::path& fixture, const fs::path& out, const std::string& rel) {
    fs::create_directories(out);
    for (const auto& entry : fs::directory_iterator(bundled)) {
        const std::string name = entry.path().filename().string();
        const std::string path = rel.empty() ? name : rel + "/" + name;
        if (name == "weeks") continue;
        const fs::path own = fixture / name;
        // Merged folders are always real folders here, so nothing a test writes reaches the tree.
        if (kMerged.count(path))
            layOver(entry.path(), own, out / name, path);
        else if (!fs::exists(own))
            fs::create_directory_symlink(entry.path(), out / name);
    }
    // A merged folder often has no counterpart in the fixture, and iterating a missing directory
    // would throw.
    if (!fs::is_directory(fixture)) return;
    // Names the first loop left out because the fixture has its own are still absent from out, so
    // they are copied here, "weeks" included. Merged folders exist by now and were filled by the
    // recursion.
    for (const auto& entry : fs::directory_iterator(fixture))
        if (!fs::exists(out / entry.path().filename()))
            fs::copy(entry.path(), out / entry.path().filename(), fs::copy_options::recursive);
}

} // namespace

FixtureGame::FixtureGame(const std::string& fixture) : game(root.path()) {
    const fs::path source(ZELQ_SOURCE_DIR);
    // Without a fixture, a folder that is never made stands in for it.
    const fs::path own =
        fixture.empty() ? fs::path(root.path()) / ".no-fixture" : source / "tests/fixtures/states" / fixture;
    // Starting rel at "assets" makes the joined paths match the entries of kMerged.
    layOver(source / "assets", own / "assets", fs::path(root.path()) / "assets", "assets");
    fs::create_directory_symlink(source / "manifest", fs::path(root.path()) / "manifest");
    for (const char* extra : {"mods", "modsList.txt"})
        if (fs::exists(own / extra))
            fs::copy(own / extra, fs::path(root.path()) / extra, fs::copy_options::recursive);
    // Does nothing if the fixture brought its own weeks; otherwise the folder is there but empty.
    fs::create_directories(fs::path(root.path()) / "assets/shared/weeks");
    ManifestResources::init();
    ManifestResources::preload();
    backend::Controls::instance = core::make<backend::Controls>();
}

states::FreeplayState& FixtureGame::boot() {
    states::FreeplayState& screen = game.boot<states::FreeplayState>();
    game.run(0.8);
    return screen;
}

// The JSON is joined by hand: a count of 2 gives two entries with one comma, and 0 gives an empty
// list. difficulties goes in unescaped, so it must hold no quotes or backslashes. The file name is
// fixed, so a second call writes to the same week.
void FixtureGame::writeWeekOfSongs(int count, const std::string& difficulties) {
    std::string songs;
    for (int i = 1; i <= count; ++i)
        songs += std::string(i > 1 ? ", " : "") + "[\"Song " + std::to_string(i) + "\", \"dad\", [1, 2, 3]]";
    root.write("assets/shared/weeks/many.json", "{\"songs\": [" + songs +
                                                    "], \"startUnlocked\": true, \"difficulties\": \"" +
                                                    difficulties + "\"}");
    root.write("assets/shared/weeks/weekList.txt", "many\n");
}

// Matches by buffer identity, not by name, and takes a position under 100 ms as just started. The
// list can hold empty slots, hence the check on s.
bool soundJustStarted(const std::string& key) {
    const auto buffer = backend::Paths::sound(key);
    for (const auto& s : flixel::FlxG::sound->list->members)
        if (s && buffer && s->buffer() == buffer && s->get_playing() && s->get_time() < 100) return true;
    return false;
}

// Without the check on the music's own buffer, music with no buffer would equal a track that
// failed to load. Stopped music still counts, as only the buffer is compared.
bool musicIsMenuTrack() {
    const auto& music = flixel::FlxG::sound->music;
    return music && music->buffer() && music->buffer() == backend::Paths::music("jumblyMenu");
}

bool musicIsInstOf(const std::string& song) {
    const auto& music = flixel::FlxG::sound->music;
    return music && music->buffer() && music->buffer() == backend::Paths::inst(song);
}

} // namespace freeplaytest
