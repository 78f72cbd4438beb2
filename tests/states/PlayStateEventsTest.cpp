/*
 * Runs song events against a booted play state in two ways. Some tests put event groups in the
 * chart and let the clock reach them, while a recorder stage added after the boot notes what
 * arrives and when. Others call triggerEvent directly and read the changed characters, cameras,
 * scroll speed or properties. Tables of rows pair raw text values with the expected outcome, which
 * pins down trimming, number parsing and defaults. Characters and charts must be written before
 * the boot that uses them.
 */
#include "PlayStateFixture.hpp"

#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"

#include "core/FileSystem.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using playstatetest::PlayStateFixture;
using states::PlayState;

// strumTime is when the event was due, clock the song position when it arrived. The two numbers
// are empty when the matching value is not a number.
struct Fired {
    std::string name, value1, value2;
    std::optional<double> number1, number2;
    double strumTime;
    double clock;
    int frame;
};

// Every fired event as the stages see it, with the clock and the frame it fired on.
class EventRecorder : public backend::BaseStage {
  public:
    void eventCalled(const std::string& name, const std::string& v1, const std::string& v2,
                     std::optional<double> n1, std::optional<double> n2, double strumTime) override {
        fired.push_back({name, v1, v2, n1, n2, strumTime, Conductor::songPosition, frame});
    }
    // Events recorded with the same number arrived between the same two updates, which is how a
    // test shows that they shared a frame.
    void update(float) override { ++frame; }
    std::vector<Fired> fired;
    int frame = 0;
};

class PlayStateEventsTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        character("bf", {"hey", "singUP"});
        character("gf", {"cheer", "danceLeft", "danceRight"});
        character("dad", {"laugh"});
        character("gf-rival", {"cheer"});
        character("pico", std::vector<std::string>{});
        // Its own bar colour, so a swap shows on the health bar.
        const std::string file = content.file("mods/characters/pico.json");
        std::string json = core::FileSystem::getContent(file).value_or("");
        // The text to swap is 14 characters long and must appear exactly so in the file the
        // fixture wrote: if it were absent, find would return npos and replace would throw
        // out_of_range.
        json.replace(json.find("[49, 176, 209]"), 14, "[200, 40, 40]");
        content.write("mods/characters/pico.json", json);
    }
    // A booted song whose chart holds these event groups.
    PlayState& withEvents(const std::string& events) {
        chart(R"({"events": )" + events + "}");
        PlayState& ps = boot();
        // Each call brings a new recorder, so a test that boots several times sees only the
        // current song's events.
        recorder = backend::BaseStage::add<EventRecorder>();
        return ps;
    }
    core::Ref<EventRecorder> recorder;
};

TEST_F(PlayStateEventsTest, AnEventFiresOnTheFirstFrameAtOrPastItsTimePlusTheNoteOffset) {
    ClientPrefs::data->noteOffset = 20;
    withEvents(R"([[1000, [["Mystery", "1.5", "high"]]]])");
    // Steps while a whole further frame would still fall short of 1020 (1000 plus the offset of
    // 20). That leaves the clock on the last frame before the event, and the single step below
    // must cross 1020.
    while (Conductor::songPosition + 1000.0 / 60 < 1020)
        game.step();
    EXPECT_TRUE(recorder->fired.empty());
    game.step();
    ASSERT_EQ(recorder->fired.size(), 1u);
    const Fired& f = recorder->fired[0];
    EXPECT_DOUBLE_EQ(f.strumTime, 1020);
    EXPECT_GE(f.clock, 1020);
    EXPECT_LT(f.clock, 1020 + 1000.0 / 60);
    // Unknown events still reach the stages, with their values read as numbers where they are.
    EXPECT_EQ(f.name, "Mystery");
    EXPECT_EQ(f.number1, 1.5);
    EXPECT_EQ(f.number2, std::nullopt);
    EXPECT_TRUE(play->eventNotes.empty());
}

