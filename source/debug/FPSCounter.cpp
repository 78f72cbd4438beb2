#include "debug/FPSCounter.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxStringUtil.hpp"

#include "core/Reflect.hpp"
#include "platform/App.hpp"
#include "platform/graphics/Renderer.hpp"
#include "platform/system/MemoryInfo.hpp"
#include "platform/time/Clock.hpp"

#include <algorithm>

namespace debug {

FPSCounter::FPSCounter(double px, double py, std::uint32_t color)
    : textColor(0xFF000000u | color), label_(core::make<flixel::text::FlxText>(0, 0, 0, "FPS: ", 14)) {
    x = px;
    y = py;
    label_->set_font("_sans");
    label_->set_color(flixel::util::FlxColor(textColor));
    updateText = [this] { defaultUpdateText(); };
}

FPSCounter::~FPSCounter() = default;

double FPSCounter::get_memoryMegas() const {
    if (memory) return static_cast<double>(memory->residentBytes());
    if (platform::App* app = platform::App::current()) return static_cast<double>(app->memory().residentBytes());
    static platform::ProcMemoryInfo proc;
    return static_cast<double>(proc.residentBytes());
}

void FPSCounter::__enterFrame(double deltaMs) {
    DisplayObject::__enterFrame(deltaMs);
    if (deltaTimeout > 1000) {
        deltaTimeout = 0;
        return;
    }
    const double now = std::max(0.0, platform::currentClock().nowMs());
    times.push_back(now);
    while (!times.empty() && times.front() < now - 1000) times.pop_front();
    currentFPS = std::min(static_cast<int>(times.size()), flixel::FlxG::updateFramerate());
    if (updateText) {
        auto update = updateText;
        update();
    }
    deltaTimeout += deltaMs;
}

void FPSCounter::defaultUpdateText() {
    text = "FPS: " + std::to_string(currentFPS) + "\nMemory: " + flixel::util::FlxStringUtil::formatBytes(get_memoryMegas());
    textColor = 0xFFFFFFFFu;
    if (flixel::FlxG::drawFramerate() * 0.5 > currentFPS) textColor = 0xFFFF0000u;
}

double FPSCounter::textWidth() const {
    label_->set_text(text);
    return label_->width;
}

double FPSCounter::textHeight() const {
    label_->set_text(text);
    return label_->height;
}

void FPSCounter::renderSelf(platform::Renderer& renderer, const Transform& transform) {
    if (!label_) return;
    if (label_->get_text() != text) label_->set_text(text);
    if (label_->get_color().argb() != (textColor | 0xFF000000u))
        label_->set_color(flixel::util::FlxColor(textColor | 0xFF000000u));
    label_->regenGraphic();
    auto graphic = label_->get_graphic();
    const platform::Texture* texture = graphic ? graphic->texture() : nullptr;
    if (!texture || label_->frameWidth <= 0 || label_->frameHeight <= 0) return;
    const double w = label_->frameWidth, h = label_->frameHeight;
    platform::QuadVertex v[4];
    transform.apply(0, 0, v[0].x, v[0].y);
    transform.apply(w, 0, v[1].x, v[1].y);
    transform.apply(w, h, v[2].x, v[2].y);
    transform.apply(0, h, v[3].x, v[3].y);
    v[0].u = 0, v[0].v = 0;
    v[1].u = 1, v[1].v = 0;
    v[2].u = 1, v[2].v = 1;
    v[3].u = 0, v[3].v = 1;
    const float mult[4] = {1, 1, 1, 1};
    const float offset[4] = {0, 0, 0, 0};
    renderer.drawQuad(texture, v, mult, offset, static_cast<float>(transform.alpha));
}

void FPSCounter::destroy() {
    updateText = nullptr;
    if (label_) {
        label_->destroy();
        label_ = nullptr;
    }
    DisplayObject::destroy();
}

} // namespace debug

using debug::FPSCounter;

REFLECT(FPSCounter, "debug.FPSCounter", openfl::display::DisplayObject)
    .ctor<double, double, int>(0)
    .field("currentFPS", &FPSCounter::currentFPS, core::ReadOnly)
    .field("deltaTimeout", &FPSCounter::deltaTimeout)
    .field("updateText", &FPSCounter::updateText)
    .field("text", &FPSCounter::text)
    .field("textColor", &FPSCounter::textColor)
    .property("memoryMegas", &FPSCounter::get_memoryMegas)
    .method("get_memoryMegas", &FPSCounter::get_memoryMegas);
