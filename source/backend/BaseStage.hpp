#pragma once

#include "backend/Countdown.hpp"

#include "core/Value.hpp"
#include "flixel/FlxBasic.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flixel {
class FlxCamera;
class FlxObject;
class FlxSprite;
class FlxSubState;
namespace group {
class FlxSpriteGroup;
}
} // namespace flixel

namespace objects {
class Character;
}

namespace states {
struct ChartEventRecord;
}

namespace backend {

class MusicBeatState;

// A stage written in code: it joins the current beat-driven screen, puts its scenery into the
// screen's display list and gets the screen's hooks. The play state's characters, groups,
// cameras and flags are read by name from the owning screen, so the same stage also serves
// screens that have only some of them (a missing member reads as null, a write to it is dropped).
class BaseStage : public flixel::FlxBasic {
  public:
    BaseStage();
    ~BaseStage() override;

    // Makes a stage object, registers it with the current screen and runs its create hook;
    // without a current screen it warns "Invalid state for the stage added!" and is destroyed.
    template <class T, class... A> static core::Ref<T> add(A&&... args) {
        core::Ref<T> stage = core::make<T>(std::forward<A>(args)...);
        if (stage->attach()) stage->create();
        return stage;
    }

    bool attached() const { return attached_; }

    // ---- owner
    MusicBeatState* get_game() const;
    MusicBeatState* set_game(MusicBeatState* state);
    bool onPlayState = false;

    int curBeat = 0;
    double curDecBeat = 0;
    int curStep = 0;
    double curDecStep = 0;
    int curSection = 0;

    // ---- hooks
    virtual void create() {}
    // The event's name, its values as written and as numbers (none when not a number), its time.
    virtual void eventCalled(const std::string& /*eventName*/, const std::string& /*value1*/,
                             const std::string& /*value2*/, std::optional<double> /*flValue1*/,
                             std::optional<double> /*flValue2*/, double /*strumTime*/) {}
    // Once per event name while the chart loads, for the first event of that name.
    virtual void eventPushed(states::ChartEventRecord& /*event*/) {}
    virtual void createPost() {}
    virtual void countdownTick(Countdown /*count*/, int /*num*/) {}
    virtual void stepHit() {}
    virtual void beatHit() {}
    virtual void sectionHit() {}
    virtual void openSubState(flixel::FlxSubState* /*subState*/) {}
    virtual void closeSubState() {}
    // For every event entry while the chart loads.
    virtual void eventPushedUnique(states::ChartEventRecord& /*event*/) {}

    // ---- the owner's members, by name
    bool get_paused() const;
    std::string get_songName() const;
    static bool get_isStoryMode();
    static bool get_seenCutscene();
    bool get_inCutscene() const;
    bool set_inCutscene(bool value);
    bool get_canPause() const;
    bool set_canPause(bool value);
    core::Ref<objects::Character> get_boyfriend() const;
    core::Ref<objects::Character> get_dad() const;
    core::Ref<objects::Character> get_gf() const;
    core::Ref<flixel::group::FlxSpriteGroup> get_boyfriendGroup() const;
    core::Ref<flixel::group::FlxSpriteGroup> get_dadGroup() const;
    core::Ref<flixel::group::FlxSpriteGroup> get_gfGroup() const;
    core::Ref<flixel::FlxCamera> get_camGame() const;
    core::Ref<flixel::FlxCamera> get_camHUD() const;
    core::Ref<flixel::FlxCamera> get_camOther() const;
    double get_defaultCamZoom() const;
    // Writes the owner's zoom and gives back what the owner then holds.
    double set_defaultCamZoom(double value);
    core::Ref<flixel::FlxObject> get_camFollow() const;

    // The owner's member of that name; null when there is no owner or no such member.
    core::Value gameMember(std::string_view name) const;
    // Writes it when the owner has a writable member of that name; otherwise nothing happens.
    void setGameMember(std::string_view name, const core::Value& value);

    // ---- the owner's display list
    void add(const core::Ref<flixel::FlxBasic>& object);
    void remove(const core::Ref<flixel::FlxBasic>& object);
    void insert(int position, const core::Ref<flixel::FlxBasic>& object);
    void addBehindGF(const core::Ref<flixel::FlxBasic>& object);
    void addBehindBF(const core::Ref<flixel::FlxBasic>& object);
    void addBehindDad(const core::Ref<flixel::FlxBasic>& object);

    // ---- level set-up
    // Names the chart's third character when it has none.
    static void setDefaultGF(const std::string& name);
    void setStartCallback(std::function<void()> callback);
    void setEndCallback(std::function<void()> callback);
    void precacheImage(const std::string& key);
    void precacheSound(const std::string& key);
    void precacheMusic(const std::string& key);
    // Loads the asset now (kind "image", "sound" or "music"; others load nothing) and, on the
    // play state, records it in its precache list.
    void precache(const std::string& key, const std::string& type);

    // ---- the play state's flow (nothing happens elsewhere)
    bool startCountdown();
    bool endSong();
    void moveCamera(bool isDad);
    void moveCameraSection();

  private:
    bool attach();
    void addBehind(std::string_view groupName, const core::Ref<flixel::FlxBasic>& object);
    bool attached_ = false;
    core::WeakRef<MusicBeatState> game_;
};

} // namespace backend
