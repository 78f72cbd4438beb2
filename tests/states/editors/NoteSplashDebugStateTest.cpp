/*
 * Exercises the note splash editor on a temporary copy of the bundled content, from the keys and
 * fields a user touches down to the text file a save writes. The fixture builds the tree first and
 * then a game rooted in it, and most tests call open() and drive the state with keys, clicks or
 * typed skin names. Skins are generated as small atlases, so the number of variants, gaps and
 * counter digits can be chosen. Parsed configurations sit in a shared cache, which has to be
 * cleared before a saved file is read back from disk.
 */
#include "states/editors/NoteSplashDebugState.hpp"

#include "states/MenuTestSupport.hpp"

#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/NoteSplash.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/lime/utils/AssetLibrary.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/FlxButton.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::editors::NoteSplashDebugState;
namespace Key = flixel::input::keyboard::FlxKey;

// Relative to the content root, with forward slashes. The same string serves as a folder, as the
// start of asset ids and as part of the messages the editor is expected to show.
const std::string kSplashDir = "assets/shared/images/noteSplashes";

// The bundled content, linked in folder by folder, with the splash folder copied: everything the
// editor writes lands in the temporary tree, never in the working copy.
struct SplashTree {
    SplashTree() {
        const fs::path source(ZELQ_SOURCE_DIR);
        const fs::path out(root.path());
        fs::create_directory_symlink(source / "manifest", out / "manifest");
        for (const char* level : {"assets", "assets/shared", "assets/shared/images"}) {
            // Each level on the way to the splash folder is made as a real directory. Were
            // assets/shared a link, everything created below it would land in the source tree.
            fs::create_directories(out / level);
            for (const auto& entry : fs::directory_iterator(source / level)) {
                const fs::path rel = fs::path(level) / entry.path().filename();
                // These two are levels of their own, built by a later round of the outer loop.
                // Linking them here would put a link where that round needs a real directory.
                if (rel == "assets/shared" || rel == "assets/shared/images") continue;
                // The one folder the tests write to, delete from and add skins to, so its files
                // are copied while its neighbours are merely linked.
                if (rel == kSplashDir)
                    fs::copy(entry.path(), out / rel, fs::copy_options::recursive);
                else if (entry.is_directory())
                    fs::create_directory_symlink(entry.path(), out / rel);
                else
                    fs::create_symlink(entry.path(), out / rel);
            }
        }
    }
    test::TempDir root;
};

// A small atlas over the bundled splash picture: `variants` complete variants of `prefix`, each of
// two frames numbered with `digits` counter digits, minus the lanes listed in `missing` ("blue 2").
std::string atlasXml(const std::string& prefix, int variants, const std::vector<std::string>& missing = {},
                     int digits = 4) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
    for (int n = 1; n <= variants; ++n)
        for (const char* colour : {"purple", "blue", "green", "red"}) {
            // The variant number and the frame counter are written with nothing between them. With
            // prefix pop, variant 1 and four digits, the purple frames are pop purple 10000 and
            // pop purple 10001; with one digit they are pop purple 10 and pop purple 11. At least
            // one digit is required.
            const std::string lane = std::string(colour) + " " + std::to_string(n);
            if (std::find(missing.begin(), missing.end(), lane) != missing.end()) continue;
            for (int f = 0; f < 2; ++f)
                xml += "\t<SubTexture name=\"" + prefix + " " + lane +
                       std::string(std::size_t(digits - 1), '0') + std::to_string(f) +
                       "\" x=\"0\" y=\"0\" width=\"40\" height=\"40\"/>\n";
        }
    return xml + "</TextureAtlas>\n";
}

