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
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimerManager.hpp"

#include "support/TempDir.hpp"

#include "platform/App.hpp"

#include <memory>
#include <vector>

namespace test {

namespace {
// Saves of a test run go to a fresh folder, never to the user's own saves; a restart keeps
// the folder it had.
void freshSaveRoot(bool keep) {
    static std::unique_ptr<TempDir> dir;
    const std::string root = flixel::util::FlxSave::root();
    flixel::util::FlxSave::mainSave()->close();
    if (keep) {
        flixel::util::FlxSave::setRoot(root);
        return;
    }
    dir = std::make_unique<TempDir>();
    flixel::util::FlxSave::setRoot(dir->path());
}

std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void onReset(std::function<void()> hook) {
    if (hook) hooks().push_back(std::move(hook));
}

void resetAll(bool keepSaves) {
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
    freshSaveRoot(keepSaves);
    auto& stage = openfl::display::Stage::current();
    stage.removeChildren();
    stage.removeAllListeners();
    stage.resize(1280, 720);
    sound::FlxSound::setMixer(nullptr);
    for (auto& hook : hooks()) hook();
}

} // namespace test
