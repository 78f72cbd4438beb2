/*
 * Checks the atlas loader and the player that shows its symbols, both through JSON texts written
 * in the tests and through an atlas folder on disk. The loader tests hand sprite and animation
 * texts to AnimateAtlas::parse and look at the error or the resulting symbols. The player tests
 * follow one order: load an atlas, register an animation by symbol, play it, then advance it with
 * update or set_curFrame and read currentParts. Most of them need no running game; the last one
 * boots one to count draw calls and to reach the player by reflection.
 */
#include <gtest/gtest.h>

#include "core/Error.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flxanimate/FlxAnimate.hpp"
#include "support/Game.hpp"

#include <string>
#include <vector>

using flxanimate::FlxAnimate;
using flxanimate::data::AnimateAtlas;

namespace {

// The player tests rely on this atlas having "guy idle", two frames that show red and then green,
// and "guy wave", four frames whose first has two parts. Changing the fixture means changing the
// numbers expected below.
const std::string kAtlasDir = std::string(ZELQ_FIXTURES_DIR) + "/objects/characters/images/atlasGuy";

// Four 16x16 rectangles of a 32x32 sheet, as the fixture's sprite map has them.
const std::string kSprites = R"({"image": "sheet.png", "sprites": [
    {"name": "red", "x": 0, "y": 0, "w": 16, "h": 16}, {"name": "green", "x": 16, "y": 0, "w": 16, "h": 16},
    {"name": "blue", "x": 0, "y": 16, "w": 16, "h": 16}, {"name": "tall", "x": 16, "y": 16, "w": 8, "h": 16,
     "rotated": true}]})";

// "wave" lasts four frames and holds one instance of the two-frame "blink", moved 16 pixels right.
// The parent outlasts the child on purpose: frames 2 and 3 are where the loop modes differ.
// loopMode is pasted into the JSON unescaped, so it has to be a plain word.
std::string animationWithBlink(const std::string& loopMode) {
    return R"({"frameRate": 10, "symbols": {
        "wave": {"layers": [{"keyframes": [{"start": 0, "duration": 4, "elements": [
            {"symbol": "blink", "matrix": [1, 0, 0, 1, 16, 0], "loop": ")" +
           loopMode + R"("}]}]}]},
        "blink": {"layers": [{"keyframes": [{"start": 0, "duration": 1, "elements": [{"sprite": "red"}]},
                                            {"start": 1, "duration": 1, "elements": [{"sprite": "green"}]}]}]}}})";
}

core::Ref<flixel::graphics::FlxGraphic> sheet() {
    return flixel::graphics::FlxGraphic::fromRectangle(32, 32, 0xFFFFFFFF, true);
}

// Keeps the order of currentParts, so comparing with a list checks the order of the parts as well
// as their names.
std::vector<std::string> partNames(const FlxAnimate& a) {
    std::vector<std::string> names;
    for (const auto& p : a.currentParts())
        names.push_back(p.sprite);
    return names;
}

// Gives "" when both texts load. Only core::Error is turned into text; another exception type
// escapes and fails the calling test. The size 32 x 32 matches kSprites exactly: green spans x 16
// to 32, which still counts as inside.
std::string loaderError(const std::string& sprites, const std::string& animation) {
    try {
        AnimateAtlas::parse(sprites, animation, 32, 32);
    } catch (const core::Error& e) {
        return e.message();
    }
    return "";
}

} // namespace