// Each test gets its own tree and game, so a saved or deleted splash file does not reach the next
// one. The helpers step the game themselves, and their effects can be checked right after the
// call.
class SplashEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        ManifestResources::init();
        ManifestResources::preload();
        backend::Controls::instance = core::make<backend::Controls>();
    }
    void TearDown() override {
        backend::Controls::instance = nullptr;
        // The cache is static and keyed by texture path, so an entry left behind could answer for
        // the same path in the next test's tree.
        objects::NoteSplash::configs.clear();
    }

    // A skin beside the bundled one: its picture is the bundled picture.
    void addSkin(const std::string& name, const std::string& xml, const std::string* config = nullptr,
                 const std::string& dir = kSplashDir) {
        // The bundled picture is the source of each copy, so skins have to be added while it is
        // still in the tree. Without a config no text is written, and the editor falls back on its
        // default configuration.
        const fs::path folder = fs::path(tree.root.path()) / dir;
        fs::create_directories(folder);
        fs::copy_file(fs::path(tree.root.path()) / kSplashDir / "noteSplashes.png", folder / (name + ".png"),
                      fs::copy_options::overwrite_existing);
        std::ofstream(folder / (name + ".xml")) << xml;
        if (config) std::ofstream(folder / (name + ".txt")) << *config;
        // The shared folder's files are known through its library, as the bundled ones are.
        if (dir != kSplashDir) return;
        // Skins in other folders return above without being registered. A test that needs such a
        // picture to be known to a library adds it by hand, as the week level case does.
        if (auto library = openfl::utils::Assets::getLibrary("default"))
            for (const char* ext : {".png", ".xml", ".txt"}) {
                const std::string id = dir + "/" + name + ext;
                library->addAsset(id, id,
                                  std::string(ext) == ".png" ? lime::utils::AssetType::IMAGE
                                                             : lime::utils::AssetType::TEXT);
            }
    }
    NoteSplashDebugState& open() {
        auto& s = game.boot<NoteSplashDebugState>();
        game.run(0.8);
        return s;
    }
    // Gives the field the focus directly, empties it and types the text letter by letter, so the
    // editor sees each intermediate value. ENTER then leaves the field, which hands the keys back
    // to the editor; pass false for confirm to stay in it.
    void type(flixel::addons::ui::FlxUIInputText& input, const std::string& text, bool confirm = true) {
        input.set_hasFocus(true);
        input.set_text("");
        game.typeText(text);
        if (confirm) game.press(Key::ENTER);
    }
    // Holds all the keys through one shared step, so a modifier and its key are seen together. The
    // second step lets the releases register before the next input.
    void chord(const std::vector<int>& keys) {
        for (int k : keys)
            game.hold(k);
        game.step();
        for (int k : keys)
            game.release(k);
        game.step();
    }
    void click(const flixel::FlxObject& o) {
        // Aims at the middle of the object, using its position and size without its offset. The
        // extra step gives the widget a frame in which to act on the release.
        game.click(o.x + o.width / 2, o.y + o.height / 2);
        game.step();
    }
    std::string read(const std::string& relative) const {
        // The marker keeps a missing file apart from an empty one.
        return core::FileSystem::getContent(tree.root.file(relative)).value_or("<none>");
    }
    static std::string pairText(const NoteSplashDebugState::Pair& p) {
        // Cuts fractions off, so -3.5 would read as -3. It suits the tests whose offsets are whole
        // numbers.
        return std::to_string(static_cast<int>(p.at(0))) + "," + std::to_string(static_cast<int>(p.at(1)));
    }
    static flixel::FlxSprite& splash(NoteSplashDebugState& s, int lane) {
        return *s.splashes->members[static_cast<std::size_t>(lane)];
    }

    // The game's initializer reads the tree's path, so the tree has to be declared first. It is
    // then also destroyed last, after the game that uses its files.
    SplashTree tree;
    test::Game game{tree.root.path()};
};

TEST_F(SplashEditor, OpensOnTheBundledSkinWithLaneZeroSelected) {
    NoteSplashDebugState& s = open();
    EXPECT_EQ(s.imageInputText->get_text(), "noteSplashes");
    EXPECT_EQ(s.nameInputText->get_text(), "note splash");
    EXPECT_DOUBLE_EQ(s.stepperMinFps->get_value(), 22);
    EXPECT_DOUBLE_EQ(s.stepperMaxFps->get_value(), 26);
    EXPECT_EQ(s.maxAnims, 2);
    EXPECT_EQ(s.curAnimText->get_text(), "Current Animation: 1 / 2\n(Press W/S to change)");
    EXPECT_DOUBLE_EQ(s.selection->x, 220);
    EXPECT_EQ(s.offsetsText->get_text(), "[-57,-63]");
    // A splash is drawn with 10 added to its stored pair, so -57 gives an offset of -47.
    EXPECT_DOUBLE_EQ(splash(s, 0).offset->x, 10 - 57);
    // Animation names count lanes from 0 and variants from 1: note0-1 is the first variant on lane
    // 0.
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(splash(s, lane).animation()->curAnim->name, "note" + std::to_string(lane) + "-1");
    EXPECT_TRUE(FlxG::mouse->visible());
}

