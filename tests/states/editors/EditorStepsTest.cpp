/*
 * Runs the key guard and the exit that editors share inside a small screen with two text inputs.
 * Each frame the screen asks the guard whether typing blocks its keys, stores the answer in a list
 * and looks at ESCAPE only when the answer is no. The tests give an input focus, press keys and
 * read the newest answer, together with the global volume keys and the state that is open
 * afterwards.
 */
#include "states/editors/EditorSteps.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "states/TitleState.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using flixel::FlxG;
using flixel::addons::ui::FlxUIInputText;
using states::editors::EditorSteps;
namespace Key = flixel::input::keyboard::FlxKey;

// An editor's frame in miniature: two input texts guard its keys; ESCAPE leaves.
class TypingScreen : public backend::MusicBeatState {
  public:
    EditorSteps::InputList blockPressWhileTypingOn;
    EditorSteps::EnterHandler onEnter;
    std::vector<bool> blocked;

    void create() override {
        for (int i = 0; i < 2; ++i) {
            auto input = core::make<FlxUIInputText>(10, 10 + 30 * i, 100);
            add(input);
            blockPressWhileTypingOn.push_back(input);
        }
        backend::MusicBeatState::create();
    }
    void update(float elapsed) override {
        // The answer is taken before the base update and stored once per frame, so blocked.back()
        // after a step tells what that frame decided.
        blocked.push_back(EditorSteps::typingBlocksKeys(blockPressWhileTypingOn, onEnter));
        if (!blocked.back() && FlxG::keys->justPressed->check(Key::ESCAPE)) EditorSteps::leaveToEditorsMenu();
        backend::MusicBeatState::update(elapsed);
    }
};

class EditorFrameSteps : public ::testing::Test {
  protected:
    TypingScreen& boot() {
        auto& screen = game.boot<TypingScreen>();
        game.run(0.8);
        return screen;
    }
    // Compares against the title screen's list, so it tells restored keys from emptied ones only
    // while that list has entries.
    bool volumeKeysOn() const { return FlxG::sound->volumeUpKeys == states::TitleState::volumeUpKeys; }

    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
};

TEST_F(EditorFrameSteps, AFocusedInputHoldsTheEditorsKeysAndTheVolumeKeysUntilEnter) {
    // With an empty list volumeKeysOn() would be true even with the volume keys off, and the
    // checks below would prove nothing.
    ASSERT_FALSE(states::TitleState::volumeUpKeys.empty());
    TypingScreen& screen = boot();
    EXPECT_FALSE(screen.blocked.back());
    EXPECT_TRUE(volumeKeysOn());

    screen.blockPressWhileTypingOn[1]->set_hasFocus(true);
    game.press(Key::ESCAPE);
    EXPECT_TRUE(screen.blocked.back());
    EXPECT_TRUE(FlxG::sound->volumeUpKeys.empty() && FlxG::sound->muteKeys.empty());
    game.run(1.0);
    EXPECT_TRUE(game.stateIs<TypingScreen>()) << "ESCAPE went to the text, not the editor";

    game.press(Key::ENTER);
    EXPECT_FALSE(screen.blockPressWhileTypingOn[1]->get_hasFocus());
    // One more frame is needed: the last stored answer belongs to the ENTER press, and only a new
    // one is sure to be made with the focus already gone.
    game.step();
    EXPECT_FALSE(screen.blocked.back());
    EXPECT_TRUE(volumeKeysOn());
}

TEST_F(EditorFrameSteps, AnEditorMayTakeEnterForItself) {
    TypingScreen& screen = boot();
    std::vector<FlxUIInputText*> entered;
    // With a handler set, ENTER is handed over instead of ending the typing: the handler gets the
    // focused input exactly once and the focus stays where it was.
    screen.onEnter = [&](FlxUIInputText& input) { entered.push_back(&input); };
    screen.blockPressWhileTypingOn[0]->set_hasFocus(true);
    game.press(Key::ENTER);
    EXPECT_EQ(entered, (std::vector<FlxUIInputText*>{screen.blockPressWhileTypingOn[0].get()}));
    EXPECT_TRUE(screen.blockPressWhileTypingOn[0]->get_hasFocus());
}

TEST_F(EditorFrameSteps, LeavingOpensANewEditorsMenuWithTheMenuMusicLooping) {
    boot();
    // Starts at volume 0, so finding 1 at the end shows that leaving the screen set the menu music
    // anew.
    FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 0);
    game.press(Key::ESCAPE);
    game.run(1.0);
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 1);
    EXPECT_TRUE(FlxG::sound->music->get_looped());
}

} // namespace