TEST(AnimateAtlasLoader, RefusesTextsThatCannotBeDrawnSafely) {
    const std::string okAnimation = R"({"symbols": {"a": {"layers": []}}})";
    // Each case breaks one thing, and expect is a piece of the message rather than the whole. In
    // the rectangle case x 20 plus width 16 reaches 36 on a sheet 32 wide.
    struct Case {
        const char* what;
        std::string sprites, animation, expect;
    } cases[] = {
        {"empty sprite map", "", okAnimation, "empty"},
        {"empty animation", kSprites, "  \n", "empty"},
        {"malformed animation", kSprites, R"({"symbols": {)", "Animation.json"},
        {"rectangle outside the sheet", R"({"sprites": [{"name": "r", "x": 20, "y": 0, "w": 16, "h": 16}]})",
         okAnimation, "outside"},
        {"missing sprite", kSprites,
         R"({"symbols": {"a": {"layers": [{"keyframes": [{"elements": [{"sprite": "nope"}]}]}]}}})",
         "missing sprite"},
        {"missing symbol", kSprites,
         R"({"timeline": {"layers": [{"keyframes": [{"elements": [{"symbol": "nope"}]}]}]}})",
         "missing symbol"},
        {"symbol inside itself", kSprites,
         R"({"symbols": {"a": {"layers": [{"keyframes": [{"elements": [{"symbol": "a"}]}]}]}}})",
         "contains itself"},
        {"symbols inside each other", kSprites, R"({"symbols": {
            "a": {"layers": [{"keyframes": [{"elements": [{"sprite": "red"}, {"symbol": "b"}]}]}]},
            "b": {"layers": [{"keyframes": [{"elements": [{"symbol": "c"}]}]}]},
            "c": {"layers": [{"keyframes": [{"elements": [{"symbol": "a"}]}]}]}}})",
         "contains itself"},
        {"bad matrix", kSprites,
         R"({"symbols": {"a": {"layers": [{"keyframes": [{"elements": [{"sprite": "red", "matrix": [1, 0]}]}]}]}}})",
         "six numbers"},
        {"unknown loop mode", kSprites, R"({"symbols": {"b": {"layers": []},
            "a": {"layers": [{"keyframes": [{"elements": [{"symbol": "b", "loop": "forever"}]}]}]}}})",
         "loop mode"},
        {"overlapping keyframes", kSprites, R"({"symbols": {"a": {"layers": [{"keyframes": [
            {"start": 0, "duration": 3, "elements": []}, {"start": 2, "duration": 1, "elements": []}]}]}}})",
         "overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error = loaderError(c.sprites, c.animation);
        // A text that loads gives "", in which no expected piece can be found, so a wrongly
        // accepted case fails here too.
        EXPECT_NE(error.find(c.expect), std::string::npos) << "error: \"" << error << "\"";
    }

    // A chain of symbols each inside the next: fine when shallow, refused when drawing it would
    // recurse too deep.
    auto chain = [](int length) {
        // s0 draws a sprite and every later symbol holds the one before it: chain(3) gives s2 > s1
        // > s0 > red. No symbol repeats on the way, so a refusal comes from depth and not from the
        // "contains itself" check.
        std::string symbols = R"("s0": {"layers": [{"keyframes": [{"elements": [{"sprite": "red"}]}]}]})";
        for (int i = 1; i < length; ++i)
            symbols += ",\"s" + std::to_string(i) +
                       R"(": {"layers": [{"keyframes": [{"elements": [{"symbol": "s)" +
                       std::to_string(i - 1) + R"("}]}]}]})";
        return "{\"symbols\": {" + symbols + "}}";
    };
    // The limit itself is not pinned down: it may lie anywhere from 200 symbols up to just under
    // 5000.
    EXPECT_EQ(loaderError(kSprites, chain(200)), "");
    EXPECT_NE(loaderError(kSprites, chain(5000)).find("nests more than"), std::string::npos);
}

TEST(AnimateAtlasLoader, IgnoresKeysOutsideOurSubset) {
    const std::string animation =
        R"({"version": 3, "symbols": {"a": {"filters": [], "layers": [{"keyframes": [
        {"start": 0, "duration": 2, "colorEffect": {"mode": "tint"}, "tween": true, "elements": [
            {"sprite": "red", "matrix3D": [1, 0, 0, 0], "matrix": [1, 0, 0, 1, 0, 0]}]}]}]}}})";
    // Unknown keys sit at each level here: the root, a symbol, a keyframe and an element. The
    // known keys beside them must still be read, which the length of 2 (start 0 plus duration 2)
    // shows.
    AnimateAtlas atlas = AnimateAtlas::parse(kSprites, animation, 32, 32);
    ASSERT_EQ(atlas.symbols.size(), 1u);
    EXPECT_EQ(atlas.symbols[0].timeline.length, 2);
}

// A load has to succeed completely before it replaces anything. Both failures, a malformed
// animation text and a null sheet, come after "wave" was registered, and playing it afterwards
// works only if the registration and its symbol survived. An unknown name would leave
// lastPlayedAnim unchanged.
TEST(AnimateAtlasLoader, AFailedLoadKeepsWhatThePlayerHad) {
    FlxAnimate player;
    player.loadAtlasEx(sheet(), kSprites, animationWithBlink("loop"));
    player.anim->addBySymbol("wave", "wave", 10, false);
    EXPECT_THROW(player.loadAtlasEx(sheet(), kSprites, "{"), core::Error);
    EXPECT_THROW(player.loadAtlasEx(nullptr, kSprites, animationWithBlink("loop")), core::Error);
    player.anim->play("wave");
    EXPECT_EQ(player.anim->lastPlayedAnim, "wave");
}