// Blue is missing from variant 2, so the count ends there. Variant 3 has all four colours but
// follows the gap and is not offered either, which leaves maxAnims at 1.
TEST_F(SplashEditor, OnlyVariantsCompleteOnAllLanesCountAndAPrefixIsCheckedAtEveryKeystroke) {
    addSkin("gappy", atlasXml("pop", 3, {"blue 2"}));
    NoteSplashDebugState& s = open();
    type(*s.imageInputText, "gappy");
    EXPECT_EQ(s.texturePath, "noteSplashes/gappy");
    EXPECT_EQ(s.maxAnims, 0) << "the default configuration's prefix is not in this skin";
    EXPECT_EQ(s.curAnimText->get_text(), "INVALID ANIMATION NAME");

    s.nameInputText->set_hasFocus(true);
    s.nameInputText->set_text("");
    // No frame is called p or po followed by a lane colour, so the warning has to stay until the
    // third letter completes the prefix. No ENTER is pressed, which shows that each keystroke
    // triggers the check.
    for (const char* letter : {"p", "o"}) {
        game.typeText(letter);
        EXPECT_EQ(s.curAnimText->get_text(), "INVALID ANIMATION NAME") << letter;
    }
    game.typeText("p");
    EXPECT_EQ(s.config.anim, "pop");
    EXPECT_EQ(s.maxAnims, 1);
    EXPECT_EQ(s.curAnimText->get_text(), "Current Animation: 1 / 1\n(Press W/S to change)");
}

TEST_F(SplashEditor, VariantsAreCountedAndAnimatedByTheSkinsCounterWidthInTheEditorAndInTheGame) {
    NoteSplashDebugState& s = open();
    // Each variant's animation holds its own two frames only: variant 1's prefix also starts the
    // names of variant 10's frames, and a one-digit counter makes variant 1's frames look like
    // variant 10 and 11 names.
    struct Case {
        int digits, variants;
    } cases[] = {{1, 2}, {3, 2}, {4, 2}, {5, 2}, {4, 8}, {4, 10}, {4, 12}, {1, 12}};
    // The numbers after the lane word of an animation's frames ("10000,10001").
    auto ownFrames = [](flixel::FlxSprite& sprite, const std::string& anim) {
        const auto a = sprite.animation()->getByName(anim);
        if (!a) return std::string("none");
        std::string names;
        for (int i : a->frames) {
            const std::string& n = sprite.get_frames()->frames[std::size_t(i)]->name;
            names += (names.empty() ? "" : ",") + n.substr(n.rfind(' ') + 1);
        }
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.digits) + " digits, " + std::to_string(c.variants) + " variants");
        // A name of its own for each case, such as count4x10, keeps the configuration and frames
        // of an earlier case from being picked up again.
        const std::string name = "count" + std::to_string(c.digits) + "x" + std::to_string(c.variants);
        addSkin(name, atlasXml("note splash", c.variants, {}, c.digits));
        type(*s.imageInputText, name);
        // Stops the test if the skin was not taken, since the checks below would otherwise look at
        // the previous one.
        ASSERT_EQ(s.texturePath, "noteSplashes/" + name);
        EXPECT_EQ(s.maxAnims, c.variants);

        // The same skin is loaded by the splash object used in play, so the editor and the game
        // are held to one way of counting. The variant after the last must not exist.
        auto splash = core::make<objects::NoteSplash>();
        splash->loadAnims("noteSplashes/" + name);
        EXPECT_EQ(splash->maxAnims, c.variants);
        EXPECT_FALSE(splash->animation()->exists("note0-" + std::to_string(c.variants + 1)));
        for (int n = 1; n <= c.variants; ++n) {
            const std::string counter(std::size_t(c.digits - 1), '0');
            // For variant 10 with four digits this is 100000,100001, and for variant 1 with one
            // digit it is 10,11. An animation that also took in another variant's frames would
            // give a longer list.
            const std::string want = std::to_string(n) + counter + "0," + std::to_string(n) + counter + "1";
            for (int lane = 0; lane < 4; ++lane) {
                const std::string anim = "note" + std::to_string(lane) + "-" + std::to_string(n);
                EXPECT_EQ(ownFrames(*splash, anim), want) << "game " << anim;
                auto& shown = *s.splashes->members[std::size_t(lane)];
                EXPECT_EQ(ownFrames(shown, anim), want) << "editor " << anim;
            }
        }
    }
}

