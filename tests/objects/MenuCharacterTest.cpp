/*
 * Builds a character sprite from a name and checks the image, animations, scale and offset it
 * takes from the JSON file of that name. The fixture writes two atlases of different frame width
 * and a default description, so the frame width tells whose look is shown. Tests write their JSON
 * first and then construct or switch a character, since that is when the file is read. Broken
 * files, a repeated name, the empty name and calls through reflection are covered too.
 */
#include "objects/MenuCharacter.hpp"

#include "objects/TestArt.hpp"

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"

#include "core/Reflect.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using objects::MenuCharacter;

// Two atlases told apart by their frame width: the default character's (30 wide) and one other
// (50 wide), each with an idle and a confirm prefix.
class MenuCharacterTest : public ::testing::Test {
  protected:
    // The default description goes under assets, while file() writes under mods. A test can
    // therefore add a second "bf" and see which of the two wins.
    void SetUp() override {
        atlas("Menu_BF", "bf", 30, 40);
        atlas("Menu_One", "one", 50, 60);
        content.write("assets/shared/images/menucharacters/bf.json",
                      R"({"image": "Menu_BF", "idle_anim": "bf idle", "confirm_anim": "bf confirm",
                          "flipX": false, "scale": 1, "position": [0, 0]})");
    }

    // Writes the picture and its XML under one key, as the two belong together. All three frames
    // cover the whole picture, so a frame measures w by h. The function returns void because
    // ASSERT_TRUE needs that; a failure leaves this function but not SetUp.
    void atlas(const std::string& key, const std::string& word, int w, int h) {
        ASSERT_TRUE(testart::solidPng(content, "mods/images/menucharacters/" + key + ".png", w, h));
        std::string xml = "<TextureAtlas imagePath=\"" + key + ".png\">";
        // The digits number the frames behind a prefix: "one idle0000" and "one idle0001" make up
        // the two-frame animation for the prefix "one idle".
        for (const char* anim : {" idle0000", " idle0001", " confirm0000"})
            xml += "<SubTexture name=\"" + word + anim + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(w) +
                   "\" height=\"" + std::to_string(h) + "\"/>";
        content.write("mods/images/menucharacters/" + key + ".xml", xml + "</TextureAtlas>");
    }

    // Writing a name again replaces its file, which the test of coming back from the empty name
    // relies on.
    void file(const std::string& name, const std::string& json) {
        content.write("mods/images/menucharacters/" + name + ".json", json);
    }

    // Declared before the content root, so the game is built first and destroyed last.
    test::Game game;
    test::ContentRoot content;
};