TEST(FlxAnimatePlayer, PlaysASymbolOnceToItsLastFrame) {
    FlxAnimate player(0, 0, kAtlasDir);
    EXPECT_EQ(player.anim->get_curSymbol(), nullptr);
    EXPECT_FALSE(player.anim->isPlaying);
    // At 10 frames a second each update(0.1f) below is worth one frame.
    player.anim->addBySymbol("idle", "guy idle", 10, false);

    player.anim->play("idle");
    ASSERT_NE(player.anim->get_curSymbol(), nullptr);
    EXPECT_EQ(player.anim->get_curSymbol()->name, "guy idle");
    EXPECT_EQ(player.anim->lastPlayedAnim, "idle");
    EXPECT_EQ(player.anim->get_length(), 2);
    EXPECT_EQ(partNames(player), std::vector<std::string>{"red"});

    player.update(0.1f);
    EXPECT_EQ(player.anim->get_curFrame(), 1);
    EXPECT_EQ(partNames(player), std::vector<std::string>{"green"});
    EXPECT_FALSE(player.anim->finished);
    // This step would pass the last frame of an animation that does not loop: it stays on frame 1
    // and only now counts as finished. Reaching the last frame is not enough, as the check before
    // this step shows.
    player.update(0.1f);
    EXPECT_TRUE(player.anim->finished);
    EXPECT_FALSE(player.anim->isPlaying);
    EXPECT_EQ(player.anim->get_curFrame(), 1);

    // A finished animation starts over when played again, forced or not.
    player.anim->play("idle");
    EXPECT_EQ(player.anim->get_curFrame(), 0);
    EXPECT_TRUE(player.anim->isPlaying);
}

TEST(FlxAnimatePlayer, PauseResumeSeekAndUnknownNames) {
    FlxAnimate player(0, 0, kAtlasDir);
    player.anim->addBySymbol("loop", "guy idle", 10, true);
    // The symbol has frames 0 and 1, so index 7 is dropped and the list becomes {1, 0}.
    player.anim->addBySymbolIndices("back", "guy idle", {1, 0, 7}, 10, false);
    player.anim->play("loop");
    // 0.25 s is two and a half frames at 10 a second: 0, 1, then back to 0.
    player.update(0.25f);
    EXPECT_EQ(player.anim->get_curFrame(), 0); // wrapped after two frames
    player.anim->pause();
    player.update(0.5f);
    EXPECT_EQ(player.anim->get_curFrame(), 0);
    player.anim->resume();
    player.update(0.1f);
    EXPECT_EQ(player.anim->get_curFrame(), 1);

    // A very long frame (an even number of frames of this two-frame loop) lands at once.
    player.update(1e7f);
    // 1e7 seconds at 10 frames a second is 1e8 frames, so the loop ends where it began, on frame
    // 1. Stepping through them one by one would make this test crawl.
    EXPECT_EQ(player.anim->get_curFrame(), 1);
    EXPECT_TRUE(player.anim->isPlaying);

    // Even a forced play of an unknown name changes nothing: the current animation keeps its name
    // and goes on.
    player.anim->play("nothing-like-this", true);
    EXPECT_EQ(player.anim->lastPlayedAnim, "loop");
    EXPECT_TRUE(player.anim->isPlaying);

    // Indices past the symbol's end are left out.
    player.anim->play("back");
    EXPECT_EQ(player.anim->get_length(), 2);
    // curFrame counts places in the index list, not frames of the symbol: place 0 shows symbol
    // frame 1 (green) and place 1 shows symbol frame 0 (red). Seeking to 99 is clamped to the last
    // place.
    EXPECT_EQ(partNames(player), std::vector<std::string>{"green"});
    player.anim->set_curFrame(99);
    EXPECT_EQ(player.anim->get_curFrame(), 1);
    EXPECT_EQ(partNames(player), std::vector<std::string>{"red"});
}