TEST_F(SplashEditor, KeysStepAnimationsAndLanesAndMoveCopyAndPasteOffsets) {
    NoteSplashDebugState& s = open();
    // The bundled skin has two variants, so S from 1 and W from 2 both go past an end and wrap
    // around.
    game.press(Key::S);
    EXPECT_EQ(s.curAnim, 2) << "S from 1 wraps to the last";
    game.press(Key::W);
    EXPECT_EQ(s.curAnim, 1) << "W from the last wraps to 1";
    game.press(Key::A);
    EXPECT_EQ(s.curSelected, 3);
    // The square sits at 220 + 220 * lane, so lane 3 gives 880. Moving on from the last lane
    // returns to 220.
    EXPECT_DOUBLE_EQ(s.selection->x, 880);
    game.press(Key::D);
    EXPECT_EQ(s.curSelected, 0);
    EXPECT_DOUBLE_EQ(s.selection->x, 220);

    // LEFT adds to x and DOWN takes away from y: with SHIFT, -57 becomes -47, and one plain DOWN
    // turns -63 into -64.
    chord({Key::SHIFT, Key::LEFT});
    EXPECT_EQ(pairText(s.config.offsets[0]), "-47,-63");
    EXPECT_DOUBLE_EQ(splash(s, 0).offset->x, 10 - 47) << "drawn 10 px further left";
    game.press(Key::DOWN);
    EXPECT_EQ(pairText(s.config.offsets[0]), "-47,-64");
    EXPECT_EQ(s.offsetsText->get_text(), "[-47,-64]");

    chord({Key::CONTROL, Key::C});
    // Two steps to the right lead from lane 0 to lane 2. Lane 1 is passed on the way and must keep
    // its own pair after the paste.
    game.press(Key::D);
    game.press(Key::D);
    chord({Key::CONTROL, Key::V});
    EXPECT_EQ(pairText(s.config.offsets[2]), "-47,-64");
    EXPECT_DOUBLE_EQ(splash(s, 2).offset->y, 10 - 64);
    EXPECT_EQ(pairText(s.config.offsets[1]), "-57,-63");

    // With no valid animation the lane still moves, the offsets do not.
    s.config.anim = "nothing";
    s.reloadAnims();
    ASSERT_EQ(s.maxAnims, 0);
    game.press(Key::D);
    EXPECT_EQ(s.curSelected, 3);
    game.press(Key::LEFT);
    EXPECT_EQ(pairText(s.config.offsets[3]), "-57,-63");
}

// forceFrame is -1 while the animations run freely. The first Q moves it to frame 0, shown as 1 of
// 4 because the text counts from 1.
TEST_F(SplashEditor, QAndEFreezeEveryLaneOnOneFrameUntilTheAnimationPlaysAgain) {
    NoteSplashDebugState& s = open();
    game.press(Key::SPACE);
    game.press(Key::Q);
    ASSERT_EQ(s.maxFrame, 4);
    EXPECT_EQ(s.forceFrame, 0);
    EXPECT_EQ(s.curFrameText->get_text(), "Force Frame: 1 / 4\n(Press Q/E to change)");
    // Long enough for a running animation to leave frame 0, so finding it there shows that the
    // pause holds.
    game.run(0.5);
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(splash(s, lane).animation()->curAnim->get_curFrame(), 0) << lane;
        EXPECT_TRUE(splash(s, lane).animation()->curAnim->paused) << lane;
    }
    // Six presses are more than the three steps left from frame 0, so the value has to stop at 3
    // and not wrap.
    for (int i = 0; i < 6; ++i)
        game.press(Key::E);
    EXPECT_EQ(s.forceFrame, 3) << "E at the last frame stays there";
    EXPECT_EQ(splash(s, 1).animation()->curAnim->get_curFrame(), 3);

    for (int key : {Key::SPACE, Key::W, Key::S}) {
        // The previous round switched forcing off, so Q forces a frame again before the next key
        // is tried. Replaying or changing the animation must put -1 back.
        game.press(Key::Q);
        game.press(key);
        EXPECT_EQ(s.forceFrame, -1) << *Key::toString(key);
        EXPECT_EQ(s.curFrameText->get_text(), "Force Frame Disabled\n(Press Q/E to change)");
    }
}

