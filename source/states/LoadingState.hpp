#pragma once

#include "backend/MusicBeatState.hpp"

#include "core/Object.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
class FlxState;
} // namespace flixel
namespace lime::app {
template <class T> class Future;
}
namespace lime::utils {
class AssetLibrary;
}

namespace states {

// Hands out named one-shot callbacks and calls the final callback the moment the last of them
// has fired. It only counts; the loading screen gives it one callback per load.
class MultiCallback : public core::Object {
  public:
    using Callback = std::function<void()>;

    explicit MultiCallback(Callback callback, std::optional<std::string> logId = std::nullopt);

    Callback callback;
    // Name the progress is traced under; none keeps the counter silent.
    std::optional<std::string> logId;

    int length() const { return length_; }
    int numRemaining() const { return numRemaining_; }

    // A callback with the id "<length>:<name>". Calling it after its counter is gone does nothing.
    Callback add(const std::string& name = "untitled");
    // Copies: ids in firing order, and the ids still waiting.
    std::vector<std::string> getFired() const { return fired_; }
    std::vector<std::string> getUnfired() const;
    void log(const std::string& message) const;

  private:
    void fire(const std::string& id);

    int length_ = 0;
    int numRemaining_ = 0;
    std::map<std::string, Callback> unfired_;
    std::vector<std::string> fired_;
};

// The loading screen. Its static getNextState is the gate every song start passes: it selects the
// asset folder the last chart asked for and hands the target on. The screen itself (opened only by
// scripts) preloads a song's sounds and week library, shows a picture and a load bar for at least
// a second and a half, then moves on to its target.
class LoadingState : public backend::MusicBeatState {
  public:
    using LibraryFuture = lime::app::Future<core::Ref<lime::utils::AssetLibrary>>;

    // Seconds the screen stays after its fade-in.
    static constexpr double MIN_TIME = 1.0;

    LoadingState(core::Ref<flixel::FlxState> target, bool stopMusic, std::optional<std::string> directory);
    ~LoadingState() override;

    core::Ref<flixel::FlxState> target;
    bool stopMusic = false;
    std::optional<std::string> directory;
    core::Ref<MultiCallback> callbacks;
    double targetShit = 0;
    core::Ref<flixel::FlxSprite> zibbit;
    core::Ref<flixel::FlxSprite> loadBar;

    void create() override;
    void update(float elapsed) override;
    void destroy() override;

    // Each counts at most one load: none when the sound is cached or the library loaded.
    void checkLoadSong(const std::string& path);
    void checkLibrary(const std::string& library);
    void onLoad();

    static core::Ref<flixel::FlxState> getNextState(const core::Ref<flixel::FlxState>& target,
                                                    bool stopMusic = false);
    static void loadAndSwitchState(const core::Ref<flixel::FlxState>& target, bool stopMusic = false);

    // Asset ids of the current chart's instrumental and voices in the "songs" library.
    static std::string getSongPath();
    static std::string getVocalPath();
    // The "songs" library, loaded from its manifest when it is not registered yet.
    static core::Ref<LibraryFuture> initSongsManifest();

  private:
    void onSongsReady();
};

} // namespace states
