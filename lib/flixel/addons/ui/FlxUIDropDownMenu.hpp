#pragma once

#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/PointerTarget.hpp"

#include "core/Value.hpp"

#include <functional>
#include <string>
#include <vector>

namespace flixel::addons::ui {

// One entry of a drop-down: the id handed to the callback, and the text shown.
class StrNameLabel : public core::Object {
  public:
    explicit StrNameLabel(std::string name = {}, std::string label = {})
        : name(std::move(name)), label(std::move(label)) {}
    std::string name;
    std::string label;
};

// A header showing the selected entry; a press opens the list of entries, drawn
// over the whole state. A press on an entry selects it, closes the list and calls
// `callback(id)`; a press anywhere else closes it. A list longer than the room
// below the header shows a window of it, which the wheel scrolls one entry per
// notch. Selecting from code calls nothing.
class FlxUIDropDownMenu : public group::FlxSpriteGroup, public flixel::ui::PointerTarget {
  public:
    using Items = std::vector<core::Ref<StrNameLabel>>;
    static constexpr int ROW_HEIGHT = 20;

    FlxUIDropDownMenu(double x = 0, double y = 0, Items items = {},
                      std::function<void(const std::string& id)> callback = nullptr, double width = 120);
    ~FlxUIDropDownMenu() override;

    // Entries from labels: ids "0", "1", ... with `idsAsIndices`, else the labels.
    static Items makeStrIdLabelArray(const std::vector<std::string>& labels, bool idsAsIndices = false);

    std::string name;
    core::Value params;
    std::function<void(const std::string& id)> callback;
    // The open list's backdrop: visible while the list is open.
    core::Ref<FlxSprite> dropPanel;
    core::Ref<text::FlxText> header;

    // Replaces the entries; the first one becomes selected.
    void setData(const Items& items);
    const Items& items() const { return items_; }
    std::string get_selectedId() const;
    void set_selectedId(const std::string& id);
    std::string get_selectedLabel() const;
    // An entry with this label becomes selected; a label of no entry changes nothing.
    void set_selectedLabel(const std::string& label);
    bool isOpen() const { return dropPanel && dropPanel->visible; }
    // The first entry shown in the open list.
    int scrollIndex() const { return first_; }
    int visibleRows() const { return rowsShown_; }

    void update(float elapsed) override;
    void draw() override;
    void destroy() override;
    void set_visible(bool v) override;
    bool pointerOver() const override;

  private:
    class Panel;
    void open();
    void close();
    void showRows();
    void placePanel();
    void showSelected();
    // The entry row under the pointer in the open list, or -1.
    int rowUnderPointer() const;

    Items items_;
    int selected_ = -1;
    int first_ = 0;
    int rowsShown_ = 0;
    double width_ = 120;
    core::Ref<FlxSprite> headerBox_;
    core::Ref<FlxSprite> highlight_;
    std::vector<core::Ref<text::FlxText>> rows_;
};

} // namespace flixel::addons::ui