TEST_F(SplashEditor, TheRateSteppersKeepMinAtMostMaxAndEveryRateLiesBetween) {
    NoteSplashDebugState& s = open();
    // Six clicks take the minimum from 22 to 28, beyond the old maximum of 26, which therefore
    // follows to 28. Ten clicks down bring the maximum to 18 and pull the minimum along. The last
    // four raise the maximum to 22 and leave the minimum at 18.
    for (int i = 0; i < 6; ++i)
        click(*s.stepperMinFps->button_plus);
    EXPECT_DOUBLE_EQ(s.stepperMinFps->get_value(), 28);
    EXPECT_DOUBLE_EQ(s.stepperMaxFps->get_value(), 28) << "raised with the minimum";
    for (int i = 0; i < 10; ++i)
        click(*s.stepperMaxFps->button_minus);
    EXPECT_DOUBLE_EQ(s.stepperMaxFps->get_value(), 18);
    EXPECT_DOUBLE_EQ(s.stepperMinFps->get_value(), 18) << "lowered with the maximum";
    for (int i = 0; i < 4; ++i)
        click(*s.stepperMaxFps->button_plus);
    EXPECT_EQ(s.config.minFps, 18);
    EXPECT_EQ(s.config.maxFps, 22);

    // A fixed seed makes the drawn rates the same on each run. Twenty rounds over four lanes check
    // 80 of them, with both limits allowed.
    FlxG::random->setInitialSeed(1234);
    for (int round = 0; round < 20; ++round) {
        game.press(Key::SPACE);
        for (int lane = 0; lane < 4; ++lane) {
            const double fps = splash(s, lane).animation()->curAnim->get_frameRate();
            EXPECT_GE(fps, 18);
            EXPECT_LE(fps, 22);
        }
    }
}

TEST_F(SplashEditor, AFocusedFieldTakesTheEditorsKeys) {
    NoteSplashDebugState& s = open();
    chord({Key::CONTROL, Key::C});
    // If the two were equal, a paste that slipped through below would leave no trace.
    game.press(Key::LEFT); // the pair now differs from the copy
    ASSERT_TRUE(s.copiedArray);
    const std::string copied = core::Json::stringify(s.copiedArray->value());
    const std::string offsets = core::Json::stringify(s.config.offsets.value());
    for (auto* field : {s.nameInputText.get(), s.imageInputText.get()}) {
        field->set_hasFocus(true);
        // These are the keys that would change lane, animation, frame or offset, or leave the
        // editor. With a field focused, each should go to the field, so the state and its values
        // must be unchanged afterwards.
        for (int key : {Key::A, Key::D, Key::W, Key::S, Key::Q, Key::E, Key::LEFT, Key::ESCAPE}) {
            game.press(key);
            EXPECT_TRUE(game.stateIs<NoteSplashDebugState>()) << *Key::toString(key);
        }
        chord({Key::CONTROL, Key::V});
        game.press(Key::RIGHT);
        EXPECT_EQ(s.curSelected, 0);
        EXPECT_EQ(s.curAnim, 1);
        EXPECT_EQ(s.forceFrame, -1);
        EXPECT_EQ(core::Json::stringify(s.copiedArray->value()), copied);
        EXPECT_EQ(core::Json::stringify(s.config.offsets.value()), offsets) << "neither pasted nor moved";
        // Two quick ENTERs would save if the editor saw them. The focus is given back before the
        // second, so each press just leaves the field and no save message appears.
        for (int i = 0; i < 2; ++i) {
            field->set_hasFocus(true);
            game.press(Key::ENTER);
            EXPECT_FALSE(field->get_hasFocus());
        }
        EXPECT_FALSE(s.savedText->visible) << "ENTER only left the field";
    }
}

TEST_F(SplashEditor, ItsConfigurationSelectedPairAndCopyAreListsScriptsShare) {
    NoteSplashDebugState& s = open();
    // Wraps the running state as a script value, so properties are fetched by name as a script
    // would fetch them. The lists that come back are shared with the editor and not snapshots.
    const core::Value editor{core::Ref<NoteSplashDebugState>(&s)};
    core::Value selected = core::Reflect::getProperty(editor, "selecArr");
    ASSERT_TRUE(selected.isArray());
    selected.setAt(0, 5);
    EXPECT_EQ(pairText(s.selectedArray(0)), "5,-63") << "the editor reads what the script wrote";
    // The selected pair is the same list as the first entry of offsets. Writing 7 through the
    // configuration therefore shows up in selecArr beside the 5 written earlier.
    core::Reflect::getProperty(editor, "config").get("offsets").at(0).setAt(1, 7);
    EXPECT_EQ(pairText(*s.selecArr), "5,7");
    game.press(Key::LEFT);
    EXPECT_EQ(selected.at(0).toFloat(), 6) << "and the script sees the editor's moves";

    chord({Key::CONTROL, Key::C});
    const core::Value copied = core::Reflect::getProperty(editor, "copiedArray");
    ASSERT_TRUE(copied.isArray());
    EXPECT_EQ(core::Json::stringify(copied), "[6,7]");
    // The change is made after copying and before pasting, so the -1 that arrives on lane 1 shows
    // that the paste reads the shared list at that moment.
    copied.setAt(0, -1);
    chord({Key::D});
    chord({Key::CONTROL, Key::V});
    EXPECT_EQ(pairText(s.selectedArray(1)), "-1,7");
}

