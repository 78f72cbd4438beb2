/*
 * Shows a header with the selected entry and, while open, a panel with a window of the entries
 * below it. The update opens the list on a header press, then scrolls it, picks an entry or closes
 * it. The panel, highlight and row texts are not members of the group, so this class places, draws
 * and destroys them itself. The window is described by the first entry shown and the number of
 * rows, and both drawing and hit testing turn a pointer position into an entry through them.
 */
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUIState.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/ui/WidgetLooks.hpp"

#include "core/Reflect.hpp"

#include <cmath>

namespace flixel::addons::ui {

namespace looks = flixel::ui::looks;

namespace {

constexpr int kRow = FlxUIDropDownMenu::ROW_HEIGHT;

core::Ref<graphics::FlxGraphic> headerLook(int w) {
    // The width is part of the key because the picture depends on it.
    return looks::painted("flixel-ui:dropdown:" + std::to_string(w), w, kRow,
                          [w](openfl::display::BitmapData& b) {
                              looks::box(b, 0, 0, w, kRow, 0xFFFFFFFFu, 0xFF000000u);
                              // The arrow button at the right end, pointing down.
                              looks::bevel(b, w - kRow, 0, kRow, kRow, 0xFFD8D8D8u, 0xFFFFFFFFu, 0xFF808080u);
                              // Five lines, 10, 8, 6, 4 and 2 pixels wide, each one pixel further
                              // in, form the arrow.
                              for (int i = 0; i < 5; ++i)
                                  b.fillRect(w - kRow + 5 + i, 8 + i, 10 - 2 * i, 1, 0xFF000000u);
                          });
}

core::Ref<graphics::FlxGraphic> panelLook(int w, int h) {
    return looks::painted(
        "flixel-ui:droplist:" + std::to_string(w) + "x" + std::to_string(h), w, h,
        [w, h](openfl::display::BitmapData& b) { looks::box(b, 0, 0, w, h, 0xFFF4F4F4u, 0xFF000000u); });
}

} // namespace

// The open list: drawn over the whole state, and first in line for presses.
class FlxUIDropDownMenu::Panel : public FlxSprite, public flixel::ui::PointerTarget {
  public:
    // The panel points back to its menu without owning it, so the menu must call forget() before
    // it goes away; from then on the panel neither draws nor takes the pointer.
    explicit Panel(FlxUIDropDownMenu* owner) : owner_(owner) {}
    void forget() { owner_ = nullptr; }

    bool pointerOver() const override {
        return owner_ && visible && exists && flixel::ui::PointerTarget::pointerOver(*this);
    }

    void draw() override {
        if (!owner_) return;
        FlxSprite::draw();
        // This is an index into the entries, not a row on screen. With first_ at 3 and entry 5
        // under the pointer, the highlight lies two rows, or 40 pixels, below the first.
        const int row = owner_->rowUnderPointer();
        if (row >= 0 && owner_->highlight_) {
            owner_->highlight_->x = x + 1;
            owner_->highlight_->y = y + 1 + (row - owner_->first_) * kRow;
            owner_->highlight_->draw();
        }
        // The row texts are kept between openings, so there may be more of them than are shown
        // now.
        for (int i = 0; i < owner_->rowsShown_ && i < int(owner_->rows_.size()); ++i)
            owner_->rows_[i]->draw();
        drawn(1);
    }

  private:
    FlxUIDropDownMenu* owner_;
};

FlxUIDropDownMenu::FlxUIDropDownMenu(double x, double y, Items items,
                                     std::function<void(const std::string&)> cb, double width)
    : FlxSpriteGroup(x, y), callback(std::move(cb)), width_(std::max(2.0 * kRow, std::round(width))) {
    headerBox_ = core::make<FlxSprite>(0, 0, headerLook(int(width_)));
    header = core::make<text::FlxText>(0, 0, width_ - kRow, "", 8);
    header->set_color(util::FlxColor(0xFF000000u));
    header->y = std::floor((kRow - header->height) / 2);
    add(headerBox_);
    add(header);
    // The panel stays out of the group, so the group's own draw does not paint it beneath later
    // widgets.
    auto panel = core::make<Panel>(this);
    panel->visible = false;
    dropPanel = panel;
    highlight_ = core::make<FlxSprite>();
    highlight_->makeGraphic(int(width_) - 2, kRow, util::FlxColor(0xFF9CC8F0u));
    setData(items);
}

FlxUIDropDownMenu::~FlxUIDropDownMenu() = default;

FlxUIDropDownMenu::Items FlxUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& labels,
                                                                bool idsAsIndices) {
    Items out;
    out.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        out.push_back(core::make<StrNameLabel>(idsAsIndices ? std::to_string(i) : labels[i], labels[i]));
    return out;
}

// Null entries are dropped, which lets the rest of the class use entries unchecked. The selection
// is -1 exactly when the list is empty, and an open list is closed because its rows would show the
// old entries.
void FlxUIDropDownMenu::setData(const Items& items) {
    items_.clear();
    for (const auto& item : items)
        if (item) items_.push_back(item);
    selected_ = items_.empty() ? -1 : 0;
    first_ = 0;
    close();
    showSelected();
}

