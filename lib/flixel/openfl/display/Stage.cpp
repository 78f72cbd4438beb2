/*
 * Holds the window size and alignment at the root of the display list and tells listeners when the
 * size changes.
 */
#include "flixel/openfl/display/Stage.hpp"

#include "core/Reflect.hpp"

#include <array>

namespace openfl::display {

Stage::Stage(int width, int height) : width_(width), height_(height) {}

Stage& Stage::current() {
    // Made with the default 1280 by 720; the static reference keeps it alive between calls.
    static core::Ref<Stage> stage = core::make<Stage>();
    return *stage;
}

void Stage::resize(int width, int height) {
    width_ = width;
    height_ = height;
    // Sent after both fields are set, so listeners that read the stage already see the new size.
    events::Event e(events::Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setAlign(std::string_view align) {
    static constexpr std::array<std::string_view, 8> names = {"bottom", "bottomLeft", "bottomRight", "left",
                                                              "right",  "top",        "topLeft",     "topRight"};
    align_.clear();
    // The match is exact, including case: "topleft" is not "topLeft".
    for (std::string_view n : names)
        if (n == align) align_ = std::string(n);
}

} // namespace openfl::display

using openfl::display::Stage;

REFLECT(Stage, "openfl.display.Stage", openfl::display::DisplayObjectContainer)
    .property("stageWidth", &Stage::stageWidth)
    .property("stageHeight", &Stage::stageHeight)
    .property("align", [](Stage& s) { return s.align(); },
              [](Stage& s, const std::string& a) { s.setAlign(a); })
    .field("scaleMode", &Stage::scaleMode);
