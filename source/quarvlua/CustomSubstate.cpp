/*
 * Lets scripts open a bare substate over the song, put objects in it and close it. Its create,
 * update and destroy wrap the base class's work in hooks sent to the play state's scripts. The
 * constructor sets the shared name and the newest pointer, while the instance pointer is set only
 * in create, so inserting and closing work only from then on. Neither pointer owns the substate,
 * so both must be cleared when it ends.
 */
#include "quarvlua/CustomSubstate.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "lua/Lua_helper.hpp"

namespace quarvlua {

using states::PlayState;

std::string CustomSubstate::name = "unnamed";
CustomSubstate* CustomSubstate::instance = nullptr;
CustomSubstate* CustomSubstate::newest_ = nullptr;

namespace {
// Must match the first value of the shared name, since destroy and the test reset go back to it.
const std::string unnamed = "unnamed";
}

CustomSubstate::CustomSubstate(const std::string& substateName) : ownName_(substateName) {
    name = substateName;
    newest_ = this;
    // The last camera in the list is drawn over the others, so the layer appears on top; with no
    // cameras the default is kept.
    if (flixel::FlxG::cameras && !flixel::FlxG::cameras->list.empty())
        setCameras({flixel::FlxG::cameras->list.back()});
}

// Covers a substate freed without destroy. The comparisons keep a dying older substate from
// clearing pointers that already name a newer one.
CustomSubstate::~CustomSubstate() {
    if (instance == this) instance = nullptr;
    if (newest_ == this) newest_ = nullptr;
}

void CustomSubstate::hook(const char* hookName, double elapsed) {
    PlayState* ps = PlayState::instance;
    if (!ps) return;
    // A negative elapsed means the hook has no time argument, so the create and destroy hooks get
    // only the name. An elapsed of 0 is still passed on.
    if (elapsed < 0) {
        const core::Value args[] = {core::Value(ownName_)};
        ps->callOnScripts(hookName, args);
    } else {
        const core::Value args[] = {core::Value(ownName_), core::Value(elapsed)};
        ps->callOnScripts(hookName, args);
    }
}

void CustomSubstate::create() {
    // Set before the first hook, so a script can already insert objects from
    // onCustomSubstateCreate.
    instance = this;
    hook("onCustomSubstateCreate");
    MusicBeatSubstate::create();
    hook("onCustomSubstateCreatePost");
}

void CustomSubstate::update(float elapsed) {
    hook("onCustomSubstateUpdate", elapsed);
    MusicBeatSubstate::update(elapsed);
    hook("onCustomSubstateUpdatePost", elapsed);
}

void CustomSubstate::destroy() {
    // A repeated destroy goes straight to the base class, so scripts hear the destroy hook once.
    if (destroyed_) {
        MusicBeatSubstate::destroy();
        return;
    }
    // Set before the hook, so a destroy caused by a script inside it does not send the hook again.
    destroyed_ = true;
    // Sent before anything is cleared, so scripts can still reach the instance and its members.
    hook("onCustomSubstateDestroy");
    if (instance == this) instance = nullptr;
    // Only the newest substate's end clears the shared name: an older one being replaced leaves
    // the name of the one that replaces it.
    if (newest_ == this) {
        newest_ = nullptr;
        name = unnamed;
        if (PlayState* ps = PlayState::instance) {
            // HScript variables would otherwise go on naming the substate that has ended.
            ps->setOnHScript("customSubstate", core::Value());
            ps->setOnHScript("customSubstateName", core::Value(unnamed));
        }
    }
    MusicBeatSubstate::destroy();
}

// Resets only the statics; a substate that is still open is not destroyed.
void CustomSubstate::resetForTests() {
    name = unnamed;
    instance = nullptr;
    newest_ = nullptr;
}

void CustomSubstate::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    using core::Args;
    using core::Value;
    using llua::argAt;
    llua::State& state = *funk.lua;

    llua::Lua_helper::add_callback(state, "openCustomSubstate", [](Args a) -> Value {
        PlayState* ps = PlayState::instance;
        // Opening without a play state is an error, whereas closing and inserting return false
        // when there is no instance.
        if (!ps) throw core::Error(core::Error::NullObjectReference);
        const std::string substateName = argAt(a, 0).isNull() ? std::string() : argAt(a, 0).toString();
        // With the pause argument the song stops updating but is still drawn beneath the layer.
        // Vocals are paused only when there is music to pause.
        if (argAt(a, 1).truthy()) {
            if (flixel::FlxG::camera) flixel::FlxG::camera->followLerp = 0;
            ps->persistentUpdate = false;
            ps->persistentDraw = true;
            ps->paused = true;
            if (flixel::FlxG::sound && flixel::FlxG::sound->music) {
                flixel::FlxG::sound->music->pause();
                if (ps->vocals) ps->vocals->pause();
            }
        }
        // The constructor makes this one the newest before it is opened, so the end of an older
        // substate cannot reset the shared name or the HScript variables set below.
        auto substate = core::make<CustomSubstate>(substateName);
        ps->openSubState(substate);
        ps->setOnHScript("customSubstate", Value(substate));
        ps->setOnHScript("customSubstateName", Value(substateName));
        return {};
    });
    llua::Lua_helper::add_callback(state, "closeCustomSubstate", [](Args) -> Value {
        if (!instance) return false;
        if (PlayState* ps = PlayState::instance) ps->closeSubState();
        // Cleared at once, so a second close returns false even if the substate itself has yet to
        // be destroyed.
        instance = nullptr;
        return true;
    });
    llua::Lua_helper::add_callback(state, "insertToCustomSubstate", [](Args a) -> Value {
        if (!instance) return false;
        PlayState* ps = PlayState::instance;
        if (!ps) return false;
        const std::string tag = argAt(a, 0).isNull() ? std::string() : argAt(a, 0).toString();
        core::Ref<flixel::FlxObject> object;
        // Script variables win over script sprites with the same tag; a null variable falls
        // through to the sprites.
        if (const Value* entry = ps->variables.asMap().findText(tag); entry && !entry->isNull())
            object = core::Convert<core::Ref<flixel::FlxObject>>::from(*entry);
        else if (const Value* sprite = ps->modchartSprites.asMap().findText(tag))
            object = sprite->instance<flixel::FlxObject>();
        if (!object) return false;
        // An absent or negative position appends the object in front of the others, while 0 puts
        // it behind them.
        const int position = argAt(a, 1).isNull() ? -1 : argAt(a, 1).toInt();
        if (position < 0)
            instance->add(object);
        else
            instance->insert(position, object);
        return true;
    });
}

} // namespace quarvlua

using quarvlua::CustomSubstate;

// The instance has only a getter, which wraps the raw pointer in a Ref for scripts.
REFLECT(CustomSubstate, "quarvlua.CustomSubstate", backend::MusicBeatSubstate)
    .ctor<std::string>(0)
    .staticField("name", &CustomSubstate::name)
    .staticProperty("instance",
                    [] { return core::Value(core::Ref<CustomSubstate>(CustomSubstate::instance)); })
    .staticMethod("implement", [](const core::Ref<quarvlua::MarvikLua>& funk) {
        if (funk) CustomSubstate::implement(*funk);
    });
