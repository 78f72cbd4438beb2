/*
 * Stacks groups of widgets in one panel and shows the group whose name equals that of the chosen
 * tab. selected_ is the only record of the choice; showSelected derives the visible group and the
 * look of the buttons from it, so whatever changes the choice or adds a group ends there. Sizes
 * run the same way: resize sets the body size, then fits the backdrop and the tabs to it.
 */
#include "flixel/addons/ui/FlxUITabMenu.hpp"

#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/ui/WidgetLooks.hpp"

#include "core/Reflect.hpp"

#include <cmath>

namespace flixel::addons::ui {

namespace looks = flixel::ui::looks;

namespace {

// The size is part of the key because the picture is painted for exactly w by h; without it,
// panels of different sizes would ask for the same graphic.
core::Ref<graphics::FlxGraphic> panelLook(int w, int h) {
    return looks::painted(
        "flixel-ui:tabpanel:" + std::to_string(w) + "x" + std::to_string(h), w, h,
        [w, h](openfl::display::BitmapData& b) { looks::box(b, 0, 0, w, h, 0xFFC8C8C8u, 0xFF000000u); });
}

constexpr util::FlxColor kShownTab{0xFFFFFFFFu};
constexpr util::FlxColor kOtherTab{0xFF9A9A9Au};

} // namespace

FlxUITabMenu::FlxUITabMenu(const core::Ref<FlxSprite>& backdrop, std::vector<Tab> tabs, bool stretch)
    : tabs_(std::move(tabs)), stretch_(stretch) {
    // Remembered because resize treats the two cases differently: its own panel is painted anew so
    // the border stays sharp, a given backdrop is scaled.
    ownBackdrop_ = !backdrop;
    backdrop_ = backdrop ? backdrop : core::make<FlxSprite>();
    backdrop_->setPosition(0, TAB_HEIGHT);
    add(backdrop_);
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        // The button belongs to the menu, so it holds the menu weakly to avoid a cycle.
        core::WeakRef<FlxUITabMenu> weak(this);
        const int index = int(i);
        auto button = core::make<FlxUIButton>(0, 0, tabs_[i].label, [weak, index] {
            if (auto menu = weak.lock()) menu->set_selected_tab(index);
        });
        button->name = tabs_[i].name;
        // buttons_[i] always stands for tabs_[i]; layoutTabs and showSelected rely on the equal
        // order.
        buttons_.push_back(button);
        add(button);
    }
    resize(bodyW_, bodyH_);
    if (!tabs_.empty()) set_selected_tab(0);
}

FlxUITabMenu::~FlxUITabMenu() = default;

// The menu's size is the body plus the tab row, whatever its members cover. It is set again after
// each step that may have changed it: resizing, adding a group and updating.
void FlxUITabMenu::keepSize() {
    width = bodyW_;
    height = bodyH_ + TAB_HEIGHT;
}

// Sizes are rounded to whole pixels and are at least 1, so the panel picture is never empty.
void FlxUITabMenu::resize(double w, double h) {
    bodyW_ = std::max(1.0, std::round(w));
    bodyH_ = std::max(1.0, std::round(h));
    if (ownBackdrop_)
        backdrop_->loadGraphic(panelLook(int(bodyW_), int(bodyH_)));
    else {
        backdrop_->setGraphicSize(bodyW_, bodyH_);
        backdrop_->updateHitbox();
    }
    // The backdrop is already a member here, so its place is absolute and includes the menu's own
    // x and y.
    backdrop_->setPosition(x, y + TAB_HEIGHT);
    layoutTabs();
    keepSize();
}

// Stretched over 100 px, three tabs get floor(100 / 3) = 33 each and the last gets 100 - 66 = 34.
// Without stretching each is 80 wide. The early return also avoids dividing by zero tabs.
void FlxUITabMenu::layoutTabs() {
    if (buttons_.empty()) return;
    const double tabW = stretch_ ? std::floor(bodyW_ / double(buttons_.size())) : 80.0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto& b = buttons_[i];
        // The last tab takes what rounding left over, so the row spans the panel.
        const double w = stretch_ && i + 1 == buttons_.size() ? bodyW_ - tabW * double(i) : tabW;
        b->setGraphicSize(w, TAB_HEIGHT);
        b->updateHitbox();
        b->setPosition(x + tabW * double(i), y);
    }
}

