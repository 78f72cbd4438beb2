/*
 * Builds dialogue portraits from small JSON files and checks which file is used, which animation
 * an expression plays and with what offsets. Each expression can have a talking part, played under
 * its own name, and an idle part, played under the name with "-IDLE" added; most checks read that
 * name back. Broken or missing files are part of the contract: the portrait is still built, keeps
 * the name it was asked for and says in the log what went wrong.
 */
#include "cutscenes/DialogueCharacter.hpp"
#include "cutscenes/DialogueFixture.hpp"

#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/math/FlxRandom.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using cutscenes::DialogueCharacter;

namespace {

class DialogueCharacterTest : public dialoguetest::DialogueTest {
  protected:
    // Looks at the map of expressions read from the portrait file, not at the animations that
    // could be built from it, so it can be true for a portrait without frames.
    static bool hasExpression(const DialogueCharacter& p, const std::string& name) {
        return p.dialogueAnimations.asMap().exists(core::Value(name));
    }
    static std::string playing(const DialogueCharacter& p) { return p.animation()->get_name(); }
    // Portrait file with the test atlas and the given expression list.
    void writePortrait(const std::string& relative, const std::string& animations) {
        // The side is "right" on purpose for the search test: the default portrait is on the left,
        // so a "left" there shows that the default was loaded.
        writeContent(relative,
                     R"({"image": "portrait", "dialogue_pos": "right", "animations": )" + animations + "}");
    }
};

TEST_F(DialogueCharacterTest, PortraitFilesAreFoundInModsThenSharedThenFallBackToTheDefault) {
    const std::string modTalk = R"([{"anim": "mod", "loop_name": "shout loop", "idle_name": "shout idle"}])";
    const std::string sharedTalk =
        R"([{"anim": "shared", "loop_name": "talk loop", "idle_name": "talk idle"}])";
    struct Case {
        const char* name;
        bool inMods, inShared;
        std::string request;
        std::string expression; // the only expression, or "" for the default's two
    };
    // The name climbing out leads back to the very folder where who.json lies, and that file
    // exists in this case. Getting the default therefore shows that the name itself was refused,
    // not that nothing was found.
    const Case cases[] = {
        {"a mod copy wins", true, true, "who", "mod"},
        {"the shared copy without one", false, true, "who", "shared"},
        {"neither: the default", false, false, "who", ""},
        {"a name climbing out is refused", false, true, "../dialogue/who", ""},
        {"an absolute name is refused", false, true, "/who", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The content folder is shared by all cases, so files left by the case before would change
        // which copy is found.
        std::filesystem::remove(content.file("mods/images/dialogue/who.json"));
        std::filesystem::remove(content.file("assets/shared/images/dialogue/who.json"));
        if (c.inMods) writePortrait("mods/images/dialogue/who.json", modTalk);
        if (c.inShared) writePortrait("assets/shared/images/dialogue/who.json", sharedTalk);

        core::LogCapture log;
        auto p = core::make<DialogueCharacter>(0, 0, c.request);
        EXPECT_EQ(p->curCharacter, c.request);
        if (c.expression.empty()) {
            EXPECT_EQ(p->jsonFile.dialogue_pos(), "left");
            EXPECT_TRUE(hasExpression(*p, "talk"));
            EXPECT_TRUE(hasExpression(*p, "shout"));
        } else {
            EXPECT_EQ(p->dialogueAnimations.length(), 1);
            EXPECT_TRUE(hasExpression(*p, c.expression));
        }
        // The message is expected exactly for the requests with a slash, which are the two refused
        // ones; a plain name that is merely missing falls back without it.
        EXPECT_EQ(log.contains("leaves its folder"), c.request.find('/') != std::string::npos);
        ASSERT_TRUE(p->get_frames());
        EXPECT_EQ(p->frameWidth, 100);
    }
}

TEST_F(DialogueCharacterTest, AnEmptyNameIsTheDefaultPortrait) {
    // No name is given, and curCharacter then holds the default's name. A name whose file is
    // missing is kept as it was given, even though the default file is used.
    auto p = core::make<DialogueCharacter>();
    EXPECT_EQ(p->curCharacter, "bf");
    EXPECT_TRUE(hasExpression(*p, "talk"));
    EXPECT_FALSE(p->animationIsLoop()) << "nothing plays before the first playAnim";
    EXPECT_EQ(p->animation()->curAnim, nullptr);
}

TEST_F(DialogueCharacterTest, PlayAnimShowsTheLoopOrIdlePartWithItsOffsets) {
    install("oddities.json", "assets/shared/images/dialogue/odd.json");
    struct Case {
        const char* portrait;
        std::string name;
        bool idle;
        std::string shown;
        double offsetX, offsetY;
    };
    // When the talking part is missing, empty or the same as the idle part, asking to talk shows
    // the idle part with the idle offsets. A missing offsets list means 0, 0, and a list with only
    // x leaves y at 0.
    const Case cases[] = {
        {"bf", "talk", false, "talk", 5, 7},
        {"bf", "talk", true, "talk-IDLE", 3, 0}, // an offsets list with only x
        {"bf", "shout", true, "shout-IDLE", 13, 14},
        {"odd", "same", false, "same-IDLE", 9, 8},   // loop part named as the idle part
        {"odd", "blank", false, "blank-IDLE", 4, 6}, // empty loop part
        {"odd", "none", false, "none-IDLE", 2, 2},   // no loop part
        {"odd", "bare", false, "bare", 0, 0},        // no offsets lists
        {"odd", "bare", true, "bare-IDLE", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.portrait) + " " + c.name + (c.idle ? " idle" : ""));
        auto p = core::make<DialogueCharacter>(0, 0, c.portrait);
        p->playAnim(c.name, c.idle);
        EXPECT_EQ(playing(*p), c.shown);
        EXPECT_EQ(p->offset->x, c.offsetX);
        EXPECT_EQ(p->offset->y, c.offsetY);
        // animationIsLoop goes by the part that is really shown: "same" was asked to talk but
        // shows "same-IDLE", so the answer is false.
        EXPECT_EQ(p->animationIsLoop(), c.shown.find("-IDLE") == std::string::npos);
    }
}

TEST_F(DialogueCharacterTest, AMissingExpressionIsASeededRandomOneOrTheOnlyOne) {
    writePortrait("assets/shared/images/dialogue/one.json",
                  R"([{"anim": "only", "loop_name": "talk loop", "idle_name": "talk idle"}])");
    auto one = core::make<DialogueCharacter>(0, 0, "one");
    // With a single expression there is nothing to choose, so an empty or unknown name plays that
    // one.
    for (const char* name : {"", "nope", "only"}) {
        one->playAnim(name);
        EXPECT_EQ(playing(*one), "only") << name;
    }

    core::LogCapture log;
    auto two = core::make<DialogueCharacter>(0, 0, "bf");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        // Spreads the seeds over the positive int range; the last is 1 + 19 * 104729321 =
        // 1989857100, which still fits.
        int seed = 1 + i * 104729321;
        flixel::FlxG::random->setInitialSeed(seed);
        two->playAnim("unknown");
        std::string first = playing(*two);
        seen.insert(first);
        // Seeding again rewinds the generator, so an empty name must make the same draw as the
        // unknown name did.
        flixel::FlxG::random->setInitialSeed(seed);
        two->playAnim("");
        EXPECT_EQ(playing(*two), first) << "the same seed picks the same expression";
    }
    EXPECT_EQ(seen, (std::set<std::string>{"shout", "talk"}));
    // The pick replaces the unknown name before the offsets are looked up; otherwise every round
    // would log a miss.
    EXPECT_FALSE(log.contains("Offsets not found"));
}