TEST_F(PlayStateEventsTest, KillGrollkinFiresEarlyOnlyAmongOtherEvents) {
    struct Row {
        std::string events;
        double time;
    } rows[] = {
        {R"([[5000, [["Kill Grollkin", "", ""]]], [6000, [["Mystery", "", ""]]]])", 4720},
        {R"([[5000, [["Kill Grollkin", "", ""]]]])", 5000},
    };
    // With another event in the chart the due time is 280 ms early, 5000 - 280 = 4720; alone it
    // stays at 5000. Running to 5100 covers both.
    for (const Row& row : rows) {
        withEvents(row.events);
        runUntilClock(5100);
        ASSERT_FALSE(recorder->fired.empty()) << row.events;
        EXPECT_EQ(recorder->fired[0].name, "Kill Grollkin");
        EXPECT_DOUBLE_EQ(recorder->fired[0].strumTime, row.time);
        EXPECT_GE(recorder->fired[0].clock, row.time);
        EXPECT_LT(recorder->fired[0].clock, row.time + 1000.0 / 60);
    }
}

TEST_F(PlayStateEventsTest, EventsAtOneTimeFireInOneFrameTheEventsFileFirst) {
    content.write("mods/data/test-song/events.json",
                  R"({"song": {"events": [[800, [["From File", "", ""]]]]}})");
    // The 400 ms group stands last in the chart yet must fire first, so time decides the order. At
    // 800 ms the events file goes ahead of the chart, and the chart's own two keep their written
    // order.
    withEvents(R"([[800, [["First", "", ""], ["Second", "", ""]]], [400, [["Earlier", "", ""]]]])");
    runUntilClock(900);
    ASSERT_EQ(recorder->fired.size(), 4u);
    std::vector<std::string> names;
    for (const Fired& f : recorder->fired)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Earlier", "From File", "First", "Second"}));
    EXPECT_EQ(recorder->fired[1].frame, recorder->fired[3].frame);
}

TEST_F(PlayStateEventsTest, HeyPicksItsCharactersAndDuration) {
    struct Row {
        std::string who, seconds;
        bool bf, gf;
        double time;
    } rows[] = {
        {"BF ", "", true, false, 0.6}, {"girlfriend", "2", false, true, 2},
        {"", "-1", true, true, 0.6},   {"1", "abc", false, true, 0.6},
    };
    // Outer spaces are ignored, and for this event "1" means the girlfriend. A blank name picks
    // both characters. A blank, negative or unreadable time gives 0.6 s.
    for (const Row& row : rows) {
        chart();
        PlayState& ps = boot();
        ps.triggerEvent("Hey!", row.who, row.seconds, 0);
        EXPECT_EQ(ps.boyfriend->getAnimationName() == "hey", row.bf) << row.who;
        EXPECT_EQ(ps.boyfriend->specialAnim, row.bf) << row.who;
        EXPECT_DOUBLE_EQ(ps.boyfriend->heyTimer, row.bf ? row.time : 0) << row.who;
        EXPECT_EQ(ps.gf->getAnimationName() == "cheer", row.gf) << row.who;
        EXPECT_DOUBLE_EQ(ps.gf->heyTimer, row.gf ? row.time : 0) << row.who;
    }
}

TEST_F(PlayStateEventsTest, HeyCheersAGirlfriendPlayingTheOpponent) {
    chart(R"({"player2": "gf-rival"})");
    PlayState& ps = boot();
    // The opponent's slot holds a gf character here, so the cheer goes to dad and the one in the
    // gf slot keeps a timer of 0.
    ps.triggerEvent("Hey!", "gf", "", 0);
    EXPECT_EQ(ps.dad->getAnimationName(), "cheer");
    EXPECT_DOUBLE_EQ(ps.dad->heyTimer, 0.6);
    EXPECT_DOUBLE_EQ(ps.gf->heyTimer, 0);
}