TEST(FlxAnimatePlayer, NestedSymbolsFollowTheirLoopMode) {
    // (loop mode, what the nested symbol shows on the parent's frames 0..3)
    struct Case {
        const char* mode;
        std::vector<std::string> shown;
    } cases[] = {{"loop", {"red", "green", "red", "green"}},
                 {"playonce", {"red", "green", "green", "green"}},
                 {"singleframe", {"red", "red", "red", "red"}}};
    // On parent frame 2 the child is asked for a frame past its end: "loop" gives 2 % 2 = 0 (red),
    // "playonce" holds frame 1 (green), and "singleframe" never left frame 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FlxAnimate player;
        player.loadAtlasEx(sheet(), kSprites, animationWithBlink(c.mode));
        player.anim->addBySymbol("wave", "wave", 10, false);
        player.anim->play("wave");
        for (int frame = 0; frame < 4; ++frame) {
            player.anim->set_curFrame(frame);
            auto parts = player.currentParts();
            // Has to stop the test on a mismatch, since the next line reads parts[0].
            ASSERT_EQ(parts.size(), 1u);
            EXPECT_EQ(parts[0].sprite, c.shown[frame]) << "frame " << frame;
        }
    }
}

TEST(FlxAnimatePlayer, ItsBoxIsTheFirstFrameAndTheMatricesPlaceTheParts) {
    FlxAnimate player;
    // Nothing is played here: the top-level timeline, not the symbol "s", is what a freshly loaded
    // player shows. The second matrix doubles the size of its part.
    player.loadAtlasEx(sheet(), kSprites, R"({"timeline": {"layers": [{"keyframes": [{"elements": [
        {"sprite": "red", "matrix": [1, 0, 0, 1, -10, 5]}, {"sprite": "tall", "matrix": [2, 0, 0, 2, 20, 5]}]}]}]},
        "symbols": {"s": {"layers": [{"keyframes": [{"elements": [{"sprite": "red"}]}]}]}}})");
    // From (-10, 5) to (20 + 2 x 16, 5 + 2 x 8): the rotated rectangle is 16 wide and 8 high.
    EXPECT_EQ(player.frameWidth, 62);
    EXPECT_EQ(player.frameHeight, 16);
    // Part positions are measured from the corner of the box, (-10, 5): red lands at -10 + 10 = 0,
    // tall at 20 + 10 = 30, and tall's y at 5 - 5 = 0.
    auto parts = player.currentParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_DOUBLE_EQ(parts[0].x, 0);
    EXPECT_DOUBLE_EQ(parts[1].x, 30);
    EXPECT_DOUBLE_EQ(parts[1].y, 0);
}

TEST(FlxAnimatePlayer, ANegativeStartFrameIsARandomOne) {
    FlxAnimate player(0, 0, kAtlasDir);
    player.anim->addBySymbol("idle", "guy idle", 10, false);
    std::vector<int> seen(2, 0);
    // With two equally likely frames, 40 plays miss one of them about once in 2^39 runs. The at()
    // call also checks the range, throwing for a frame other than 0 or 1.
    for (int i = 0; i < 40; ++i) {
        player.anim->play("idle", true, false, -1);
        ++seen.at(player.anim->get_curFrame());
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(FlxAnimatePlayer, DrawsEveryPartInOneBatchAndIsReachableByName) {
    // The running game opens content only inside its content folders: the fixtures are its root.
    test::Game game(ZELQ_FIXTURES_DIR);
    game.boot<flixel::FlxState>();
    auto player = core::make<FlxAnimate>(10, 10, kAtlasDir);
    player->showPivot = false;
    player->anim->addBySymbol("wave", "guy wave", 10, false);
    player->anim->play("wave");
    ASSERT_EQ(player->currentParts().size(), 2u);
    flixel::FlxG::state()->add(player);
    // Draws recorded while booting are dropped, so the counts below belong to the single step that
    // follows.
    game.renderer().clearDraws();
    game.step();
    // Draws from the sheet (the camera's own fill is not one of them).
    int calls = 0, quads = 0;
    for (const auto& d : game.renderer().draws()) {
        if (d.state.texture != player->get_graphic()->texture()) continue;
        ++calls;
        quads += d.quads;
    }
    // Two parts share one sheet, so they must go out as two quads of one call.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(quads, 2);

    const core::ClassInfo* cls = core::ClassInfo::find("flxanimate.FlxAnimate");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isInstance(player.get()));
    // Scripts take this route: "anim" is read by name from the player, then "lastPlayedAnim" and
    // "length" from what came back.
    core::Value anim = core::Reflect::getProperty(core::Value(player), "anim");
    EXPECT_EQ(core::Reflect::getProperty(anim, "lastPlayedAnim").asString(), "wave");
    EXPECT_EQ(core::Reflect::getProperty(anim, "length").asInt(), 4);
}