TEST_F(DialogueCharacterTest, APortraitWithoutExpressionsPlaysTheNameAndSaysSo) {
    writePortrait("assets/shared/images/dialogue/empty.json", "[]");
    auto p = core::make<DialogueCharacter>(0, 0, "empty");
    // Starts away from zero, so that the reset by playAnim can be seen.
    p->offset->set(4, 4);
    core::LogCapture log;
    p->playAnim("smile");
    EXPECT_EQ(p->offset->x, 0);
    EXPECT_EQ(p->offset->y, 0);
    EXPECT_TRUE(
        log.contains("Offsets not found! Dialogue character is badly formatted, anim: smile, loop anim"));
    p->playAnim("smile", true);
    EXPECT_TRUE(log.contains("anim: smile, idle anim"));
    // With no animation playing, the answer is false after a talking request as well as an idle
    // one.
    EXPECT_FALSE(p->animationIsLoop());
}

TEST_F(DialogueCharacterTest, TheTalkingPartStopsOnItsLastFrameAndStillCountsAsLoop) {
    auto p = core::make<DialogueCharacter>(0, 0, "bf");
    flixel::FlxG::state()->add(p);
    p->playAnim("talk");
    // Just over one frame at 24 fps, enough to reach frame 1 and too short for frame 2.
    game.step(1.0 / 24 + 0.001);
    ASSERT_EQ(p->animation()->curAnim->get_curFrame(), 1);
    p->playAnim("talk");
    EXPECT_EQ(p->animation()->curAnim->get_curFrame(), 1) << "the same part again goes on from its frame";

    // The three talking frames last 3 / 24 = 0.125 s, so after half a second the part has stopped
    // on frame 2. It still counts as the talking part: animationIsLoop tells which part is shown,
    // not whether it repeats.
    game.run(0.5);
    EXPECT_TRUE(p->animation()->curAnim->finished);
    EXPECT_EQ(p->animation()->curAnim->get_curFrame(), 2);
    EXPECT_TRUE(p->animationIsLoop());
}