TEST_F(MenuCharacterTest, ReadsItsLookFromTheMenuCharacterFile) {
    struct Case {
        const char* what;
        const char* json; // null: no file
        // Chooses the expected frame width: 30 for the default, 50 for the case's own image.
        bool showsDefault;
        bool confirm;
        bool flipX;
        // One scale is expected on both axes. The width is the frame width after scaling.
        double scale, offsetX, offsetY, width;
    };
    // The rows fall into two groups. A missing or unusable confirm prefix, flipX, position or
    // second position element is passed over and the rest of the file still counts; a missing
    // scale counts as 0. A file that is absent, does not parse, is not an object, or has an
    // unusable image, idle prefix, scale or position is dropped as a whole for the default, which
    // brings its own confirm animation.
    const Case cases[] = {
        {"plain",
         R"({"image": "Menu_One", "idle_anim": "one idle", "confirm_anim": "one confirm", "flipX": false, "scale": 1, "position": [0, 0]})",
         false, true, false, 1, 0, 0, 50},
        {"confirm equal to idle",
         R"({"image": "Menu_One", "idle_anim": "one idle", "confirm_anim": "one idle", "scale": 1, "position": [0, 0]})",
         false, false, false, 1, 0, 0, 50},
        {"confirm prefix without frames",
         R"({"image": "Menu_One", "idle_anim": "one idle", "confirm_anim": "one cheer", "scale": 1, "position": [0, 0]})",
         false, false, false, 1, 0, 0, 50},
        {"flipX true",
         R"({"image": "Menu_One", "idle_anim": "one idle", "flipX": true, "scale": 1, "position": [0, 0]})",
         false, false, true, 1, 0, 0, 50},
        {"flipX as text",
         R"({"image": "Menu_One", "idle_anim": "one idle", "flipX": "true", "scale": 1, "position": [0, 0]})",
         false, false, false, 1, 0, 0, 50},
        {"one position element",
         R"({"image": "Menu_One", "idle_anim": "one idle", "scale": 1, "position": [12]})", false, false,
         false, 1, 12, 0, 50},
        {"no position", R"({"image": "Menu_One", "idle_anim": "one idle", "scale": 1})", false, false, false,
         1, 0, 0, 50},
        {"scale 2", R"({"image": "Menu_One", "idle_anim": "one idle", "scale": 2, "position": [3, -4]})",
         false, false, false, 2, 3, -4, 100},
        {"no scale scales by 0", R"({"image": "Menu_One", "idle_anim": "one idle", "position": [0, 0]})",
         false, false, false, 0, 0, 0, 0},
        {"no file", nullptr, true, true, false, 1, 0, 0, 30},
        {"does not parse", R"({"image": "Menu_One",)", true, true, false, 1, 0, 0, 30},
        {"not an object", R"(["Menu_One"])", true, true, false, 1, 0, 0, 30},
        {"image not text", R"({"image": 5, "idle_anim": "one idle", "scale": 1, "position": [0, 0]})", true,
         true, false, 1, 0, 0, 30},
        {"no idle prefix", R"({"image": "Menu_One", "scale": 1, "position": [0, 0]})", true, true, false, 1,
         0, 0, 30},
        {"scale as text",
         R"({"image": "Menu_One", "idle_anim": "one idle", "scale": "2", "position": [0, 0]})", true, true,
         false, 1, 0, 0, 30},
        {"position not a list",
         R"({"image": "Menu_One", "idle_anim": "one idle", "scale": 1, "position": 12})", true, true, false,
         1, 0, 0, 30},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The content folder lasts for the whole loop, so each case takes a fresh name (case0,
        // case1 and so on) and cannot read a file left by an earlier one.
        const std::string name = "case" + std::to_string(n++);
        if (c.json) file(name, c.json);
        MenuCharacter character(100, name);
        // The requested name stays even where the default's look is shown.
        EXPECT_EQ(character.character, name);
        EXPECT_TRUE(character.visible);
        EXPECT_EQ(character.frameWidth, c.showsDefault ? 30 : 50);
        // The flag and the animation list have to agree. A confirm prefix that equals the idle
        // one, or that matches no frames, leaves both without a confirm.
        EXPECT_EQ(character.hasConfirmAnimation, c.confirm);
        EXPECT_EQ(character.animation()->exists("confirm"), c.confirm);
        EXPECT_EQ(character.animation()->get_name(), "idle");
        EXPECT_EQ(character.flipX, c.flipX);
        EXPECT_DOUBLE_EQ(character.scale->x, c.scale);
        EXPECT_DOUBLE_EQ(character.scale->y, c.scale);
        // The offset is the position from the file, untouched by the scale: at scale 2 it stays 3,
        // -4.
        EXPECT_DOUBLE_EQ(character.offset->x, c.offsetX);
        EXPECT_DOUBLE_EQ(character.offset->y, c.offsetY);
        // The width follows the scale: 50 * 2 = 100, and 50 * 0 = 0 when the file gives no scale.
        EXPECT_DOUBLE_EQ(character.width, c.width);
        EXPECT_EQ(character.x, 100);
        EXPECT_EQ(character.y, 0);
    }
}

TEST_F(MenuCharacterTest, AModsCopyComesBeforeTheSharedOne) {
    file("bf", R"({"image": "Menu_One", "idle_anim": "one idle", "scale": 1, "position": [0, 0]})");
    MenuCharacter character(0, "bf");
    // The shared "bf" from SetUp would give 30 here.
    EXPECT_EQ(character.frameWidth, 50);
}

TEST_F(MenuCharacterTest, ANameClimbingOutOfTheFolderShowsTheDefault) {
    // A complete file placed where the name would lead, two folders above menucharacters.
    // Followed, it would give a width of 50, so 30 proves that it was not read.
    content.write("mods/x.json",
                  R"({"image": "Menu_One", "idle_anim": "one idle", "scale": 1, "position": [0, 0]})");
    MenuCharacter character(0, "../../x");
    EXPECT_EQ(character.frameWidth, 30);
    EXPECT_TRUE(character.visible);
}

TEST_F(MenuCharacterTest, WithoutAUsableDefaultFileTheSpriteHides) {
    // A lone brace does not parse, and "nobody" has no file either, so both the named description
    // and the default fail.
    content.write("assets/shared/images/menucharacters/bf.json", "{");
    MenuCharacter character(0, "nobody");
    EXPECT_FALSE(character.visible);
    EXPECT_EQ(character.character, "nobody");
    EXPECT_FALSE(character.hasConfirmAnimation);
}

TEST_F(MenuCharacterTest, SwitchingToTheSameNameKeepsARunningConfirm) {
    MenuCharacter character(0, "bf");
    // The running confirm serves as a mark, since a reload puts the sprite back on idle. The
    // change to "other" shows that: it has no file, so it loads the default's look again.
    character.animation()->play("confirm");
    character.changeCharacter("bf");
    EXPECT_EQ(character.animation()->get_name(), "confirm");
    character.changeCharacter("other");
    EXPECT_EQ(character.animation()->get_name(), "idle");
}

TEST_F(MenuCharacterTest, TheEmptyNameHidesAndComingBackReadsTheFileAgain) {
    file("one", R"({"image": "Menu_One", "idle_anim": "one idle", "scale": 1, "position": [0, 0]})");
    MenuCharacter character(0, "one");
    character.changeCharacter("");
    EXPECT_FALSE(character.visible);
    EXPECT_EQ(character.character, "");
    EXPECT_FALSE(character.hasConfirmAnimation);

    // The file changes while the sprite is hidden, so 7 and 8 can only appear if the description
    // is read again and not kept from the first load.
    file("one", R"({"image": "Menu_One", "idle_anim": "one idle", "scale": 1, "position": [7, 8]})");
    character.changeCharacter("one");
    EXPECT_TRUE(character.visible);
    EXPECT_DOUBLE_EQ(character.offset->x, 7);
    EXPECT_DOUBLE_EQ(character.offset->y, 8);
}

TEST_F(MenuCharacterTest, ScriptsGetTheDefaultCharacterWithoutAName) {
    // Only the x position is passed, which leaves the name to its default.
    std::vector<core::Value> args = {core::Value(5)};
    core::Value made = core::Type::createInstance(core::Type::resolveClass("objects.MenuCharacter"), args);
    ASSERT_TRUE(made.isInstance());
    EXPECT_EQ(core::Reflect::getProperty(made, "character").asString(), "bf");
    // Passing the empty name hides the character, whereas leaving the argument out, as in the next
    // call, brings the default back.
    const std::vector<core::Value> empty = {core::Value("")};
    core::Reflect::invoke(made, "changeCharacter", empty);
    EXPECT_FALSE(core::Reflect::getProperty(made, "visible").truthy());
    core::Reflect::invoke(made, "changeCharacter", {});
    EXPECT_EQ(core::Reflect::getProperty(made, "character").asString(), "bf");
    EXPECT_EQ(
        core::Reflect::getProperty(core::Type::resolveClass("objects.MenuCharacter"), "DEFAULT_CHARACTER")
            .asString(),
        "bf");
}

} // namespace
