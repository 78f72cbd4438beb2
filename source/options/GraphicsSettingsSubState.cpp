/*
 * Builds the page of display options and keeps a small character preview beside the anti-aliasing
 * row. The constructor makes the preview before any row, remembers where the anti-aliasing row
 * landed, and adds the preview to the page after build(). changeSelection() then shows or hides it
 * by comparing that index with the current selection. The anti-aliasing and frame-rate handlers
 * read their new values from ClientPrefs::data, so those must be stored before the handlers run.
 */
#include "options/GraphicsSettingsSubState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/FrameworkAccess.hpp"
#include "objects/Character.hpp"
#include "options/Option.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/Reflect.hpp"

#include <algorithm>

namespace options {

namespace {

// A callback that reaches the page only while it lives.
template <class Page> core::Value callback(Page* page, void (Page::*fn)()) {
    core::WeakRef<Page> self(page);
    return core::Value::function([self, fn](core::Args) -> core::Value {
        if (Page* p = self.get()) (p->*fn)();
        return {};
    });
}

} // namespace

GraphicsSettingsSubState::GraphicsSettingsSubState() : BaseOptionsMenu(Deferred{}) {
    title = "Graphics";
    rpcTitle = "Graphics Settings Menu";

    // Made before build() because changeSelection() dereferences it without a null check.
    boyfriend = core::make<objects::Character>(840, 170, "bf", true);
    boyfriend->setGraphicSize(static_cast<int>(boyfriend->width * 0.75));
    boyfriend->updateHitbox();
    boyfriend->dance();
    // The callback is stored inside the character's own animation controller, so a strong
    // reference here would make the character keep itself alive.
    core::WeakRef<objects::Character> bf(boyfriend);
    boyfriend->animation()->finishCallback = [bf](const std::string&) {
        if (objects::Character* c = bf.get()) c->dance();
    };
    boyfriend->visible = false;

    addOption(core::make<Option>("Low Quality",
                                 "If checked, disables some background details,\ndecreases loading times and "
                                 "improves performance.",
                                 "lowQuality", "bool"));
    auto aa = core::make<Option>(
        "Anti-Aliasing",
        "If unchecked, disables anti-aliasing, increases performance\nat the cost of sharper visuals.",
        "antialiasing", "bool");
    aa->onChange = callback(this, &GraphicsSettingsSubState::onChangeAntiAliasing);
    addOption(aa);
    // The index of the row just added: with one row before it the size is now 2, giving 1. Taking
    // it from the size keeps it right if rows are added above.
    antialiasingOption = static_cast<int>(optionsArray.size()) - 1;

    addOption(
        core::make<Option>("Shaders",
                           "If unchecked, disables shaders.\nIt's used for some visual effects, and also CPU "
                           "intensive for weaker PCs.",
                           "shaders", "bool"));
    addOption(core::make<Option>("GPU Caching",
                                 "If checked, allows the GPU to be used for caching textures, decreasing RAM "
                                 "usage.\nDon't turn this on if you have a shitty Graphics Card.",
                                 "cacheOnGPU", "bool"));

    auto fps =
        addOption(core::make<Option>("Framerate", "Pretty self explanatory, isn't it?", "framerate", "int"));
    const int refresh = backend::FrameworkAccess::displayRefreshRate();
    fps->minValue = 60;
    fps->maxValue = 240;
    // Defaults to the display's refresh rate, held within the row's limits: 144 stays 144, 30
    // becomes 60 and 360 becomes 240.
    fps->defaultValue = std::min(std::max(refresh, 60), 240);
    fps->displayFormat = "%v FPS";
    fps->onChange = callback(this, &GraphicsSettingsSubState::onChangeFramerate);

    build();
    // Members draw in order, so index 1 puts the preview above the first member and beneath the
    // others.
    insert(1, boyfriend);
}

GraphicsSettingsSubState::~GraphicsSettingsSubState() = default;

void GraphicsSettingsSubState::changeSelection(int change) {
    BaseOptionsMenu::changeSelection(change);
    boyfriend->visible = antialiasingOption == curSelected;
}

void GraphicsSettingsSubState::onChangeAntiAliasing() {
    const bool on = backend::ClientPrefs::data->antialiasing;
    // Only the page's own sprites: the groups of rows keep their setting.
    for (const auto& member : members) {
        auto* sprite = dynamic_cast<flixel::FlxSprite*>(member.get());
        // Empty member slots and objects that are not sprites both come out of the cast as null
        // and are skipped. Texts are sprites too, so they need their own test to keep their
        // smoothing.
        if (!sprite || dynamic_cast<flixel::text::FlxText*>(sprite)) continue;
        sprite->antialiasing = on;
        if (auto* group = dynamic_cast<flixel::group::FlxSpriteGroup*>(sprite))
            for (const auto& part : group->members())
                if (part) part->antialiasing = on;
    }
}

// The order of the two setters keeps the update rate from falling below the draw rate in between.
// Going from 60 to 120, updates rise first, then drawing; going from 120 to 60, drawing drops
// first, then updates. An unchanged rate takes the second branch harmlessly.
void GraphicsSettingsSubState::onChangeFramerate() {
    const int f = backend::ClientPrefs::data->framerate;
    if (f > backend::FrameworkAccess::drawFramerate()) {
        backend::FrameworkAccess::setUpdateFramerate(f);
        backend::FrameworkAccess::setDrawFramerate(f);
    } else {
        backend::FrameworkAccess::setDrawFramerate(f);
        backend::FrameworkAccess::setUpdateFramerate(f);
    }
}

} // namespace options

using options::GraphicsSettingsSubState;

REFLECT(GraphicsSettingsSubState, "options.GraphicsSettingsSubState", options::BaseOptionsMenu)
    .ctor<>()
    .field("antialiasingOption", &GraphicsSettingsSubState::antialiasingOption)
    .field("boyfriend", &GraphicsSettingsSubState::boyfriend)
    .method("changeSelection", &GraphicsSettingsSubState::changeSelection)
    .method("onChangeAntiAliasing", &GraphicsSettingsSubState::onChangeAntiAliasing)
    .method("onChangeFramerate", &GraphicsSettingsSubState::onChangeFramerate);
