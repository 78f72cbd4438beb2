/*
 * Tests the rules that assign a path to a library, id and type, then checks the manifests on disk
 * against those rules and against the asset tree. The table in the first test pins the rules with
 * literal values. The second test calls the same functions to compute what it expects, so it shows
 * that the manifests are up to date, not that the rules are right.
 */
#include "ContentTestSupport.hpp"

#include "Manifest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

using namespace contenttest;
using contentgen::Manifest;

TEST(Manifest, SortsEachFileIntoItsLibraryWithItsType) {
    struct Case {
        const char* path;
        const char* library;
        const char* id;
        const char* type;
    };
    // The folder decides the library, and ids outside "default" carry the library name and a colon
    // in front. The type can depend on the folder too: an .ogg is MUSIC under music or songs but
    // SOUND under sounds.
    const Case cases[] = {
        {"assets/shared/images/menuBG.png", "default", "assets/shared/images/menuBG.png", "IMAGE"},
        {"assets/shared/images/chart_quant.xml", "default", "assets/shared/images/chart_quant.xml", "TEXT"},
        {"assets/shared/sounds/confirmMenu.ogg", "default", "assets/shared/sounds/confirmMenu.ogg", "SOUND"},
        {"assets/shared/music/jumblyMenu.ogg", "default", "assets/shared/music/jumblyMenu.ogg", "MUSIC"},
        {"assets/fonts/vcr.ttf", "default", "assets/fonts/vcr.ttf", "FONT"},
        {"assets/songs/tindlewop/Inst.ogg", "songs", "songs:assets/songs/tindlewop/Inst.ogg", "MUSIC"},
        {"assets/week1/images/stageback.png", "week_assets", "week_assets:assets/week1/images/stageback.png",
         "IMAGE"},
        {"assets/week1/sounds/hit.ogg", "week_assets", "week_assets:assets/week1/sounds/hit.ogg", "SOUND"},
        {"assets/shared/data/x/clip.bin", "default", "assets/shared/data/x/clip.bin", "BINARY"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Manifest::libraryOf(c.path), c.library) << c.path;
        EXPECT_EQ(Manifest::idOf(c.library, c.path), c.id) << c.path;
        EXPECT_EQ(Manifest::typeOf(c.path), c.type) << c.path;
    }
    // An empty library name means that the file belongs in no manifest.
    EXPECT_EQ(Manifest::libraryOf("assets/README.md"), "");
    EXPECT_EQ(Manifest::libraryOf("mods/x/images/a.png"), "");
}

TEST(Manifest, ListsEveryBaseFileOnceAndNothingElse) {
    std::map<std::string, std::string> listed; // path -> library
    for (const char* lib : {"default", "songs", "week_assets"}) {
        auto m = nlohmann::json::parse(readText(repo() / "manifest" / (std::string(lib) + ".json")));
        EXPECT_EQ(m.at("name"), lib);
        EXPECT_EQ(m.at("rootPath"), "./");
        for (const auto& a : m.at("assets")) {
            std::string path = a.at("path");
            // The map is shared by the three libraries, so emplace also refuses a path that two
            // different manifests list.
            EXPECT_TRUE(listed.emplace(path, lib).second) << path << " listed twice";
            EXPECT_EQ(a.at("id"), Manifest::idOf(lib, path));
            EXPECT_EQ(a.at("type"), Manifest::typeOf(path));
            EXPECT_TRUE(std::filesystem::is_regular_file(repo() / path)) << path;
        }
    }
    std::set<std::string> onDisk;
    // Files without a library are left out, as no manifest should hold them, and so are paths
    // containing ".tmp".
    for (const auto& rel : filesUnder(repo(), "assets"))
        if (!Manifest::libraryOf(rel).empty() && rel.find(".tmp") == std::string::npos) onDisk.insert(rel);
    for (const auto& rel : onDisk)
        EXPECT_EQ(listed.count(rel), 1u) << rel << " is not in a manifest";
    // Together with the loop above, equal sizes prove that the two sets are the same. This must
    // come before the lookups below, since operator[] would add a missing path and change the
    // size.
    EXPECT_EQ(listed.size(), onDisk.size());
    // Hand-written and generated files alike.
    EXPECT_EQ(listed["assets/shared/weeks/weekList.txt"], "default");
    EXPECT_EQ(listed["assets/songs/tindlewop/Voices.ogg"], "songs");
}