TEST_F(SplashEditor, MissingPairsRepeatTheFirstOnesAndAnEmptyListStartsAtZero) {
    // The first line is the prefix, the second the lowest and highest rate, and each further line
    // is one pair. Three variants on four lanes need 12 pairs, so eight are missing here.
    const std::string fourPairs = "pop\n22 26\n1 1\n2 2\n3 3\n4 4";
    addSkin("trio", atlasXml("pop", 3), &fourPairs);
    const std::string noPairs = "pop\n22 26";
    addSkin("bare", atlasXml("pop", 1), &noPairs);
    NoteSplashDebugState& s = open();

    type(*s.imageInputText, "trio");
    ASSERT_EQ(s.maxAnims, 3);
    // Two steps up from variant 1 reach variant 3, by which point the list must have grown to all
    // 12 entries.
    game.press(Key::W);
    game.press(Key::W);
    ASSERT_EQ(s.curAnim, 3);
    ASSERT_EQ(s.config.offsets.size(), 12u);
    for (std::size_t i = 4; i < 12; ++i) {
        const auto p = s.config.offsets[static_cast<int>(i)];
        // The four given pairs have equal halves from 1 to 4. The test accepts any of them as the
        // filler and does not tie a lane to a particular one.
        EXPECT_TRUE(p.at(0) == p.at(1) && p.at(0) >= 1 && p.at(0) <= 4)
            << i << " is a copy of one of the first four";
    }

    // With no pair to repeat, the list is filled with zeros, one for each of the four lanes of the
    // single variant.
    type(*s.imageInputText, "bare");
    EXPECT_EQ(s.offsetsText->get_text(), "[0,0]");
    EXPECT_EQ(s.config.offsets.size(), 4u);
}

TEST_F(SplashEditor, ATextureThatCannotLoadSaysSoForAWhileAndKeepsTheDefault) {
    NoteSplashDebugState& s = open();
    // The three names stand for an unknown skin, a path that climbs out of the folder and an
    // absolute path. The second would lead back to the bundled picture and is refused all the
    // same. Each failure leaves the default texture and its two variants in use.
    for (const std::string name : {"no such skin", "../noteSplashes/noteSplashes", "/etc/passwd"}) {
        type(*s.imageInputText, name);
        EXPECT_EQ(s.missingText->get_text(), "ERROR WHILE LOADING IMAGE:\n" + name);
        EXPECT_TRUE(s.missingText->visible && s.missingTextBG->visible) << name;
        EXPECT_TRUE(menutest::justStarted("cancelMenu")) << name;
        EXPECT_EQ(s.textureName, "noteSplashes");
        EXPECT_EQ(s.texturePath, "noteSplashes/noteSplashes");
        EXPECT_EQ(s.maxAnims, 2);
        game.run(2.6);
        EXPECT_FALSE(s.missingText->visible || s.missingTextBG->visible) << name;
    }
}

TEST_F(SplashEditor, WithoutTheDefaultTextureNoAnimationIsOfferedAndAFailedOneTracesWhy) {
    // The game and its asset tables already exist, but the editor has not been opened, so it meets
    // the missing files when it starts. The log is captured from before that point.
    fs::remove(fs::path(tree.root.path()) / kSplashDir / "noteSplashes.xml");
    fs::remove(fs::path(tree.root.path()) / kSplashDir / "noteSplashes.png");
    core::LogCapture log;
    NoteSplashDebugState& s = open();
    EXPECT_EQ(s.maxAnims, 0);
    EXPECT_EQ(s.curAnimText->get_text(), "INVALID ANIMATION NAME");
    type(*s.imageInputText, "no such skin");
    EXPECT_TRUE(log.contains("ERROR! Could not load the note splash image noteSplashes/no such skin"));
    EXPECT_EQ(s.curAnimText->get_text(), "INVALID ANIMATION NAME");
    // With zero variants there is nothing to step to, so W must leave the warning in place.
    game.press(Key::W);
    EXPECT_EQ(s.curAnimText->get_text(), "INVALID ANIMATION NAME");
}

