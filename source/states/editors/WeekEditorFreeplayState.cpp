/*
 * Edits how a week's songs appear in the freeplay list: each entry's icon and background colour,
 * plus the week's hide flag. The week is a dynamic Value whose songs are arrays of name, icon and
 * colour. Choosing a song copies its entry into the widgets, and the widgets' events write
 * straight back into that entry, so weekFile stays current for the save and story buttons to hand
 * on. A newly loaded week arrives through a static of WeekEditorState, which update polls and
 * answers by replacing the whole page.
 */
#include "states/editors/WeekEditorFreeplayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/WeekData.hpp"
#include "states/editors/EditorSteps.hpp"
#include "states/editors/WeekEditorState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/lime/system/Clipboard.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxAxes.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace states::editors {

using core::Value;
using flixel::FlxG;
using flixel::FlxSprite;
using flixel::addons::ui::FlxUIButton;
using flixel::addons::ui::FlxUICheckBox;
using flixel::addons::ui::FlxUIInputText;
using flixel::addons::ui::FlxUINumericStepper;
using flixel::util::FlxColor;

namespace {

std::string textOf(const Value& v) {
    return v.isString() ? v.asString() : std::string();
}

// Halves round upwards, as the colours are kept.
int roundHalfUp(double v) {
    // Takes 2.5 to 3 and -2.5 to -2, where std::round would give -3.
    return static_cast<int>(std::floor(v + 0.5));
}

int channel(double v) {
    return std::clamp(roundHalfUp(v), 0, 255);
}

} // namespace

// A null week keeps the file made by createWeekFile.
WeekEditorFreeplayState::WeekEditorFreeplayState(Value week) : weekFile(backend::WeekData::createWeekFile()) {
    if (!week.isNull()) weekFile = std::move(week);
}

WeekEditorFreeplayState::~WeekEditorFreeplayState() = default;

int WeekEditorFreeplayState::songCount() const {
    // A missing or malformed songs value counts as an empty list, so loops and index checks built
    // on this need no test of their own.
    const Value songs = weekFile.get("songs");
    return songs.isArray() ? songs.length() : 0;
}

Value WeekEditorFreeplayState::selectedSong() const {
    // Null when nothing can be selected, which updateBG and getEvent detect with isArray before
    // they write.
    if (curSelected < 0 || curSelected >= songCount()) return {};
    return weekFile.get("songs").at(curSelected);
}

void WeekEditorFreeplayState::create() {
    bg = core::make<FlxSprite>();
    if (auto picture = backend::Paths::image("menuDesat")) bg->loadGraphic(picture);
    bg->antialiasing = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
    bg->set_color(FlxColor::WHITE);
    add(bg);

    grpSongs = core::make<flixel::group::FlxTypedGroup<objects::Alphabet>>();
    add(grpSongs);

    const Value songs = weekFile.get("songs");
    for (int i = 0; i < songCount(); ++i) {
        const Value entry = songs.at(i);
        auto row = core::make<objects::Alphabet>(90, 320, textOf(entry.at(0)), true);
        row->isMenuItem = true;
        row->targetY = i;
        grpSongs->add(row);
        // Squeezes names wider than 980 pixels: a width of 1400 gives 0.7, while 490 would give 2
        // and is held at 1. A width of zero keeps 1 instead of dividing.
        row->set_scaleX(std::min(1.0, row->get_width() > 0 ? 980 / row->get_width() : 1.0));
        row->snapToPosition();

        auto icon = core::make<objects::HealthIcon>(textOf(entry.at(1)));
        icon->sprTracker = row;
        // Rows, icons and songs share one index, which changeSelection depends on.
        iconArray.push_back(icon);
        add(icon);
    }

    addEditorBox();
    // Must come after addEditorBox, since it writes into the icon field and the colour steppers
    // created there.
    changeSelection();
    backend::MusicBeatState::create();
}