TEST_F(PlayStateEventsTest, NumberValuesFallBackToTheirDefaults) {
    struct Row {
        std::string value;
        int gfSpeed;
    } speeds[] = {{"2.5", 3}, {"4", 4}, {"0", 1}, {"", 1}, {"fast", 1}};
    PlayState& ps = boot();
    // The speed is rounded and held to at least 1: 2.5 becomes 3, while 0, blank and unreadable
    // text give 1.
    for (const Row& row : speeds) {
        ps.triggerEvent("Set GF Speed", row.value, "", 0);
        EXPECT_EQ(ps.gfSpeed, row.gfSpeed) << row.value;
    }

    struct Zoom {
        std::string game, hud;
        bool camZooms;
        double start, gameAdded, hudAdded;
    } zooms[] = {
        {"", "", true, 1, 0.015, 0.03},     {"0.1", "x", true, 1, 0.1, 0.03},
        {"0.1", "0.2", false, 1, 0, 0},     {"0.1", "0.2", true, 1.35, 0, 0},
    };
    // Blank or unreadable amounts fall back to 0.015 for the game camera and 0.03 for the HUD.
    // Nothing is added when camZooms is off or the game camera already stands at 1.35. Zooms are
    // reset per row because the event adds to the present value.
    for (const Zoom& row : zooms) {
        ClientPrefs::data->camZooms = row.camZooms;
        ps.camGame->setZoom(row.start);
        ps.camHUD->setZoom(1);
        ps.triggerEvent("Add Camera Zoom", row.game, row.hud, 0);
        EXPECT_NEAR(ps.camGame->zoom(), row.start + row.gameAdded, 1e-9) << row.game << row.camZooms;
        EXPECT_NEAR(ps.camHUD->zoom(), 1 + row.hudAdded, 1e-9) << row.hud << row.camZooms;
    }
}

TEST_F(PlayStateEventsTest, AnimationAndIdleEventsChooseTheirCharacter) {
    PlayState& ps = boot();
    struct Row {
        std::string who;
        objects::Character* target;
    } rows[] = {{" BF", ps.boyfriend.get()}, {"2", ps.gf.get()}, {"", ps.dad.get()}, {"1.4", ps.boyfriend.get()}};
    // Flags and suffixes are cleared per row, so that only the row's target may carry the mark
    // afterwards. "1.4" rounds to 1, the boyfriend; 2 is the girlfriend and a blank means the
    // opponent.
    for (const Row& row : rows) {
        for (objects::Character* c : {ps.boyfriend.get(), ps.gf.get(), ps.dad.get()}) {
            c->specialAnim = false;
            c->idleSuffix.clear();
        }
        ps.triggerEvent("Play Animation", "idle", row.who, 0);
        for (objects::Character* c : {ps.boyfriend.get(), ps.gf.get(), ps.dad.get()})
            EXPECT_EQ(c->specialAnim, c == row.target) << row.who << " " << c->curCharacter;
        // The idle event reads its character from the first value, as a whole number.
        ps.triggerEvent("Alt Idle Animation", row.who == "1.4" ? "1" : row.who, "-alt", 0);
        for (objects::Character* c : {ps.boyfriend.get(), ps.gf.get(), ps.dad.get()})
            EXPECT_EQ(c->idleSuffix, c == row.target ? "-alt" : "") << row.who << " " << c->curCharacter;
    }
}

TEST_F(PlayStateEventsTest, CameraFollowPosFixesAndReleasesTheCamera) {
    PlayState& ps = boot();
    // One filled coordinate is enough to pin the camera, and the blank one counts as 0; two blanks
    // release it.
    ps.triggerEvent("Camera Follow Pos", "500", "", 0);
    EXPECT_TRUE(ps.isCameraOnForcedPos);
    EXPECT_DOUBLE_EQ(ps.camFollow->x, 500);
    EXPECT_DOUBLE_EQ(ps.camFollow->y, 0);
    ps.triggerEvent("Camera Follow Pos", "", "-20.5", 0);
    EXPECT_DOUBLE_EQ(ps.camFollow->x, 0);
    EXPECT_DOUBLE_EQ(ps.camFollow->y, -20.5);
    ps.triggerEvent("Camera Follow Pos", "", "", 0);
    EXPECT_FALSE(ps.isCameraOnForcedPos);
}

