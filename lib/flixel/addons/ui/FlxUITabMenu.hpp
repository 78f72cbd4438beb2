#pragma once

#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"

#include <string>
#include <vector>

namespace flixel::addons::ui {

// A panel with a row of tabs over it. Each tab shows one group (a FlxUI filed
// under the tab's name); only the selected tab's group is shown, updated and
// takes clicks.
class FlxUITabMenu : public FlxUI {
  public:
    struct Tab {
        std::string name;
        std::string label;
    };
    static constexpr int TAB_HEIGHT = 20;

    // `backdrop` may be null (a plain panel is drawn); with `stretch` the tabs share
    // the menu's width.
    FlxUITabMenu(const core::Ref<FlxSprite>& backdrop = nullptr, std::vector<Tab> tabs = {},
                 bool stretch = true);
    ~FlxUITabMenu() override;

    // The panel below the tabs becomes w x h; the menu's height includes the tab row.
    void resize(double w, double h);
    // The menu keeps its panel's size, whatever its tabs' contents span.
    double get_width() const override { return bodyW_; }
    double get_height() const override { return bodyH_ + TAB_HEIGHT; }
    // Files the group under the tab named like the group.
    void addGroup(const core::Ref<FlxUI>& group);

    int get_selected_tab() const { return selected_; }
    void set_selected_tab(int index);
    std::string get_selected_tab_id() const;
    void set_selected_tab_id(const std::string& name);
    const std::vector<core::Ref<FlxUIButton>>& tabButtons() const { return buttons_; }
    core::Ref<FlxUI> groupOf(const std::string& name) const;

    void update(float elapsed) override;
    void destroy() override;

  private:
    void layoutTabs();
    void showSelected();
    void keepSize();

    std::vector<Tab> tabs_;
    std::vector<core::Ref<FlxUIButton>> buttons_;
    std::vector<core::Ref<FlxUI>> groups_;
    core::Ref<FlxSprite> backdrop_;
    bool ownBackdrop_ = true;
    bool stretch_ = true;
    double bodyW_ = 200, bodyH_ = 200;
    int selected_ = -1;
};

} // namespace flixel::addons::ui
