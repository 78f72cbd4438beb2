#pragma once

#include "backend/MusicBeatState.hpp"

#include <string>

namespace flixel::text {
class FlxText;
}

namespace states {

// The first start's warning about flashing lights: accept turns them off and saves that, back
// leaves them as they are; both return to the title screen.
class FlashingState : public backend::MusicBeatState {
  public:
    // The player has left the warning in this run, so the title screen does not open it again.
    static bool leftState;

    static constexpr const char* kWarning =
        "Hey, watch out!\n\n\t\t\tThis Mod contains some flashing lights!\n\n\t\t\tPress ENTER to disable "
        "them now "
        "or go to Options Menu.\n\n\t\t\tPress ESCAPE to ignore this message.\n\n\t\t\tYou've been warned!";

    explicit FlashingState(core::Value transIn = {}, core::Value transOut = {});
    ~FlashingState() override;

    void create() override;
    void update(float elapsed) override;

    core::Ref<flixel::text::FlxText> warnText;

    // A black backdrop and the text centred on it in white, as the start-up notices show it.
    static core::Ref<flixel::text::FlxText> addNotice(flixel::FlxState& screen, const std::string& text);

    static void resetForTests();
};

} // namespace states
