#pragma once
#include <array>
#include <vector>

#include "core/Object.hpp"
#include "flixel/input/FlxInput.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"

namespace platform {
struct Event;
}

namespace flixel::input::keyboard {

// FlxG.keys. Key events are recorded the moment they arrive (onKeyDown before any stage
// key listener runs), and update() advances the edges once per frame before the state
// update, so every reader sees the same state for the whole frame.
class FlxKeyboard : public core::Object {
  public:
    FlxKeyboard();

    // Called by the game loop as events arrive. An auto-repeat key-down never counts as
    // just pressed. Codes without a name are ignored.
    void onKeyDown(int code, bool repeat = false);
    void onKeyUp(int code);
    // KeyDown / KeyUp events; anything else is ignored.
    void handleEvent(const platform::Event& e);
    // Once per frame, after that frame's events.
    void update();
    // Everything released, no edges (focus loss, state switch).
    void reset();

    bool checkStatus(int code, FlxInputState state) const;
    bool checkKeyArrayState(const std::vector<int>& keys, FlxInputState state) const;
    // Any list of codes, such as a binding list shared with scripts.
    template <class Codes> bool checkKeyArrayState(const Codes& keys, FlxInputState state) const {
        for (int code : keys)
            if (checkListedKey(code, state)) return true;
        return false;
    }
    bool anyPressed(const std::vector<int>& keys) const {
        return checkKeyArrayState(keys, FlxInputState::PRESSED);
    }
    bool anyJustPressed(const std::vector<int>& keys) const {
        return checkKeyArrayState(keys, FlxInputState::JUST_PRESSED);
    }
    bool anyJustReleased(const std::vector<int>& keys) const {
        return checkKeyArrayState(keys, FlxInputState::JUST_RELEASED);
    }
    // The first key (lowest code) in the state; FlxKey::NONE (-1) when none.
    int firstPressed() const { return firstWithState(FlxInputState::PRESSED); }
    int firstJustPressed() const { return firstWithState(FlxInputState::JUST_PRESSED); }
    int firstJustReleased() const { return firstWithState(FlxInputState::JUST_RELEASED); }
    // Every key held down, lowest code first.
    std::vector<int> getIsDown() const;

    // The raw state of one named key (null for a code without a name).
    const FlxInput* getKey(int code) const;

    bool enabled = true;
    // Kept for scripts that set it; the desktop build has no browser defaults to stop.
    std::vector<int> preventDefaultKeys;

    // The field that takes typing (an input box, a stepper's value field, a page's own digit
    // entry). While one holds it, keys are typed, not commands: the volume keys and the screens'
    // key commands leave them alone. A destroyed holder holds nothing.
    void takeTypingFocus(core::Object* holder);
    // Lets go only when `holder` is the one holding it.
    void releaseTypingFocus(const core::Object* holder);
    bool typing() const;

    core::Ref<FlxKeyList> pressed;
    core::Ref<FlxKeyList> justPressed;
    core::Ref<FlxKeyList> justReleased;
    core::Ref<FlxKeyList> released;

    static constexpr int kMaxCode = 302;

  private:
    bool checkListedKey(int code, FlxInputState state) const;
    int firstWithState(FlxInputState state) const;
    bool anyWithState(FlxInputState state) const;
    friend class FlxKeyList;

    std::array<FlxInput, kMaxCode + 1> keys_{};
    std::array<bool, kMaxCode + 1> named_{};
    core::WeakRef<core::Object> typingFocus_;
};

} // namespace flixel::input::keyboard
