// Our side of the sprite scene: a real window, the framework's sprites and cameras, the
// normal frame (update, draw, present). Prints "ours N ms_per_frame draw_calls".
// With --null it runs the same frames on the null renderer (no window, no GL) and
// prints "ours-null N cpu_ms_per_frame draw_calls": our own share of the frame, the
// framework's update and quad building, measured as the process's CPU time.
#include "Scene.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr double kDegrees = 57.29577951308232;

class SceneState : public flixel::FlxState {
  public:
    explicit SceneState(int count) : count_(count) {}

    void create() override {
        flixel::FlxState::create();
        auto bitmap = core::make<openfl::display::BitmapData>(peers::kAtlasSize, peers::kAtlasSize, true, 0);
        for (int cy = 0; cy < peers::kCells; ++cy)
            for (int cx = 0; cx < peers::kCells; ++cx)
                bitmap->fillRect(cx * peers::kCell + 2, cy * peers::kCell + 2, peers::kCell - 4,
                                 peers::kCell - 4, peers::cellColor(cx, cy));
        auto graphic = flixel::graphics::FlxGraphic::fromBitmapData(bitmap, false, "peer-atlas");
        for (int i = 0; i < count_; ++i) {
            auto s = core::make<flixel::FlxSprite>();
            s->loadGraphic(graphic, true, peers::kCell, peers::kCell);
            s->animation()->set_frameIndex(i % (peers::kCells * peers::kCells));
            s->scale->set(peers::kScale, peers::kScale);
            s->updateHitbox();
            s->active = false; // no animation to advance: the scene moves them itself
            motions_.push_back(peers::motionOf(i));
            sprites_.push_back(s.get());
            add(s);
        }
    }

    void update(float elapsed) override {
        flixel::FlxState::update(elapsed);
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            double x, y, a;
            peers::place(motions_[i], frame_, x, y, a);
            sprites_[i]->x = x;
            sprites_[i]->y = y;
            sprites_[i]->set_angle(a * kDegrees);
        }
        ++frame_;
    }

  private:
    int count_;
    int frame_ = 0;
    std::vector<peers::Motion> motions_;
    std::vector<flixel::FlxSprite*> sprites_;
};

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    int count = 5000;
    bool null = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--null") == 0)
            null = true;
        else
            count = std::atoi(argv[i]);
    }
    platform::AppConfig config;
    config.window.width = 1280;
    config.window.height = 720;
    config.window.vsync = false;
    config.audio = false;
    config.headless = null ? 1 : 0;
    std::string why;
    auto app = platform::App::create(config, &why);
    if (!app) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return 1;
    }
    auto game = core::make<flixel::FlxGame>(
        std::move(app), 1280, 720,
        [count] { return core::Ref<flixel::FlxState>(core::make<SceneState>(count)); }, 1000, 1000, true,
        false);
    // Draw calls are counted either way; keeping no records keeps the null frame at its own cost.
    if (null) static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    for (int i = 0; i < peers::kWarmup; ++i)
        game->step(1.0 / 60.0);
    auto start = std::chrono::steady_clock::now();
    double cpuStart = cpuMs();
    int calls = 0;
    for (int i = 0; i < peers::kMeasured; ++i) {
        game->renderer().resetStats();
        game->step(1.0 / 60.0);
        calls = game->renderer().drawCalls();
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (null)
        std::printf("ours-null %d %.3f %d\n", count, (cpuMs() - cpuStart) / peers::kMeasured, calls);
    else
        std::printf("ours %d %.3f %d\n", count, ms / peers::kMeasured, calls);
    game->destroy();
    return 0;
}
