#include "support/Reset.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/tweens/FlxTweenManager.hpp"
#include "flixel/util/FlxTimer.hpp"
#include "flixel/util/FlxTimerManager.hpp"

#include "platform/App.hpp"

#include <vector>

namespace test {

namespace {
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void onReset(std::function<void()> hook) {
    if (hook) hooks().push_back(std::move(hook));
}

void resetAll() {
    using namespace flixel;
    platform::setHeadless(true);
    FlxG::reset();
    FlxCamera::defaultZoom = 1.0;
    addons::transition::FlxTransitionableState::skipNextTransIn = false;
    addons::transition::FlxTransitionableState::skipNextTransOut = false;
    addons::transition::FlxTransitionableState::defaultTransIn = {};
    addons::transition::FlxTransitionableState::defaultTransOut = {};
    tweens::FlxTween::globalManager->clearAll();
    util::FlxTimer::globalManager->clear();
    system::frontEnds::BitmapFrontEnd::instance().reset();
    system::ContentRoot::reset();
    auto& stage = openfl::display::Stage::current();
    stage.removeChildren();
    stage.removeAllListeners();
    stage.resize(1280, 720);
    sound::FlxSound::setMixer(nullptr);
    for (auto& hook : hooks()) hook();
}

} // namespace test