TEST_F(SplashEditor, TwoQuickEntersSaveAndALoneOneOnlyPrompts) {
    NoteSplashDebugState& s = open();
    const std::string file = kSplashDir + "/noteSplashes.txt";
    const std::string before = read(file);
    // Changes an offset, so that a save, when it comes, is visible as a different file.
    game.press(Key::RIGHT);

    game.press(Key::ENTER);
    EXPECT_EQ(s.savedText->get_text(), "Press ENTER again to save.");
    game.run(0.7);
    EXPECT_FALSE(s.savedText->visible);
    game.press(Key::ENTER);
    EXPECT_EQ(read(file), before) << "0.7 s apart: two prompts";

    // Lets the second prompt run out first, so the next two presses form a pair of their own. They
    // are 0.3 s apart, close enough to save, while the 0.7 s above were too long.
    game.run(0.7);
    game.press(Key::ENTER);
    game.run(0.3);
    game.press(Key::ENTER);
    EXPECT_NE(read(file), before);
    EXPECT_EQ(s.savedText->get_text(), "Saved to: " + file);
    EXPECT_TRUE(menutest::justStarted("confirmMenu"));
    const std::string saved = read(file);

    // Makes a fresh unsaved change. If the third press wrote the file, its text would differ from
    // the saved one.
    game.press(Key::LEFT);
    game.press(Key::ENTER);
    EXPECT_EQ(s.savedText->get_text(), "Press ENTER again to save.") << "a third press starts over";
    EXPECT_EQ(read(file), saved);
    game.run(2.0);
    EXPECT_FALSE(s.savedText->visible);
}

TEST_F(SplashEditor, TheTextHoldsTheShownAnimationsPairsOnly) {
    NoteSplashDebugState& s = open();
    const std::string file = kSplashDir + "/noteSplashes.txt";
    struct Case {
        int pairs;
        bool showSecond;
        std::size_t lines, kept;
    };
    // Two variants on four lanes use 8 pairs, so a list of 11 is cut to 8 and the text has 2 + 8 =
    // 10 lines. A list of 4 is not padded and gives 2 + 4 = 6 lines.
    for (const Case& c : {Case{11, false, 10, 8}, Case{4, false, 6, 4}}) {
        s.config.offsets.assign(std::vector<NoteSplashDebugState::Pair>(static_cast<std::size_t>(c.pairs)));
        for (int i = 0; i < c.pairs; ++i)
            s.config.offsets.set(i, NoteSplashDebugState::Pair{i == 0 ? 10.0 : 1.0, i == 0 ? -3.5 : 2.0});
        ASSERT_TRUE(s.saveFile());
        const std::string text = read(file);
        EXPECT_EQ(core::StringTools::split(text, "\n").size(), c.lines) << c.pairs;
        EXPECT_EQ(s.config.offsets.size(), c.kept) << c.pairs;
        // Whole numbers are written without a decimal part and fractions are kept: 10 and -3.5.
        // With no newline at the end, the number of split parts equals the number of lines.
        EXPECT_TRUE(text.starts_with("note splash\n22 26\n10 -3.5\n1 2\n")) << text;
        EXPECT_FALSE(text.ends_with("\n"));
    }
}

TEST_F(SplashEditor, TheTextGoesBesideThePictureItWasLoadedFrom) {
    backend::Mods::currentModDirectory = "abc";
    const std::string xml = atlasXml("pop", 1);
    const std::string modText = "pop\n1 2";
    addSkin("modded", xml, nullptr, "mods/abc/images/noteSplashes");
    addSkin("based", xml);
    fs::create_directories(tree.root.file("mods/abc/images/noteSplashes"));
    // Puts a text for based in the mod while its picture is in the shared folder. The two places
    // differ, which lets the end of the test tell where a save goes.
    std::ofstream(tree.root.file("mods/abc/images/noteSplashes/based.txt")) << modText;
    addSkin("levelled", xml, nullptr, "assets/week9/images/noteSplashes");
    // Pictures of a week level are looked up through this library, so the file on disk has to be
    // registered under its id as well.
    if (auto library = openfl::utils::Assets::getLibrary("week_assets"))
        library->addAsset("assets/week9/images/noteSplashes/levelled.png",
                          "assets/week9/images/noteSplashes/levelled.png", lime::utils::AssetType::IMAGE);

    // Mod folders whose names hold ".png" or ":" keep them.
    addSkin("odd", xml, nullptr, "mods/my.pngs/images/noteSplashes");
    addSkin("odd", xml, nullptr, "mods/we:ird/images/noteSplashes");

    NoteSplashDebugState& s = open();
    struct Case {
        const char* texture;
        const char* mod;
        const char* level;
        std::string expected;
    };
    for (const Case& c : {Case{"modded", "abc", "", "mods/abc/images/noteSplashes/modded.txt"},
                          Case{"based", "abc", "", kSplashDir + "/based.txt"},
                          Case{"levelled", "abc", "week9", "assets/week9/images/noteSplashes/levelled.txt"},
                          Case{"nowhere", "abc", "", kSplashDir + "/nowhere.txt"},
                          Case{"odd", "my.pngs", "", "mods/my.pngs/images/noteSplashes/odd.txt"},
                          Case{"odd", "we:ird", "", "mods/we:ird/images/noteSplashes/odd.txt"}}) {
        backend::Mods::currentModDirectory = c.mod;
        backend::Paths::setCurrentLevel(c.level);
        // Sets the path without loading anything, so configPath is tested alone against the
        // current mod and level. A texture with no picture, nowhere, falls back to the shared
        // splash folder.
        s.texturePath = std::string("noteSplashes/") + c.texture;
        EXPECT_EQ(s.configPath(), c.expected) << c.texture;
    }
    backend::Paths::setCurrentLevel("");
    // The loop ends with another mod selected, so abc is put back before the skin is loaded for
    // real.
    backend::Mods::currentModDirectory = "abc";

    type(*s.imageInputText, "based");
    ASSERT_TRUE(s.saveFile());
    // The prefix pop can come only from the mod's text, since the shared folder had none for this
    // skin. It is read from there but written beside the picture.
    EXPECT_EQ(read(kSplashDir + "/based.txt").substr(0, 4), "pop\n");
    EXPECT_EQ(read("mods/abc/images/noteSplashes/based.txt"), modText) << "the mod's text is left alone";
}