// A null group or one already added is ignored. The position is set before add, which shifts the
// group by the menu's own place. The group needs its name by now, since showSelected compares
// names at once and hides a group that is not the chosen tab's; a later rename counts only from
// the next selection.
void FlxUITabMenu::addGroup(const core::Ref<FlxUI>& group) {
    if (!group) return;
    for (const auto& g : groups_)
        if (g == group) return;
    group->set_parent(this);
    // Placed in the panel, below the tabs; its members keep their places in it.
    group->setPosition(0, TAB_HEIGHT);
    groups_.push_back(group);
    add(group);
    showSelected();
    keepSize();
}

// Returns the first group with that name in the order of adding, or null.
core::Ref<FlxUI> FlxUITabMenu::groupOf(const std::string& name) const {
    for (const auto& g : groups_)
        if (g->name == name) return g;
    return nullptr;
}

std::string FlxUITabMenu::get_selected_tab_id() const {
    return selected_ >= 0 && selected_ < int(tabs_.size()) ? tabs_[std::size_t(selected_)].name
                                                           : std::string();
}

// An index out of range leaves the selection as it was.
void FlxUITabMenu::set_selected_tab(int index) {
    if (index < 0 || index >= int(tabs_.size())) return;
    selected_ = index;
    showSelected();
}

// With duplicate names the first tab wins; an unknown name changes nothing.
void FlxUITabMenu::set_selected_tab_id(const std::string& name) {
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].name == name) {
            set_selected_tab(int(i));
            return;
        }
}

void FlxUITabMenu::showSelected() {
    const std::string id = get_selected_tab_id();
    for (auto& g : groups_) {
        // A tab with an empty name shows no group, not even one whose name is empty too.
        const bool shown = !id.empty() && g->name == id;
        if (g->visible != shown) g->set_visible(shown);
        // A hidden group must also stop updating, or its widgets would go on reacting; an input
        // text, for one, takes typing only while it is updated.
        g->active = shown;
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->toggled = int(i) == selected_;
        buttons_[i]->set_color(int(i) == selected_ ? kShownTab : kOtherTab);
    }
}

void FlxUITabMenu::update(float elapsed) {
    FlxUI::update(elapsed);
    keepSize();
}

void FlxUITabMenu::destroy() {
    if (isDestroyed()) return;
    // The base class tears the members down first; the lists here only hold further references to
    // them, which are dropped afterwards.
    FlxUI::destroy();
    buttons_.clear();
    groups_.clear();
    backdrop_ = nullptr;
}

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUI;
using flixel::addons::ui::FlxUITabMenu;

// Tabs come as an array of objects with "name" and "label"; anything else gives a menu without
// tabs. Stretching is on unless a third argument turns it off.
REFLECT(FlxUITabMenu, "flixel.addons.ui.FlxUITabMenu", flixel::addons::ui::FlxUI)
    .ctorFn([](core::Args a) -> core::Value {
        core::Ref<flixel::FlxSprite> backdrop = a.size() > 0 ? a[0].instance<flixel::FlxSprite>() : nullptr;
        std::vector<FlxUITabMenu::Tab> tabs;
        if (a.size() > 1 && a[1].isArray())
            for (int i = 0; i < a[1].length(); ++i) {
                core::Value t = a[1].at(i);
                tabs.push_back({t.get("name").toString(), t.get("label").toString()});
            }
        bool stretch = a.size() > 2 ? a[2].truthy() : true;
        return core::Value(core::make<FlxUITabMenu>(backdrop, tabs, stretch));
    })
    .method("resize", &FlxUITabMenu::resize)
    .method("addGroup", [](FlxUITabMenu& m, core::Ref<FlxUI> g) { m.addGroup(g); })
    .property("selected_tab", &FlxUITabMenu::get_selected_tab, &FlxUITabMenu::set_selected_tab)
    .property("selected_tab_id", &FlxUITabMenu::get_selected_tab_id, &FlxUITabMenu::set_selected_tab_id);