TEST_F(DialogueCharacterTest, GhostPortraitsRepeatTheirTalkingPartOnlyAfterAReload) {
    auto p = core::make<DialogueCharacter>(0, 0, "bf");
    flixel::FlxG::state()->add(p);
    p->isGhost = true;
    p->playAnim("talk");
    game.run(0.5);
    EXPECT_TRUE(p->animation()->curAnim->finished) << "the flag alone changes nothing";

    // Whether the talking part repeats is settled when the animations are added, so isGhost takes
    // effect on a reload, and the part has to be played again after it.
    p->reloadAnimations();
    p->playAnim("talk");
    game.run(0.5);
    EXPECT_FALSE(p->animation()->curAnim->finished);
    EXPECT_TRUE(p->animation()->curAnim->looped);
}

TEST_F(DialogueCharacterTest, SmoothingFollowsThePreferenceUnlessTheFileTurnsItOff) {
    install("oddities.json", "assets/shared/images/dialogue/odd.json");
    EXPECT_TRUE(core::make<DialogueCharacter>(0, 0, "bf")->antialiasing);
    // The file of "odd" turns smoothing off, and that wins over the preference, which is on here
    // as "bf" shows.
    EXPECT_FALSE(core::make<DialogueCharacter>(0, 0, "odd")->antialiasing);
}

TEST_F(DialogueCharacterTest, BrokenPortraitFilesGiveAPortraitWithoutExpressions) {
    struct Case {
        const char* name;
        std::string file; // written as who.json; empty: no file, and the default removed too
        const char* traced;
        bool frames;
        int expressions;
    };
    // Expressions are read even when the image is missing, hence one expression without frames in
    // the "no image" case. The case without a file has to come first, since it does not remove
    // who.json and the later cases write it.
    const Case cases[] = {
        {"no file and no default", "", "could not be read", false, 0},
        {"not JSON", "{\"image\": ", "is not valid JSON", false, 0},
        {"not an object", "[1, 2]", "does not hold an object", false, 0},
        {"no image", R"({"animations": [{"anim": "talk", "loop_name": "talk loop"}]})", "names no image",
         false, 1},
        {"a missing atlas", R"({"image": "nothere", "animations": []})", "atlas dialogue/nothere is missing",
         false, 0},
        {"null expressions are skipped",
         R"({"image": "portrait", "animations": [null, {"anim": "talk"}, 3]})", "", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file.empty()) {
            std::filesystem::remove(content.file("assets/shared/images/dialogue/bf.json"));
        } else {
            // Puts back the default removed by the first case, so that what the later cases log
            // comes from who.json.
            install("left.json", "assets/shared/images/dialogue/bf.json");
            writeContent("assets/shared/images/dialogue/who.json", c.file);
        }
        core::LogCapture log;
        auto p = core::make<DialogueCharacter>(0, 0, "who");
        EXPECT_EQ(p->curCharacter, "who");
        if (*c.traced) {
            EXPECT_TRUE(log.contains(c.traced));
        }
        EXPECT_EQ(p->get_frames() != nullptr, c.frames);
        EXPECT_EQ(p->dialogueAnimations.length(), c.expressions);
        // Both calls must survive a portrait without frames or expressions, once with a name and
        // once with the default arguments.
        p->playAnim("talk");
        p->playAnim();
        EXPECT_EQ(p->offset->x, 0);
    }
}

} // namespace
