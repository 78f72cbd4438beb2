#pragma once

// A small test screen with the menu font, the check box, the menu sounds and one health icon,
// on which the small menus are opened as they are over the song menus.

#include "objects/SpriteFontFixture.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/FlxSubState.hpp"

#include <string>

namespace substatetest {

// The menu actions, pressed on the keyboard or on a virtual pad.
enum class Action { Up, Down, Left, Right, Accept, Back, Reset };

class SubstateTest : public spritefont::SpriteFontTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the substate over the test screen and runs the frame that creates and first
    // updates it.
    template <class S> S& open(core::Ref<S> sub) {
        flixel::FlxG::state()->openSubState(sub);
        game.step();
        return *sub;
    }
    bool isOpen(const flixel::FlxSubState& sub) const { return flixel::FlxG::state()->subState() == &sub; }

    // Sounds of this key started so far (menu sounds are long enough to be still playing).
    static int played(const std::string& key);

    // From now on the actions go to a virtual pad instead of the keyboard.
    void usePad();
    // Down, one frame, up with the next frame.
    void press(Action action);
    void hold(Action action);
    void release(Action action);

  private:
    int key(Action action) const;
    int button(Action action) const;
    int pad_ = -1;
};

} // namespace substatetest