void WeekEditorFreeplayState::addEditorBox() {
    UI_box = core::make<flixel::addons::ui::FlxUITabMenu>(
        nullptr, std::vector<flixel::addons::ui::FlxUITabMenu::Tab>{{"Freeplay", "Freeplay"}}, true);
    UI_box->resize(250, 200);
    UI_box->set_x(FlxG::width - UI_box->get_width() - 100);
    UI_box->set_y(FlxG::height - UI_box->get_height() - 60);
    UI_box->scrollFactor->set(0, 0);
    addFreeplayUI();
    add(UI_box);
    UI_box->set_selected_tab_id("Freeplay");

    auto blackBlack = core::make<FlxSprite>(0, 670);
    blackBlack->makeGraphic(FlxG::width, 50, FlxColor::BLACK);
    blackBlack->set_alpha(0.6);
    add(blackBlack);

    // Three buttons share the strip: this one 120 left of the centre, saving 120 right of it. This
    // one needs no reference to the page, because update picks the loaded week up from
    // WeekEditorState::loadedWeek.
    auto loadWeekButton = core::make<FlxUIButton>(0, 685, "Load Week", [] { WeekEditorState::loadWeek(); });
    loadWeekButton->screenCenter(flixel::util::FlxAxes::X);
    loadWeekButton->x -= 120;
    add(loadWeekButton);

    // The buttons belong to the page, so a strong reference in their callbacks would form a cycle
    // and keep the page alive. Once the page is gone lock gives nothing and the callback does
    // nothing.
    core::WeakRef<WeekEditorFreeplayState> self(this);
    auto storyModeButton = core::make<FlxUIButton>(0, 685, "Story Mode", [self] {
        if (auto page = self.lock())
            backend::MusicBeatState::switchState(core::make<WeekEditorState>(page->weekFile));
    });
    storyModeButton->screenCenter(flixel::util::FlxAxes::X);
    add(storyModeButton);

    auto saveWeekButton = core::make<FlxUIButton>(0, 685, "Save Week", [self] {
        if (auto page = self.lock()) WeekEditorState::saveWeek(page->weekFile);
    });
    saveWeekButton->screenCenter(flixel::util::FlxAxes::X);
    saveWeekButton->x += 120;
    add(saveWeekButton);
}

void WeekEditorFreeplayState::addFreeplayUI() {
    auto tab_group = core::make<flixel::addons::ui::FlxUI>(UI_box.get());
    tab_group->name = "Freeplay";

    auto stepper = [](double x) { return core::make<FlxUINumericStepper>(x, 40, 20, 255, 0, 255, 0); };
    bgColorStepperR = stepper(10);
    bgColorStepperG = stepper(80);
    bgColorStepperB = stepper(150);

    core::WeakRef<WeekEditorFreeplayState> self(this);
    auto copyColor = core::make<FlxUIButton>(10, bgColorStepperR->y + 25, "Copy Color", [self] {
        if (auto page = self.lock()) page->copyColor();
    });
    auto pasteColor = core::make<FlxUIButton>(140, copyColor->y, "Paste Color", [self] {
        if (auto page = self.lock()) page->pasteColor();
    });

    iconInputText = core::make<FlxUIInputText>(10, bgColorStepperR->y + 70, 100, "", 8);

    hideFreeplayCheckbox =
        core::make<FlxUICheckBox>(10, iconInputText->y + 30, "Hide Week from Freeplay?", 100);
    // Ticked only for a true value, so a week without the flag starts unticked.
    hideFreeplayCheckbox->set_checked(weekFile.get("hideFreeplay") == Value(true));
    hideFreeplayCheckbox->callback = [self] {
        if (auto page = self.lock())
            page->weekFile.set("hideFreeplay", page->hideFreeplayCheckbox->get_checked());
    };

    tab_group->add(core::make<flixel::text::FlxText>(10, bgColorStepperR->y - 18, 0,
                                                     "Selected background Color R/G/B:"));
    tab_group->add(core::make<flixel::text::FlxText>(10, iconInputText->y - 18, 0, "Selected icon:"));
    tab_group->add(bgColorStepperR);
    tab_group->add(bgColorStepperG);
    tab_group->add(bgColorStepperB);
    tab_group->add(copyColor);
    tab_group->add(pasteColor);
    tab_group->add(iconInputText);
    tab_group->add(hideFreeplayCheckbox);
    UI_box->addGroup(tab_group);
}