void FlxUIDropDownMenu::showSelected() {
    if (header) header->set_text(selected_ >= 0 ? items_[std::size_t(selected_)]->label : std::string());
}

std::string FlxUIDropDownMenu::get_selectedId() const {
    return selected_ >= 0 ? items_[std::size_t(selected_)]->name : std::string();
}

std::string FlxUIDropDownMenu::get_selectedLabel() const {
    return selected_ >= 0 ? items_[std::size_t(selected_)]->label : std::string();
}

void FlxUIDropDownMenu::set_selectedId(const std::string& id) {
    // With duplicate ids the first match wins; an unknown id leaves the selection as it was.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->name == id) {
            selected_ = int(i);
            showSelected();
            return;
        }
}

void FlxUIDropDownMenu::set_selectedLabel(const std::string& label) {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->label == label) {
            selected_ = int(i);
            showSelected();
            return;
        }
}

bool FlxUIDropDownMenu::pointerOver() const {
    return exists && visible && !isDestroyed() && headerBox_ &&
           flixel::ui::PointerTarget::pointerOver(*headerBox_);
}

// Copies the menu's position, scroll factor and cameras to the loose parts, which get none of them
// from the group. It needs rowsShown_ rows to exist, so open() creates those first.
void FlxUIDropDownMenu::placePanel() {
    dropPanel->x = x;
    dropPanel->y = y + kRow;
    dropPanel->scrollFactor->copyFrom(*scrollFactor);
    if (hasOwnCameras()) dropPanel->setCameras(getCameras());
    dropPanel->set_alpha(get_alpha());
    for (int i = 0; i < rowsShown_; ++i) {
        auto& row = rows_[std::size_t(i)];
        row->x = x + 2;
        // One pixel skips the panel's border, then each row is 20 pixels down and its text is
        // centred in that height.
        row->y = dropPanel->y + 1 + i * kRow + std::floor((kRow - row->height) / 2);
        row->scrollFactor->copyFrom(*scrollFactor);
        if (hasOwnCameras()) row->setCameras(getCameras());
    }
    highlight_->scrollFactor->copyFrom(*scrollFactor);
    if (hasOwnCameras()) highlight_->setCameras(getCameras());
}

void FlxUIDropDownMenu::showRows() {
    // Rows keep their place on screen; scrolling just gives them other labels.
    for (int i = 0; i < rowsShown_; ++i) {
        const std::size_t item = std::size_t(first_ + i);
        rows_[std::size_t(i)]->set_text(item < items_.size() ? items_[item]->label : std::string());
    }
}

void FlxUIDropDownMenu::open() {
    if (items_.empty()) return;
    // The rows that fit between the header and the bottom of the camera's view.
    const FlxCamera* camera = getCamera();
    if (!camera) camera = FlxG::camera;
    const double viewHeight = camera ? camera->height : FlxG::height;
    const double scrollY = camera && camera->scroll ? camera->scroll->y * scrollFactor->y : 0;
    // The header's bottom edge is brought into view coordinates first, and 2 pixels are kept for
    // the panel's borders. In a view 720 high with no scroll and y at 600, 98 pixels remain, which
    // is 4 rows.
    const double room = viewHeight - (y + kRow - scrollY) - 2;
    // One row is shown even when there is no room at all.
    const int fit = std::max(1, int(std::floor(room / kRow)));
    rowsShown_ = std::min(int(items_.size()), fit);
    // Rows are added when more are needed and reused at the next opening.
    while (int(rows_.size()) < rowsShown_) {
        auto row = core::make<text::FlxText>(0, 0, width_ - 4, "", 8);
        row->set_color(util::FlxColor(0xFF000000u));
        rows_.push_back(row);
    }
    // The selected entry is in view, as the last row when it lies beyond the first window.
    first_ = std::clamp(selected_ - rowsShown_ + 1, 0, int(items_.size()) - rowsShown_);
    // With 10 entries, 4 rows and entry 6 selected, first_ is 3, so the window shows entries 3 to
    // 6.
    showRows();
    const int h = rowsShown_ * kRow + 2;
    dropPanel->loadGraphic(panelLook(int(width_), h));
    dropPanel->visible = true;
    placePanel();
}

void FlxUIDropDownMenu::close() {
    if (dropPanel) dropPanel->visible = false;
}

int FlxUIDropDownMenu::rowUnderPointer() const {
    if (!isOpen()) return -1;
    double px, py;
    pointerIn(*dropPanel, px, py);
    if (px < dropPanel->x || px >= dropPanel->x + dropPanel->width) return -1;
    // Floor matters here: a pointer on the top border gives -1, where truncation could give row 0.
    // At 45 pixels below the panel's top, 44 / 20 gives row 2.
    const int row = int(std::floor((py - dropPanel->y - 1) / kRow));
    if (row < 0 || row >= rowsShown_) return -1;
    return first_ + row;
}