TEST_F(PlayStateEventsTest, ScreenShakeShakesEachCameraForItsDurationAndIntensity) {
    struct Row {
        std::string game, hud;
        bool gameShakes, hudShakes;
    } rows[] = {
        {"1, 0.05", "", true, false},
        {"0, 0.05", "1,0", false, false},
        {"nope", " 2 , 0.01 ", false, true},
    };
    // Each value is "duration, intensity", with spaces allowed. Both must be above zero, so "0,
    // 0.05" and "1,0" leave a camera still, as does unreadable text. Booting per row stops a shake
    // from carrying over.
    for (const Row& row : rows) {
        chart();
        PlayState& ps = boot();
        ps.triggerEvent("Screen Shake", row.game, row.hud, 0);
        EXPECT_EQ(ps.camGame->shaking(), row.gameShakes) << row.game;
        EXPECT_EQ(ps.camHUD->shaking(), row.hudShakes) << row.hud;
    }
    chart();
    PlayState& ps = boot();
    ps.triggerEvent("Screen Shake", "1, 0.05", "", 0);
    // 0.9 s lies inside the 1 s shake and 0.9 + 0.2 = 1.1 s past it. The offset may reach at most
    // the intensity times the screen width.
    game.run(0.9);
    EXPECT_TRUE(ps.camGame->shaking());
    EXPECT_LE(std::abs(ps.camGame->shakeOffsetX()), 0.05 * flixel::FlxG::width + 1e-6);
    game.run(0.2);
    EXPECT_FALSE(ps.camGame->shaking());
}

TEST_F(PlayStateEventsTest, ChangeScrollSpeedSetsOrTweensUnlessTheSpeedIsConstant) {
    chart(R"({"speed": 1.5})");
    PlayState& ps = boot();
    ps.triggerEvent("Change Scroll Speed", "2", "", 0);
    // The value multiplies the chart's speed: 1.5 * 2 = 3. Unreadable text counts as a factor of
    // 1, which returns the speed to 1.5, and a blank or unreadable duration sets it at once.
    EXPECT_DOUBLE_EQ(ps.get_songSpeed(), 3);
    ps.triggerEvent("Change Scroll Speed", "junk", "junk", 0);
    EXPECT_DOUBLE_EQ(ps.get_songSpeed(), 1.5);

    ps.songSpeedType = "constant";
    ps.triggerEvent("Change Scroll Speed", "3", "", 0);
    EXPECT_DOUBLE_EQ(ps.get_songSpeed(), 1.5);
    EXPECT_EQ(ps.songSpeedTween, nullptr);

    // Two seconds of change at double rate take one second.
    ClientPrefs::data->gameplaySettings.set("songspeed", 2);
    chart(R"({"speed": 1.5})");
    PlayState& fast = boot();
    fast.triggerEvent("Change Scroll Speed", "2", "2", 0);
    ASSERT_NE(fast.songSpeedTween, nullptr);
    // Partway through, the speed lies strictly between 1.5 and 3. After 0.5 + 0.55 = 1.05 s the
    // tween is over, has landed on the target and its handle is null.
    game.run(0.5);
    EXPECT_GT(fast.get_songSpeed(), 1.5);
    EXPECT_LT(fast.get_songSpeed(), 3);
    game.run(0.55);
    EXPECT_DOUBLE_EQ(fast.get_songSpeed(), 3);
    EXPECT_EQ(fast.songSpeedTween, nullptr);
}

TEST_F(PlayStateEventsTest, PlaySoundIsPreloadedAndPlaysAtItsVolume) {
    std::filesystem::create_directories(content.file("mods/sounds"));
    std::filesystem::copy_file(std::string(ZELQ_SOURCE_DIR) + "/assets/shared/sounds/confirmMenu.ogg",
                               content.file("mods/sounds/ding.ogg"));
    PlayState& ps = withEvents(R"([[9000, [["Play Sound", "ding", ""]]]])");
    // The event at 9000 ms has not fired yet, so this entry comes from the boot.
    EXPECT_EQ(ps.precacheList.get("ding"), core::Value("sound"));
    // Matching on volume separates the two plays of one buffer; 0.5 and 1 are exact in binary, so
    // comparing with == works.
    auto playing = [&](double volume) {
        int count = 0;
        for (const auto& sound : flixel::FlxG::sound->list->members)
            if (sound && sound->get_playing() && sound->buffer() == backend::Paths::sound("ding") &&
                sound->get_volume() == volume)
                ++count;
        return count;
    };
    ps.triggerEvent("Play Sound", "ding", "0.5", 0);
    EXPECT_EQ(playing(0.5), 1);
    ps.triggerEvent("Play Sound", "ding", "", 0);
    EXPECT_EQ(playing(1), 1);
    ps.triggerEvent("Play Sound", "../../outside", "", 0); // nothing there: nothing plays, no crash
}

