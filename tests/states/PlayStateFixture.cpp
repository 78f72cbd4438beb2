/*
 * Builds a mods folder holding just enough generated art, atlas text and JSON for a play state to
 * boot, then drives that state frame by frame. SetUp resets the shared static state and writes the
 * default art; a test may then replace the chart, audio, stage or characters before calling boot.
 * Files go through the `content` member, while the chart travels in the static PlayState::SONG and
 * the song clock in Conductor::songPosition.
 */
#include "PlayStateFixture.hpp"

#include "objects/TestArt.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "states/StoryMenuState.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"

#include "core/Json.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <filesystem>
#include <vector>

namespace playstatetest {

namespace fs = std::filesystem;

// Statics outlive a test, so the resets come before the new Controls and files. A chart left by an
// earlier test would otherwise be played, because boot keeps SONG when it is set.
void PlayStateFixture::SetUp() {
    backend::Conductor::resetForTests();
    states::PlayState::resetForTests();
    substates::PauseSubState::resetForTests();
    substates::GameOverSubstate::resetForTests();
    states::StoryMenuState::resetForTests();
    backend::Controls::instance = core::make<backend::Controls>();
    backend::ClientPrefs::loadDefaultKeys();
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
    noteSkin();
}

void PlayStateFixture::noteSkin() {
    // Every frame shows the sheet's top-left corner: the sheet stays as small as its largest frame.
    struct Frame {
        std::string name;
        int width, height;
    };
    std::vector<Frame> frames;
    // Atlas names are an animation prefix plus a four-digit frame number, so with 0000 alone an
    // animation is one frame long.
    for (const char* word : {"purple", "blue", "green", "red"}) {
        frames.push_back({std::string(word) + "0000", 160, 160});
        frames.push_back({std::string(word) + " hold piece0000", 50, 44});
        frames.push_back({std::string(word) + " hold end0000", 50, 44});
    }
    for (const char* dir : {"LEFT", "DOWN", "UP", "RIGHT"})
        frames.push_back({std::string("arrow") + dir + "0000", 150, 150});
    for (const char* dir : {"left", "down", "up", "right"}) {
        frames.push_back({std::string(dir) + " press0000", 140, 140});
        frames.push_back({std::string(dir) + " confirm0000", 200, 200});
    }
    std::string xml = "<TextureAtlas imagePath=\"VELM_note.png\">";
    for (const Frame& f : frames)
        xml += "<SubTexture name=\"" + f.name + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(f.width) +
               "\" height=\"" + std::to_string(f.height) + "\"/>";
    content.write("mods/images/noteSkins/VELM_note.xml", xml + "</TextureAtlas>");
    // The sheet has to cover the largest frame, the 200 by 200 confirm one; a bigger frame above
    // needs a bigger sheet here.
    png("mods/images/noteSkins/VELM_note.png", 200, 200, 0xFFFF0000u);
}

void PlayStateFixture::TearDown() {
    backend::Controls::instance = nullptr;
    states::PlayState::resetForTests();
}

void PlayStateFixture::chart(const std::string& songJson) {
    core::Value record =
        core::Json::parse(R"({"song": "Test Song", "bpm": 120, "speed": 1, "needsVoices": false,
        "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "test",
        "notes": [{"sectionNotes": [], "mustHitSection": true, "sectionBeats": 4}], "events": []})");
    const core::Value fields = core::Json::parse(songJson);
    // The merge is shallow: {"speed": 2} leaves bpm at 120, but a "notes" key replaces the whole
    // default array, so the test's sections inherit no sectionBeats or mustHitSection.
    for (const std::string& key : fields.keys())
        record.set(key, fields.get(key));
    states::PlayState::SONG = backend::ChartSong(record);
}

void PlayStateFixture::audio(const std::string& song, const std::string& from, bool voices) {
    const std::string source = std::string(ZELQ_SOURCE_DIR) + "/assets/songs/" + from + "/";
    const std::string target = content.file("mods/songs/" + song + "/");
    fs::create_directories(target);
    // Without overwrite_existing, copy_file fails when the target is there already, as it is when
    // one test prepares the same song several times.
    fs::copy_file(source + "Inst.ogg", target + "Inst.ogg", fs::copy_options::overwrite_existing);
    if (voices)
        fs::copy_file(source + "Voices.ogg", target + "Voices.ogg", fs::copy_options::overwrite_existing);
}

void PlayStateFixture::stage(const std::string& name, const std::string& json) {
    content.write("mods/stages/" + name + ".json", json);
}

// A failed ASSERT returns from this helper only: the test is marked as failed, but its caller
// carries on with the next line.
void PlayStateFixture::png(const std::string& relative, int width, int height, unsigned argb) {
    ASSERT_TRUE(testart::solidPng(content, relative, width, height, argb));
}

void PlayStateFixture::character(const std::string& name, int width, int height) {
    ASSERT_TRUE(testart::character(content, name, width, height));
}

void PlayStateFixture::character(const std::string& name, const std::vector<std::string>& anims, int width,
                                 int height) {
    // The plain overload goes first, so the atlas and character file written below have the last
    // word on their paths.
    character(name, width, height);
    std::string xml = "<TextureAtlas imagePath=\"" + name + ".png\">";
    std::string list;
    std::vector<std::string> all{"idle"};
    all.insert(all.end(), anims.begin(), anims.end());
    for (const std::string& anim : all) {
        xml += "<SubTexture name=\"" + anim + "0000\" x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
               "\" height=\"" + std::to_string(height) + "\"/>";
        if (!list.empty()) list += ", ";
        list += R"({"anim": ")" + anim + R"(", "name": ")" + anim +
                R"(", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]})";
    }
    content.write("mods/images/" + name + ".xml", xml + "</TextureAtlas>");
    content.write("mods/characters/" + name + ".json",
                  R"({"image": ")" + name + R"(", "animations": [)" + list +
                      R"(], "scale": 1, "sing_duration": 4, "healthicon": ")" + name +
                      R"(", "position": [0, 0], "camera_position": [0, 0], "flip_x": false,
                      "no_antialiasing": false, "healthbar_colors": [49, 176, 209]})");
}

void PlayStateFixture::silentSound(const std::string& key, double seconds) {
    const std::string path = content.file("mods/" + key + ".ogg");
    fs::create_directories(fs::path(path).parent_path());
    // Mono samples at 22050 per second, the fraction cut off: 16 seconds make 352800. A negative
    // length cannot be converted.
    const auto frames = static_cast<std::size_t>(seconds * 22050);
    auto silence = platform::SoundBuffer::fromPcm(22050, 1, std::vector<std::int16_t>(frames, 0));
    ASSERT_TRUE(platform::writeOgg(path, *silence));
}

states::PlayState& PlayStateFixture::boot() {
    // The default chart steps in only when SONG is empty, so a test's own chart call has to come
    // before this one.
    if (!states::PlayState::SONG) chart();
    play = &game.boot<states::PlayState>();
    return *play;
}

void PlayStateFixture::runUntilClock(double ms, double limit) {
    // `limit` counts simulated seconds while the clock is in milliseconds. Reaching the limit ends
    // the loop without a failure, so callers check the outcome themselves. `ms` may be negative,
    // for a moment in the countdown, and the clock can end slightly past it.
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
