#include "PlayStateFixture.hpp"

#include "objects/TestArt.hpp"

#include "backend/Conductor.hpp"
#include "states/StoryMenuState.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"

#include "core/Json.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"

#include <filesystem>

namespace playstatetest {

namespace fs = std::filesystem;

void PlayStateFixture::SetUp() {
    backend::Conductor::resetForTests();
    states::PlayState::resetForTests();
    substates::PauseSubState::resetForTests();
    substates::GameOverSubstate::resetForTests();
    states::StoryMenuState::resetForTests();
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    character("bf", 60, 120);
    character("dad", 50, 150);
    character("gf", 80, 100);
    png("mods/images/healthBar.png", 600, 20);
    png("mods/images/timeBar.png", 400, 20);
    png("mods/images/healthbarVELM.png", 640, 96);
    png("mods/images/timebarVELM.png", 640, 84);
    png("mods/images/ready.png", 300, 150);
    png("mods/images/set.png", 300, 150);
    png("mods/images/go.png", 300, 150);
    for (const char* key : {"ready", "set", "date"})
        png(std::string("mods/images/pixelUI/") + key + "-pixel.png", 30, 15);
}

void PlayStateFixture::TearDown() {
    states::PlayState::resetForTests();
}

void PlayStateFixture::chart(const std::string& songJson) {
    core::Value record =
        core::Json::parse(R"({"song": "Test Song", "bpm": 120, "speed": 1, "needsVoices": false,
        "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "test",
        "notes": [{"sectionNotes": [], "mustHitSection": true, "sectionBeats": 4}], "events": []})");
    const core::Value fields = core::Json::parse(songJson);
    for (const std::string& key : fields.keys())
        record.set(key, fields.get(key));
    states::PlayState::SONG = backend::ChartSong(record);
}

void PlayStateFixture::audio(const std::string& song, const std::string& from, bool voices) {
    const std::string source = std::string(ZELQ_SOURCE_DIR) + "/assets/songs/" + from + "/";
    const std::string target = content.file("mods/songs/" + song + "/");
    fs::create_directories(target);
    fs::copy_file(source + "Inst.ogg", target + "Inst.ogg", fs::copy_options::overwrite_existing);
    if (voices)
        fs::copy_file(source + "Voices.ogg", target + "Voices.ogg", fs::copy_options::overwrite_existing);
}

void PlayStateFixture::stage(const std::string& name, const std::string& json) {
    content.write("mods/stages/" + name + ".json", json);
}

void PlayStateFixture::png(const std::string& relative, int width, int height, unsigned argb) {
    ASSERT_TRUE(testart::solidPng(content, relative, width, height, argb));
}

void PlayStateFixture::character(const std::string& name, int width, int height) {
    ASSERT_TRUE(testart::character(content, name, width, height));
}

states::PlayState& PlayStateFixture::boot() {
    if (!states::PlayState::SONG) chart();
    play = &game.boot<states::PlayState>();
    return *play;
}

void PlayStateFixture::runUntilClock(double ms, double limit) {
    for (double t = 0; t < limit && backend::Conductor::songPosition < ms; t += test::Game::kFrame)
        game.step();
}

core::Value section(bool mustHit, core::Value notes, bool gfSection) {
    return core::Value::object({{"sectionNotes", notes},
                                {"mustHitSection", mustHit},
                                {"gfSection", gfSection},
                                {"sectionBeats", 4}});
}

} // namespace playstatetest