TEST_F(PlayStateEventsTest, ChangeCharacterPreloadsAndSwapsBySlot) {
    // "1" preloads into the girlfriend's slot but fires on the opponent.
    PlayState& ps = withEvents(R"([[3000, [["Change Character", "1", "pico"]]]])");
    EXPECT_TRUE(ps.gfMap.has("pico"));
    EXPECT_FALSE(ps.dadMap.has("pico"));
    core::Ref<objects::Character> oldDad = ps.dad;
    oldDad->set_alpha(0.8);
    runUntilClock(3050);
    EXPECT_TRUE(ps.dadMap.has("pico"));
    EXPECT_EQ(ps.dad->curCharacter, "pico");
    // The newcomer takes over the old opponent's alpha, while the old one is faded to almost
    // nothing. oldDad holds a reference so that it can still be read here.
    EXPECT_DOUBLE_EQ(ps.dad->get_alpha(), 0.8);
    EXPECT_LT(oldDad->get_alpha(), 0.001);
    EXPECT_EQ(ps.iconP2->getCharacter(), "pico");

    // An opponent that is a girlfriend hides the girlfriend; the next one shows her again.
    ps.triggerEvent("Change Character", "dad", "gf-rival", 0);
    EXPECT_FALSE(ps.gf->visible);
    ps.triggerEvent("Change Character", "opponent", "pico", 0);
    EXPECT_TRUE(ps.gf->visible);

    ps.triggerEvent("Change Character", "0", "pico", 0);
    EXPECT_EQ(ps.boyfriend->curCharacter, "pico");
    EXPECT_EQ(ps.iconP1->getCharacter(), "pico");
    ps.triggerEvent("Change Character", "GF", "pico", 0);
    EXPECT_EQ(ps.gf->curCharacter, "pico");
    // "0" is the boyfriend and "1" the opponent, but 7 leaves the boyfriend as he was, still pico.
    ps.triggerEvent("Change Character", "7", "dad", 0);
    EXPECT_EQ(ps.boyfriend->curCharacter, "pico");
}

TEST_F(PlayStateEventsTest, SetPropertyWritesMembersAndReportsFailuresInRed) {
    PlayState& ps = boot();
    // A script-style variable, not a member, so the event has to find it in variables.
    ps.variables.set("myValue", 3);
    struct Row {
        std::string path, value;
        bool fails;
    } rows[] = {
        {"gfSpeed", "4", false},
        {"isCameraOnForcedPos", "true", false},
        {"songSpeedType", "constant", false},
        {"boyfriend.alpha", "0.5", false},
        {"myValue", "9", false},
        {"health", "1.5", false},
        {"nothing.here.x", "1", false}, // a write through a missing holder does nothing
        {"gfSpeed", "many", true},
        {"isCameraOnForcedPos", "maybe", true},
        {"boyfriend.noSuchMember", "1", true},
    };
    for (const Row& row : rows) {
        core::LogCapture log;
        ps.triggerEvent("Set Property", row.path, row.value, 0);
        int red = 0;
        for (const std::string& line : log.texts(core::LogLevel::Info))
            if (line.starts_with("ERROR (\"Set Property\" Event) - ")) ++red;
        EXPECT_EQ(red, row.fails ? 1 : 0) << row.path;
    }
    // Checked after the failing rows, so 4 and true also show that "many" and "maybe" left the
    // earlier values in place.
    EXPECT_EQ(ps.gfSpeed, 4);
    EXPECT_TRUE(ps.isCameraOnForcedPos);
    EXPECT_EQ(ps.songSpeedType, "constant");
    EXPECT_DOUBLE_EQ(ps.boyfriend->get_alpha(), 0.5);
    EXPECT_EQ(ps.variables.get("myValue"), core::Value(9));
    EXPECT_DOUBLE_EQ(ps.get_health(), 1.5);
}

TEST_F(PlayStateEventsTest, AFailedSetPropertyStillReachesTheStages) {
    withEvents("[]");
    // The chart holds no events, so the one recorded entry comes from this call, whose holder
    // "nothing" does not exist.
    play->triggerEvent("Set Property", "nothing.x", "1", 0);
    ASSERT_EQ(recorder->fired.size(), 1u);
    EXPECT_EQ(recorder->fired[0].name, "Set Property");
}

} // namespace