TEST_F(SplashEditor, AFailedWriteSaysSoAndTheEditorGoesOn) {
    NoteSplashDebugState& s = open();
    // A folder where the text should be: no write can replace it, whoever runs the test.
    const std::string file = kSplashDir + "/noteSplashes.txt";
    // The file has to go first, because a directory cannot be created under a name that is taken.
    fs::remove(tree.root.file(file));
    fs::create_directories(tree.root.file(file));
    game.press(Key::ENTER);
    game.press(Key::ENTER);
    EXPECT_EQ(s.savedText->get_text(), "Could not save to: " + file);
    EXPECT_FALSE(menutest::justStarted("confirmMenu"));
    EXPECT_TRUE(menutest::justStarted("cancelMenu"));
    EXPECT_TRUE(fs::is_directory(tree.root.file(file)));
    // A key that still changes the lane shows that the failed save left the editor usable.
    game.press(Key::D);
    EXPECT_EQ(s.curSelected, 1);
}

TEST_F(SplashEditor, ASavedTextReadsBackAsTheEditorsConfiguration) {
    NoteSplashDebugState& s = open();
    // Moves to the second variant, so the pair changed next is past the first four and the longer
    // list has to survive the round trip.
    game.press(Key::W);
    chord({Key::SHIFT, Key::UP});
    ASSERT_TRUE(s.saveFile());
    // Without this, precacheConfig could answer from memory and the saved text would not be read
    // at all.
    objects::NoteSplash::configs.clear();
    const objects::SplashConfigRecord* read = objects::NoteSplash::precacheConfig(s.texturePath);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->anim, s.config.anim);
    EXPECT_EQ(read->minFps, s.config.minFps);
    EXPECT_EQ(read->maxFps, s.config.maxFps);
    EXPECT_EQ(core::Json::stringify(read->offsets.value()), core::Json::stringify(s.config.offsets.value()));
}

TEST_F(SplashEditor, FromTheEditorsMenuAndBackWithANewOffsetSaved) {
    game.boot<states::editors::MasterEditorMenu>();
    game.run(0.8);
    game.press(Key::UP);
    game.press(Key::ENTER);
    game.run(2.0); // both fades
    auto* s = game.state<NoteSplashDebugState>();
    ASSERT_TRUE(s);
    // A sub-state still open would mean that a fade is running, and the keys below might not reach
    // the editor.
    ASSERT_FALSE(s->subState());
    game.press(Key::RIGHT);
    game.press(Key::ENTER);
    // Short enough for the second ENTER to count as the confirmation of the first.
    game.run(0.2);
    game.press(Key::ENTER);
    objects::NoteSplash::configs.clear();
    const objects::SplashConfigRecord* read =
        objects::NoteSplash::precacheConfig("noteSplashes/noteSplashes");
    ASSERT_TRUE(read);
    // One RIGHT lowers x by 1, from -57 to -58, and y stays as it was in the bundled file.
    EXPECT_EQ(pairText(read->offsets.at(0)), "-58,-63");

    game.press(Key::ESCAPE);
    game.run(2.0);
    // Leaving the editor must restore what the menu expects: its own music playing again and the
    // mouse pointer hidden.
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("jumblyMenu"));
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    EXPECT_FALSE(FlxG::mouse->visible());
}

} // namespace
