// The dialogue box in a real window, on the repository's own content: a left speaker half-way
// through a line with the bubble mirrored towards it, then the white backdrop at half strength.
// The frame is kept as screenshots/dialogue-box.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "core/Json.hpp"
#include "cutscenes/DialogueBoxQuarv.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using cutscenes::DialogueBoxQuarv;
using flixel::FlxG;
using test::Rgb;

constexpr int kWidth = 1280, kHeight = 720;
const Rgb kBackground{48, 80, 160};

class DialogueBoxRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        if (!display.open(kWidth, kHeight)) GTEST_SKIP() << display.error();
        FlxG::camera->bgColor =
            flixel::util::FlxColor(0xFF000000u | kBackground[0] << 16 | kBackground[1] << 8 | kBackground[2]);
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }
    Rgb at(int x, int y) const { return display.pixel(x, y); }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

} // namespace

TEST_F(DialogueBoxRender, ALeftSpeakerTalksInAMirroredBubbleOverAHalfWhiteBackdrop) {
    core::Value record = core::Json::parse(R"({"dialogue": [
        {"portrait": "bf", "expression": "talk", "text": "Mind the beat, it never waits for anyone"},
        {"portrait": "dad", "expression": "angry", "text": "Then keep up!", "boxState": "angry"}
    ]})");
    auto box = core::make<DialogueBoxQuarv>(cutscenes::DialogueRecord(record));
    box->scrollFactor->set(0, 0);
    FlxG::state()->add(box);

    display.run(0.5);
    ASSERT_FALSE(box->daText->finishedText) << "half-way through the line";
    ASSERT_TRUE(box->box->flipX);
    ASSERT_EQ(box->box->animation()->get_name(), "normal");
    const auto& bf = *box->arrayCharacters[0];
    ASSERT_EQ(bf.x, bf.startingPos);
    display.saveScreenshot("dialogue-box.png");

    // The bubble's paper, below the typed rows and clear of its outline, is white.
    test::expectNear(at(640, 660), {255, 255, 255});
    test::expectNear(at(1100, 560), {255, 255, 255});
    // The speaker stands in, above the bubble: not the backdrop's colour.
    Rgb face = at(static_cast<int>(bf.x + bf.width / 2), 200);
    EXPECT_FALSE(face.r > 200 && face.g > 200 && face.b > 200) << "the portrait covers its place";

    display.run(0.55);
    EXPECT_NEAR(box->bgFade->get_alpha(), 0.5, 1e-9);
    // Half the white backdrop over the camera's blue, where nothing else is drawn.
    test::expectNear(at(1200, 40),
                     {(kBackground.r + 255) / 2, (kBackground.g + 255) / 2, (kBackground.b + 255) / 2}, 4);
}
