/*
 * Asks a yes-or-no question in a small box and passes the answer to one of two callbacks. The
 * constructor stores the text and callbacks and makes the buttons; the pictures and layout wait
 * for create(), which either runs the accept function at once and closes, or stacks two rounded
 * rectangles and lines the buttons up with the panel. Each rectangle is a solid picture whose
 * corners are cleared and then refilled in bands. The block at the end lets scripts build a prompt
 * from loosely typed arguments.
 */
#include "substates/Prompt.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/FlxButton.hpp"

#include <cmath>

namespace substates {

Prompt::Prompt(const std::string& promptText, int /*defaultSelected*/, Callback okCallback,
               Callback cancelCallback, bool acceptOnDefault, std::optional<std::string> option1,
               std::optional<std::string> option2)
    : MusicBeatSubstate(), theText(promptText), okc(std::move(okCallback)),
      cancelc(std::move(cancelCallback)), goAnyway(acceptOnDefault) {
    // A missing option gets the default label, while an empty string is kept. The lambda looks okc
    // up at the click, so a callback assigned later still runs.
    buttonAccept = core::make<flixel::ui::FlxButton>(0, 0, option1.value_or("OK"), [this] {
        if (okc) okc();
        close();
    });
    buttonNo = core::make<flixel::ui::FlxButton>(0, 0, option2.value_or("CANCEL"), [this] {
        if (cancelc) cancelc();
        close();
    });
}

void Prompt::create() {
    MusicBeatSubstate::create();
    // On this path panel and panelbg stay null and the buttons are not added.
    if (goAnyway) {
        if (okc) okc();
        close();
        return;
    }

    panel = core::make<flixel::FlxSprite>(0, 0);
    panelbg = core::make<flixel::FlxSprite>(0, 0);
    // Both boxes are centred, so 304 x 154 behind 300 x 150 leaves a black rim of 2 pixels on each
    // side.
    makeSelectorGraphic(*panel, 300, 150, 0xFF999999u);
    makeSelectorGraphic(*panelbg, 304, 154, 0xFF000000u);
    // The game's own screen size: the box sits in the middle of the 1280 x 720 picture.
    for (flixel::FlxSprite* sprite : {panel.get(), panelbg.get()}) {
        sprite->scrollFactor->set(0, 0);
        sprite->x = (1280 - sprite->width) * 0.5;
        sprite->y = (720 - sprite->height) * 0.5;
    }
    add(panelbg);
    add(panel);
    add(buttonAccept);
    add(buttonNo);

    auto message = core::make<flixel::text::FlxText>(0, 0, 300, theText, 16);
    message->set_alignment(flixel::text::FlxTextAlign::CENTER);
    add(message);
    message->screenCenter();

    buttonAccept->screenCenter();
    buttonNo->screenCenter();
    buttonAccept->x -= buttonNo->width / 1.5;
    buttonNo->x += buttonNo->width / 1.5;
    buttonAccept->y = panel->y + panel->height - 30;
    buttonNo->y = panel->y + panel->height - 30;
    message->scrollFactor->set(0, 0);
}

void Prompt::makeSelectorGraphic(flixel::FlxSprite& sprite, int w, int h, std::uint32_t color) {
    // The last argument asks for a picture of the sprite's own; cutting corners into a cached one
    // would show on other sprites sharing it.
    sprite.makeGraphic(w, h, flixel::util::FlxColor(color), true);
    auto pixels = sprite.get_pixels();
    if (!pixels) return;
    const bool corners[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& corner : corners) {
        bool flipX = corner[0], flipY = corner[1];
        pixels->fillRect(flipX ? w - cornerSize : 0, flipY ? h - cornerSize : 0, cornerSize, cornerSize, 0);
        drawCircleCornerOnSelector(sprite, flipX, flipY, color);
    }
}

void Prompt::drawCircleCornerOnSelector(flixel::FlxSprite& sprite, bool flipX, bool flipY,
                                        std::uint32_t color) {
    auto pixels = sprite.get_pixels();
    if (!pixels) return;
    struct Step {
        int left, k, w, h;
    };
    // The numbers fit a corner of 10 pixels and do not scale with cornerSize. At the top left,
    // band {1, 8, 10, 3} fills rows 8 to 10 from x 1, and the last band fills row 1 from x 8,
    // leaving row 0 clear.
    static constexpr Step steps[] = {{1, 8, 10, 3}, {2, 6, 9, 2}, {3, 5, 8, 1}, {4, 4, 7, 1},
                                     {5, 3, 6, 1},  {6, 2, 5, 1}, {8, 1, 3, 1}};
    int antiX = static_cast<int>(sprite.width) - cornerSize;
    // With a height of 150 antiY starts at 147: the first band covers rows 139 to 141, the second,
    // after one step, 142 and 143, and the third, after another, 144, so the bands meet without a
    // gap. For a top corner antiY is 0 and abs() turns -k into row k.
    int antiY = flipY ? static_cast<int>(sprite.height) - 3 : 0;
    for (int i = 0; i < 7; ++i) {
        const Step& s = steps[i];
        pixels->fillRect(flipX ? antiX : s.left, std::abs(antiY - s.k), s.w, s.h, color);
        // A bottom corner's rows are counted up from its edge, so its first two bands step down.
        if (flipY && i < 2) ++antiY;
    }
}

} // namespace substates

// ---- scripts ----

using substates::Prompt;

REFLECT(Prompt, "substates.Prompt", backend::MusicBeatSubstate)
    .ctorFn([](core::Args args) -> core::Value {
        if (args.size() > 7) return {};
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        auto label = [&](std::size_t i) {
            // A label of another kind counts as absent, so the button falls back to its default
            // text.
            return at(i).isString() ? std::optional<std::string>(at(i).asString()) : std::nullopt;
        };
        return core::Value(core::make<Prompt>(at(0).isString() ? at(0).asString() : std::string(),
                                              at(1).toInt(), core::Convert<Prompt::Callback>::from(at(2)),
                                              core::Convert<Prompt::Callback>::from(at(3)), at(4).truthy(),
                                              label(5), label(6)));
    })
    .field("theText", &Prompt::theText)
    .field("okc", &Prompt::okc)
    .field("cancelc", &Prompt::cancelc)
    .field("goAnyway", &Prompt::goAnyway)
    .field("cornerSize", &Prompt::cornerSize)
    .field("panel", &Prompt::panel)
    .field("panelbg", &Prompt::panelbg)
    .field("buttonAccept", &Prompt::buttonAccept)
    .field("buttonNo", &Prompt::buttonNo)
    .method("makeSelectorGraphic",
            [](Prompt& p, flixel::FlxSprite* sprite, int w, int h, flixel::util::FlxColor color) {
                if (sprite) p.makeSelectorGraphic(*sprite, w, h, color.argb());
            })
    .method("drawCircleCornerOnSelector",
            [](Prompt& p, flixel::FlxSprite* sprite, bool flipX, bool flipY, flixel::util::FlxColor color) {
                if (sprite) p.drawCircleCornerOnSelector(*sprite, flipX, flipY, color.argb());
            });