void FlxUIDropDownMenu::update(float elapsed) {
    FlxSpriteGroup::update(elapsed);
    // The cast relies on dropPanel still holding the Panel made in the constructor.
    auto* panel = static_cast<Panel*>(dropPanel.get());
    if (!isOpen()) {
        // Returning after opening keeps the same press from reaching the closing test at the end.
        if (pressedHere()) open();
        return;
    }
    placePanel();
    const int scrollable = int(items_.size()) - rowsShown_;
    if (FlxG::mouse->wheel != 0 && scrollable > 0) {
        // A positive wheel value moves towards the start of the list, and the clamp keeps the
        // window full.
        first_ = std::clamp(first_ - FlxG::mouse->wheel, 0, scrollable);
        showRows();
    }
    if (panel->pressedHere()) {
        const int item = rowUnderPointer();
        // A press on the panel's border picks nothing and leaves the list open.
        if (item < 0) return;
        selected_ = item;
        showSelected();
        // The list is closed and the header updated before the callback runs, so the callback sees
        // the finished state.
        close();
        if (!callback) return;
        // Holds the menu through the callback, which may release it or, thanks to the copy below,
        // replace the member being called.
        core::Ref<FlxUIDropDownMenu> keep(this);
        auto fn = callback;
        fn(items_[std::size_t(item)]->name);
        return;
    }
    // Reached when the press was not on the panel; a press on the header also lands here, so it
    // closes an open list.
    if (FlxG::mouse->justPressed()) close();
}

void FlxUIDropDownMenu::draw() {
    FlxSpriteGroup::draw();
    drawn();
    if (!isOpen()) return;
    // Placed again because the menu may have moved since its update.
    placePanel();
    // When the state does not take the panel for drawing on top, it is drawn here at once.
    if (!FlxUIState::drawOnTop(dropPanel.get())) dropPanel->draw();
}

void FlxUIDropDownMenu::set_visible(bool v) {
    FlxSpriteGroup::set_visible(v);
    // Closing with the header means the list is not found open when the menu is shown again.
    if (!v) close();
}

void FlxUIDropDownMenu::destroy() {
    if (isDestroyed()) return;
    callback = nullptr;
    // The back pointer is cut first, so the panel cannot reach a menu that is being torn down.
    if (auto* panel = static_cast<Panel*>(dropPanel.get())) {
        panel->forget();
        panel->visible = false;
        panel->destroy();
    }
    for (auto& row : rows_)
        row->destroy();
    rows_.clear();
    if (highlight_) highlight_->destroy();
    FlxSpriteGroup::destroy();
}

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUIDropDownMenu;
using flixel::addons::ui::StrNameLabel;

REFLECT(StrNameLabel, "flixel.addons.ui.StrNameLabel")
    .ctor<std::string, std::string>(0)
    .field("name", &StrNameLabel::name)
    .field("label", &StrNameLabel::label);

REFLECT(FlxUIDropDownMenu, "flixel.addons.ui.FlxUIDropDownMenu", flixel::group::FlxSpriteGroup)
    .ctorFn([](core::Args a) -> core::Value {
        auto num = [&](std::size_t i, double d) {
            return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d;
        };
        FlxUIDropDownMenu::Items items;
        // Without a third argument the menu starts empty and its selection is -1.
        if (a.size() > 2) items = core::Convert<FlxUIDropDownMenu::Items>::from(a[2]);
        std::function<void(const std::string&)> cb;
        if (a.size() > 3 && a[3].isFunction())
            cb = [f = a[3]](const std::string& id) { f({core::Value(id)}); };
        return core::Value(core::make<FlxUIDropDownMenu>(num(0, 0), num(1, 0), items, cb));
    })
    .staticMethod("makeStrIdLabelArray",
                  [](std::vector<std::string> labels, bool idsAsIndices) {
                      return FlxUIDropDownMenu::makeStrIdLabelArray(labels, idsAsIndices);
                  })
    .field("name", &FlxUIDropDownMenu::name)
    .field("params", &FlxUIDropDownMenu::params)
    .field("dropPanel", &FlxUIDropDownMenu::dropPanel, core::ReadOnly)
    .field("header", &FlxUIDropDownMenu::header, core::ReadOnly)
    .property("selectedId", &FlxUIDropDownMenu::get_selectedId, &FlxUIDropDownMenu::set_selectedId)
    .property("selectedLabel", &FlxUIDropDownMenu::get_selectedLabel, &FlxUIDropDownMenu::set_selectedLabel)
    .property(
        "callback", [](FlxUIDropDownMenu&) { return core::Value(); },
        [](FlxUIDropDownMenu& d, core::Value fn) {
            // Anything that is not a function clears the callback.
            d.callback = fn.isFunction() ? std::function<void(const std::string&)>(
                                               [fn](const std::string& id) { fn({core::Value(id)}); })
                                         : nullptr;
        })
    .method("setData", [](FlxUIDropDownMenu& d, FlxUIDropDownMenu::Items items) { d.setData(items); });