void WeekEditorFreeplayState::copyColor() {
    // Read from the background rather than the steppers, so the copied numbers are already rounded
    // and within 0 to 255.
    const FlxColor c = bg->get_color();
    lime::system::Clipboard::set_text(std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
                                      std::to_string(c.blue()));
}

void WeekEditorFreeplayState::pasteColor() {
    const std::string text = lime::system::Clipboard::get_text();
    if (text.empty() || songCount() == 0) return;
    std::vector<int> values;
    for (const std::string& part : core::StringTools::split(core::StringTools::trim(text), ",")) {
        // Text that is no number becomes 0, values above 255 are cut and a minus sign is dropped:
        // "300,-40,x" gives 255, 40 and 0.
        int v = core::Std::parseInt(part).value_or(0);
        if (v > 255)
            v = 255;
        else if (v < 0)
            v = -v;
        values.push_back(v);
    }
    // Too few parts leave the colour untouched, and parts after the third are ignored.
    if (values.size() < 3) return;
    bgColorStepperR->set_value(values[0]);
    bgColorStepperG->set_value(values[1]);
    bgColorStepperB->set_value(values[2]);
    updateBG();
}

void WeekEditorFreeplayState::changeSelection(int change) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound("scrollMenu"), 0.4);
    const int count = songCount();
    // create calls this for a week without songs as well; the sound plays, but there is nothing to
    // select or show.
    if (count == 0) return;

    curSelected += change;
    // Wraps to the opposite end: with three songs, 2 + 1 gives 0 and 0 - 1 gives 2.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    for (const auto& icon : iconArray)
        icon->set_alpha(0.6);
    if (curSelected < static_cast<int>(iconArray.size()))
        iconArray[static_cast<std::size_t>(curSelected)]->set_alpha(1);

    for (std::size_t i = 0; i < grpSongs->members.size(); ++i) {
        objects::Alphabet& row = *grpSongs->members[i];
        // Distance from the selected row, negative above it and positive below, so a zero marks
        // the selected one.
        row.targetY = static_cast<int>(i) - curSelected;
        row.set_alpha(0.6);
        if (row.targetY == 0) row.set_alpha(1);
    }

    const Value entry = selectedSong();
    core::trace(entry.toString());
    iconInputText->set_text(textOf(entry.at(1)));
    const Value colour = entry.at(2);
    // All three steppers are set before updateBG, which reads them together and stores the result
    // in the entry; calling it earlier would mix in the previous song's channels.
    bgColorStepperR->set_value(roundHalfUp(colour.at(0).toFloat()));
    bgColorStepperG->set_value(roundHalfUp(colour.at(1).toFloat()));
    bgColorStepperB->set_value(roundHalfUp(colour.at(2).toFloat()));
    updateBG();
}

void WeekEditorFreeplayState::updateBG() {
    const Value entry = selectedSong();
    // Without songs there is no entry to colour, and the background keeps its tint.
    if (!entry.isArray()) return;
    const int r = roundHalfUp(bgColorStepperR->get_value());
    const int g = roundHalfUp(bgColorStepperG->get_value());
    const int b = roundHalfUp(bgColorStepperB->get_value());
    // entry refers to the array inside weekFile, so this replaces the stored colour itself. The
    // song keeps the rounded numbers, while the tint also goes through channel to stay within 0 to
    // 255.
    entry.setAt(2, Value::array({r, g, b}));
    bg->set_color(FlxColor::fromRGB(channel(r), channel(g), channel(b)));
}

