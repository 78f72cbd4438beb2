/*
 * Shows a notice and waits for one key press, then fades the text out and moves on to the main
 * menu. create builds the text, update reads the controls until leftState is set, and the end of
 * the fade makes the switch. leftState is static, so it outlasts the state object.
 */
#include "states/OutdatedState.hpp"

#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "states/FlashingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/TitleState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"

#include "core/Reflect.hpp"

namespace states {

bool OutdatedState::leftState = false;

OutdatedState::OutdatedState(core::Value transIn, core::Value transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {}
OutdatedState::~OutdatedState() = default;

std::string OutdatedState::noticeText() {
    return "Sup bro, looks like you're running an   \n\n\t\t\toutdated version of Quarv Engine (" +
           MainMenuState::quarvEngineVersion + "),\n\n\t\t\tplease update to " + TitleState::updateVersion +
           "!\n\n\t\t\tPress ESCAPE to proceed anyway.\n\n\t\t\t\n\n\t\t\tThank you for using the Engine!";
}

void OutdatedState::create() {
    MusicBeatState::create();
    warnText = FlashingState::addNotice(*this, noticeText());
}

void OutdatedState::update(float elapsed) {
    backend::Controls* controls = get_controls();
    // leftState closes this block after the first accepted key, so the fade cannot start twice and
    // the page cannot open again. Without controls the notice simply stays up.
    if (!leftState && controls) {
        if (controls->ACCEPT()) {
            leftState = true;
            backend::CoolUtil::browserLoad(kReleasePage);
        } else if (controls->BACK()) {
            leftState = true;
        }
        // Reached as true only in the frame of the key press, since the outer test needed it
        // false.
        if (leftState) {
            if (auto buffer = backend::Paths::sound("cancelMenu")) flixel::FlxG::sound->play(buffer);
            flixel::tweens::TweenOptions options;
            // The menu replaces this state when the one-second fade completes, not at the key
            // press.
            options.onComplete = [](flixel::tweens::FlxTween&) {
                MusicBeatState::switchState(core::make<MainMenuState>());
            };
            flixel::tweens::FlxTween::tween(core::Value(warnText), core::Value::object({{"alpha", 0}}), 1,
                                            options);
        }
    }
    MusicBeatState::update(elapsed);
}

void OutdatedState::resetForTests() {
    leftState = false;
}

} // namespace states

using states::OutdatedState;

REFLECT(OutdatedState, "states.OutdatedState", backend::MusicBeatState)
    .ctor<>()
    .staticField("leftState", &OutdatedState::leftState)
    .field("warnText", &OutdatedState::warnText);
