/*
 * Checks the dialogue art and data on disk against each other: the frames of the speech bubble
 * atlas, the portrait JSON files with the atlases they name, and the length of the close sound.
 * The tests share no state and read the repository's asset tree, so they judge the files as they
 * lie there.
 */
#include "ContentTestSupport.hpp"

#include "core/Json.hpp"
#include "core/Value.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace contenttest;

namespace {

TEST(DialogueContent, TheSpeechBubbleHasItsEightLooks) {
    // Capitals matter here. Under a case-sensitive match "AHH speech bubble" does not take in "AHH
    // Speech Bubble middle"; with the same spelling it would, and the two looks would mix.
    expectPrefixesStandAlone(
        "speech_bubble",
        {"speech bubble normal", "AHH speech bubble", "speech bubble middle", "AHH Speech Bubble middle"}, 2);
    // The opening animations play backwards to shut the bubble, so they need a few frames.
    expectPrefixesStandAlone("speech_bubble",
                             {"Speech Bubble Normal Open", "speech bubble loud open",
                              "Speech Bubble Middle Open", "speech bubble Middle loud open"},
                             3);
}

TEST(DialogueContent, EveryPortraitFileIsStrictJsonWhoseExpressionsAreInItsAtlas) {
    std::vector<std::string> files = filesUnder(repo(), "assets/shared/images/dialogue", {".json"});
    // Without this an empty folder would skip the loop.
    ASSERT_FALSE(files.empty());
    bool haveDefault = false;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        core::Value portrait = core::Json::parse(readText(repo() / file));
        ASSERT_TRUE(portrait.isObject());
        std::string image = portrait.get("image").asString();
        std::map<std::string, int> frames = framesByPrefix("dialogue/" + image);
        core::Value animations = portrait.get("animations");
        ASSERT_GE(animations.length(), 1);
        for (int i = 0; i < animations.length(); ++i) {
            core::Value e = animations.at(i);
            // Indexing the map with an unknown prefix yields 0, so a misspelt name fails here
            // instead of throwing.
            EXPECT_GE(frames[e.get("loop_name").asString()], 2) << e.get("anim").asString();
            EXPECT_GE(frames[e.get("idle_name").asString()], 1) << e.get("anim").asString();
            EXPECT_EQ(e.get("loop_offsets").length(), 2);
            EXPECT_EQ(e.get("idle_offsets").length(), 2);
        }
        // The slash keeps a name such as "xbf.json" from passing as the default portrait.
        if (file.ends_with("/bf.json")) {
            haveDefault = true;
            EXPECT_EQ(portrait.get("dialogue_pos").asString(), "left");
            EXPECT_EQ(animations.at(0).get("anim").asString(), "talk") << "the dialogue editors start on it";
        }
    }
    EXPECT_TRUE(haveDefault) << "every lookup falls back to the default portrait";
}

TEST(DialogueContent, TheCloseSoundIsShort) {
    auto sound = decodeOgg(repo() / "assets/shared/sounds/dialogueClose.ogg");
    ASSERT_TRUE(sound);
    EXPECT_LT(sound->seconds(), 0.5);
}

} // namespace