void WeekEditorFreeplayState::getEvent(const std::string& id, core::Object* sender, const Value& data,
                                       const Value& params) {
    backend::MusicBeatState::getEvent(id, sender, data, params);
    if (id == FlxUIInputText::CHANGE_EVENT && sender == iconInputText.get()) {
        const Value entry = selectedSong();
        if (!entry.isArray()) return;
        // Each change of the text updates both the entry and the icon beside the row, so what is
        // shown matches what would be saved.
        const std::string icon = iconInputText->get_text();
        entry.setAt(1, icon);
        if (curSelected < static_cast<int>(iconArray.size()))
            iconArray[static_cast<std::size_t>(curSelected)]->changeIcon(icon);
    } else if (id == FlxUINumericStepper::CHANGE_EVENT &&
               (sender == bgColorStepperR.get() || sender == bgColorStepperG.get() ||
                sender == bgColorStepperB.get())) {
        updateBG();
    }
}

void WeekEditorFreeplayState::update(float elapsed) {
    // A non-null value is a week waiting to be shown. The page is not refilled: a new one is built
    // from that week, with the transitions skipped on both sides. The early return keeps this
    // frame's keys from acting on the old page.
    if (!WeekEditorState::loadedWeek.isNull()) {
        backend::MusicBeatState::update(elapsed);
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        backend::MusicBeatState::switchState(
            core::make<WeekEditorFreeplayState>(WeekEditorState::loadedWeek));
        // Cleared after the new page has taken the value, or that page's first update would switch
        // again.
        WeekEditorState::loadedWeek = Value();
        return;
    }

    // While the icon name is being typed, ESCAPE and the list keys must not leave the page or move
    // the selection.
    if (!EditorSteps::typingBlocksKeys({iconInputText})) {
        if (FlxG::keys && FlxG::keys->justPressed->check(flixel::input::keyboard::FlxKey::ESCAPE))
            EditorSteps::leaveToEditorsMenu();
        backend::Controls* controls = get_controls();
        // The song check also keeps an empty list silent, since changeSelection plays its sound
        // before testing the count.
        if (controls && songCount() > 0) {
            if (controls->UI_UP_P()) changeSelection(-1);
            if (controls->UI_DOWN_P()) changeSelection(1);
        }
    }
    backend::MusicBeatState::update(elapsed);
}

} // namespace states::editors

using states::editors::WeekEditorFreeplayState;

REFLECT(WeekEditorFreeplayState, "states.editors.WeekEditorFreeplayState", backend::MusicBeatState)
    .ctorFn([](core::Args args) -> core::Value {
        // A script may pass null for the week, which the constructor accepts.
        return core::Value(core::make<WeekEditorFreeplayState>(core::detail::argAt(args, 0)));
    })
    .field("weekFile", &WeekEditorFreeplayState::weekFile)
    .field("bg", &WeekEditorFreeplayState::bg)
    .field("grpSongs", &WeekEditorFreeplayState::grpSongs)
    .field("curSelected", &WeekEditorFreeplayState::curSelected)
    .field("UI_box", &WeekEditorFreeplayState::UI_box)
    .field("bgColorStepperR", &WeekEditorFreeplayState::bgColorStepperR)
    .field("bgColorStepperG", &WeekEditorFreeplayState::bgColorStepperG)
    .field("bgColorStepperB", &WeekEditorFreeplayState::bgColorStepperB)
    .field("iconInputText", &WeekEditorFreeplayState::iconInputText)
    .method("addEditorBox", &WeekEditorFreeplayState::addEditorBox)
    .method("addFreeplayUI", &WeekEditorFreeplayState::addFreeplayUI)
    .method("changeSelection",
            [](WeekEditorFreeplayState& s, core::Args args) {
                const core::Value& change = core::detail::argAt(args, 0);
                // Null means a change of 0, which refreshes the widgets from the current song.
                s.changeSelection(change.isNull() ? 0 : change.toInt());
            })
    .method("updateBG", &WeekEditorFreeplayState::updateBG);
