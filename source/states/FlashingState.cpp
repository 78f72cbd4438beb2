/*
 * Shows a full-screen warning once per run and turns the player's answer into a setting. create
 * puts up the text through addNotice, then update waits for one key. Both answers end at
 * TitleState, but only accept writes the preferences. The static leftState blocks a second answer
 * and outlives the screen.
 */
#include "states/FlashingState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "states/TitleState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/effects/FlxFlicker.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/Reflect.hpp"

namespace states {

using flixel::FlxG;
using flixel::util::FlxColor;

bool FlashingState::leftState = false;

namespace {

// A key for which Paths returns no sound is skipped, so the answer still goes through in silence.
void playSound(const char* key) {
    if (auto buffer = backend::Paths::sound(key)) FlxG::sound->play(buffer);
}

} // namespace

core::Ref<flixel::text::FlxText> FlashingState::addNotice(flixel::FlxState& screen, const std::string& text) {
    auto black = core::make<flixel::FlxSprite>();
    black->makeGraphic(FlxG::width, FlxG::height, FlxColor(0xFF000000u));
    screen.add(black);

    auto warn = core::make<flixel::text::FlxText>(0, 0, FlxG::width, text, 32);
    warn->setFormat("VCR OSD Mono", 32, FlxColor::WHITE, flixel::text::FlxTextAlign::CENTER);
    warn->updateHitbox();
    // Centring comes after the text, format and hitbox are set, because the height depends on all
    // three: text 300 high on a 720 screen lands at y 210.
    warn->set_y((FlxG::height - warn->height) * 0.5);
    screen.add(warn);
    return warn;
}

FlashingState::FlashingState(core::Value transIn, core::Value transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {}
FlashingState::~FlashingState() = default;

void FlashingState::create() {
    MusicBeatState::create();
    warnText = addNotice(*this, kWarning);
}

void FlashingState::update(float elapsed) {
    backend::Controls* controls = get_controls();
    // Both exits take a second or more, and update keeps running meanwhile; without this test
    // another press would start a second switch.
    if (!leftState && controls) {
        const bool back = controls->BACK();
        const bool accept = controls->ACCEPT();
        if (back || accept) {
            leftState = true;
            flixel::addons::ui::FlxUIState::skipNextTransIn = true;
            flixel::addons::ui::FlxUIState::skipNextTransOut = true;
            auto toTitle = [] { MusicBeatState::switchState(core::make<TitleState>()); };
            // Back is tested first, so pressing both keys in one frame leaves the setting alone.
            if (back) {
                playSound("cancelMenu");
                flixel::tweens::TweenOptions options;
                options.onComplete = [toTitle](flixel::tweens::FlxTween&) { toTitle(); };
                flixel::tweens::FlxTween::tween(core::Value(warnText), core::Value::object({{"alpha", 0}}), 1,
                                                options);
            } else {
                backend::ClientPrefs::data->flashing = false;
                backend::ClientPrefs::saveSettings();
                playSound("confirmMenu");
                // The title follows about 1.5 seconds after accept: one second of flicker, then
                // the half-second wait.
                flixel::effects::FlxFlicker::flicker(
                    warnText.get(), 1, 0.1, false, true,
                    [toTitle](flixel::effects::FlxFlicker&) { flixel::util::FlxTimer::wait(0.5, toTitle); });
            }
        }
    }
    MusicBeatState::update(elapsed);
}

void FlashingState::resetForTests() {
    leftState = false;
}

} // namespace states

using states::FlashingState;

REFLECT(FlashingState, "states.FlashingState", backend::MusicBeatState)
    .ctor<>()
    .staticField("leftState", &FlashingState::leftState)
    .field("warnText", &FlashingState::warnText);
