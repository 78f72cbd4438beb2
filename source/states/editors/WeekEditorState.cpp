/*
 * Builds and runs the story-menu page of the week editor: a preview of the week beside a tabbed
 * box of fields, both backed by the record in weekFile. Typing arrives in getEvent, which writes
 * the value into the record and refreshes the preview parts that depend on it, while checkboxes
 * write through their own callbacks. reloadAllShit works the other way, from the record to the
 * fields and the preview. The file name, a freshly loaded record and the file reference are
 * static, so the load and save handlers need no page, and update collects a loaded record. create
 * has to make the preview sprites before the editor box, and both before reloadAllShit.
 */
#include "states/editors/WeekEditorState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/WeekData.hpp"
#include "states/editors/EditorFiles.hpp"
#include "states/editors/EditorSteps.hpp"
#include "states/editors/WeekEditorFreeplayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/events/Event.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxAxes.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

namespace states::editors {

using core::Value;
using flixel::FlxG;
using flixel::FlxSprite;
using flixel::addons::ui::FlxUI;
using flixel::addons::ui::FlxUIButton;
using flixel::addons::ui::FlxUICheckBox;
using flixel::addons::ui::FlxUIInputText;
using flixel::text::FlxText;
using flixel::util::FlxColor;
using Event = openfl::events::Event;

// Kept outside the record: a week's JSON does not carry its own file name, so this static holds it
// across pages and supplies the name when saving.
std::string WeekEditorState::weekFileName = "week1";
// Hand-over slot between the static load handler and the page: null means nothing is waiting, and
// update empties it once the record is taken.
Value WeekEditorState::loadedWeek;
core::Ref<openfl::net::FileReference> WeekEditorState::_file;

namespace {

// Falls back to smoothing on while no preferences object exists.
bool antialiasingPref() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

// A string value as it is; anything else (missing or of another type) shows as nothing.
std::string textOf(const Value& v) {
    return v.isString() ? v.asString() : std::string();
}

// "images/<key>.png" in the mod folders or the base assets.
bool imageExists(const std::string& key) {
    // For the key "storymenu/week1" this tests images/storymenu/week1.png, first among the mod
    // folders and then in the base assets, where an empty path counts as not found.
    const std::string file = "images/" + key + ".png";
    if (backend::Paths::fileAt(backend::Paths::modFolders(file))) return true;
    const std::string base = backend::Paths::getPath(file, "IMAGE");
    return !base.empty() && openfl::utils::Assets::exists(base);
}

// A song entry is an array of name, icon and an RGB triple. New entries start with these defaults,
// which rebuildSongs repeats when it fills in an incomplete entry.
Value newSong(const std::string& name) {
    return Value::array({name, "dad", Value::array({146, 113, 253})});
}

core::Ref<FlxText> label(double x, double y, const std::string& text) {
    return core::make<FlxText>(x, y, 0, text);
}

} // namespace

// A given record replaces the default one and leaves weekFileName alone, so a caller passing a
// week must already have the right name set. Without a record the name goes back to "week1" to
// match the new week.
WeekEditorState::WeekEditorState(Value week) : weekFile(backend::WeekData::createWeekFile()) {
    if (!week.isNull())
        weekFile = std::move(week);
    else
        weekFileName = "week1";
}

WeekEditorState::~WeekEditorState() = default;

// The order of the add calls is the drawing order, later ones on top. That is why some sprites are
// made early but added further down.
void WeekEditorState::create() {
    const double W = FlxG::width;
    txtWeekTitle = core::make<FlxText>(W * 0.7, 10, 0, "", 32);
    txtWeekTitle->setFormat("VCR OSD Mono", 32, FlxColor::WHITE, flixel::text::FlxTextAlign::RIGHT);
    txtWeekTitle->set_alpha(0.7);

    const auto ui_tex = backend::Paths::getSparrowAtlas("campaign_menu_UI_assets");
    // The plain band covers y 56 to 442. bgSprite sits at the same spot above it, so the band is
    // what shows whenever reloadBG hides the artwork.
    auto bgYellow = core::make<FlxSprite>(0, 56);
    bgYellow->makeGraphic(FlxG::width, 386, FlxColor(0xFFF9CF51u));
    bgSprite = core::make<FlxSprite>(0, 56);
    bgSprite->antialiasing = antialiasingPref();

    // Starts at y 452 (56 + 396), then moves down by its own height plus 20.
    weekThing = core::make<objects::MenuItem>(0, bgSprite->y + 396, weekFileName);
    weekThing->y += weekThing->height + 20;
    weekThing->antialiasing = antialiasingPref();
    add(weekThing);

    auto blackBarThingie = core::make<FlxSprite>();
    blackBarThingie->makeGraphic(FlxG::width, 56, FlxColor::BLACK);
    add(blackBarThingie);

    // Created here but added only after both backgrounds, otherwise they would cover the
    // characters.
    grpWeekCharacters = core::make<flixel::group::FlxTypedGroup<objects::MenuCharacter>>();

    lock = core::make<FlxSprite>();
    lock->set_frames(ui_tex);
    lock->animation()->addByPrefix("lock", "lock");
    lock->animation()->play("lock");
    lock->antialiasing = antialiasingPref();
    add(lock);

    missingFileText = core::make<FlxText>(0, 0, W, "");
    missingFileText->setFormat(backend::Paths::font("vcr.ttf"), 24, FlxColor::WHITE,
                               flixel::text::FlxTextAlign::CENTER, flixel::text::FlxTextBorderStyle::OUTLINE,
                               FlxColor::BLACK);
    missingFileText->set_borderSize(2);
    missingFileText->set_visible(false);
    add(missingFileText);

    const Value characters = weekFile.get("weekCharacters");
    // One character for each quarter line of the screen: at a width of 1280 the x values are 170,
    // 490 and 810.
    for (int k = 0; k < 3; ++k) {
        auto character =
            core::make<objects::MenuCharacter>(W * 0.25 * (k + 1) - 150, characterAt(characters, k));
        character->y += 70;
        grpWeekCharacters->add(character);
    }

    add(bgYellow);
    add(bgSprite);
    add(grpWeekCharacters);

    auto tracksSprite = core::make<FlxSprite>(W * 0.07, bgSprite->y + 435);
    // The graphic can be null when the image is not found, in which case the sprite keeps the
    // graphic it was made with.
    if (auto tracks = backend::Paths::image("Menu_Tracks")) tracksSprite->loadGraphic(tracks);
    tracksSprite->antialiasing = antialiasingPref();
    add(tracksSprite);

    txtTracklist = core::make<FlxText>(W * 0.05, tracksSprite->y + 60, 0, "", 32);
    txtTracklist->set_alignment(flixel::text::FlxTextAlign::CENTER);
    txtTracklist->set_font(backend::Paths::font("vcr.ttf"));
    txtTracklist->set_color(FlxColor(0xFFE55777u));
    add(txtTracklist);
    add(txtWeekTitle);

    // The box comes after the sprites because addWeekUI already calls reloadWeekThing, which uses
    // weekThing, lock and missingFileText. reloadAllShit comes after the box because it fills the
    // fields made there.
    addEditorBox();
    reloadAllShit();

    if (FlxG::mouse) FlxG::mouse->show();
    backend::MusicBeatState::create();
}

// Slot k is 0 for the opponent, 1 for the boyfriend and 2 for the girlfriend. With the list
// ["dad"], slot 0 gives "dad" and slot 1 the default; an entry that is an empty string stays
// empty, as does one that is a number.
std::string WeekEditorState::characterAt(const Value& characters, int k) {
    // A list shorter than three leaves the menu character's own default; an entry or a list of
    // another type shows no character.
    if (!characters.isArray()) return characters.isNull() ? objects::MenuCharacter::DEFAULT_CHARACTER : "";
    if (k >= characters.length()) return objects::MenuCharacter::DEFAULT_CHARACTER;
    const Value name = characters.at(k);
    if (name.isNull()) return objects::MenuCharacter::DEFAULT_CHARACTER;
    return textOf(name);
}

void WeekEditorState::addEditorBox() {
    UI_box = core::make<flixel::addons::ui::FlxUITabMenu>(
        nullptr, std::vector<flixel::addons::ui::FlxUITabMenu::Tab>{{"Week", "Week"}, {"Other", "Other"}},
        true);
    // Sized before it is placed, since the position is worked out from the size: on a 1280 by 720
    // screen the corner lands at 1030, 345.
    UI_box->resize(250, 375);
    UI_box->set_x(FlxG::width - UI_box->get_width());
    UI_box->set_y(FlxG::height - UI_box->get_height());
    UI_box->scrollFactor->set(0, 0);
    addWeekUI();
    addOtherUI();
    UI_box->set_selected_tab_id("Week");
    add(UI_box);

    // The three buttons share one row, centred and then shifted by 120 to either side. loadWeek is
    // static, so this callback captures nothing.
    auto loadWeekButton = core::make<FlxUIButton>(0, 650, "Load Week", [] { loadWeek(); });
    loadWeekButton->screenCenter(flixel::util::FlxAxes::X);
    loadWeekButton->x -= 120;
    add(loadWeekButton);

    // The page owns the buttons and the buttons own their callbacks, so a strong reference here
    // would form a cycle and keep the page alive. A callback that finds the page gone does
    // nothing.
    core::WeakRef<WeekEditorState> self(this);
    auto freeplayButton = core::make<FlxUIButton>(0, 650, "Freeplay", [self] {
        // Passes on the record itself rather than a saved file, so unsaved edits go along to the
        // freeplay page.
        if (auto page = self.lock())
            backend::MusicBeatState::switchState(core::make<WeekEditorFreeplayState>(page->weekFile));
    });
    freeplayButton->screenCenter(flixel::util::FlxAxes::X);
    add(freeplayButton);

    auto saveWeekButton = core::make<FlxUIButton>(0, 650, "Save Week", [self] {
        if (auto page = self.lock()) saveWeek(page->weekFile);
    });
    saveWeekButton->screenCenter(flixel::util::FlxAxes::X);
    saveWeekButton->x += 120;
    add(saveWeekButton);
}

void WeekEditorState::addWeekUI() {
    auto tab_group = core::make<FlxUI>(UI_box.get());
    tab_group->name = "Week";

    // Every field made here is also registered in blockPressWhileTypingOn; a field left out of
    // that list would let Escape leave the editor in the middle of typing.
    auto input = [this](double x, double y, double width) {
        auto field = core::make<FlxUIInputText>(x, y, width, "", 8);
        blockPressWhileTypingOn.push_back(field);
        return field;
    };
    songsInputText = input(10, 30, 200);
    // Each row is placed relative to the one before, giving y values of 30, 70, 110, 170, 230 and
    // 270, with the checkbox at 310. Moving one row moves all rows below it.
    opponentInputText = input(10, songsInputText->y + 40, 70);
    boyfriendInputText = input(opponentInputText->x + 75, opponentInputText->y, 70);
    girlfriendInputText = input(boyfriendInputText->x + 75, opponentInputText->y, 70);
    backgroundInputText = input(10, opponentInputText->y + 40, 120);
    displayNameInputText = input(10, backgroundInputText->y + 60, 200);
    weekNameInputText = input(10, displayNameInputText->y + 60, 150);
    weekFileInputText = input(10, weekNameInputText->y + 40, 100);
    // The week file field is still empty at this point, so weekThing is hidden for now;
    // reloadAllShit fills the field and runs this again. The field must exist before the call.
    reloadWeekThing();

    core::WeakRef<WeekEditorState> self(this);
    hideCheckbox =
        core::make<FlxUICheckBox>(10, weekFileInputText->y + 40, "Hide Week from Story Mode?", 100);
    // Checkbox changes are written straight to the record here, because getEvent handles only text
    // fields.
    hideCheckbox->callback = [self] {
        if (auto page = self.lock()) page->weekFile.set("hideStoryMode", page->hideCheckbox->get_checked());
    };

    auto above = [](const InputText& field, const std::string& text) {
        return label(field->x, field->y - 18, text);
    };
    tab_group->add(above(songsInputText, "Songs:"));
    tab_group->add(above(opponentInputText, "Characters:"));
    tab_group->add(above(backgroundInputText, "Background Asset:"));
    tab_group->add(above(displayNameInputText, "Display Name:"));
    tab_group->add(above(weekNameInputText, "Week Name (for Reset Score Menu):"));
    tab_group->add(above(weekFileInputText, "Week File:"));
    for (const InputText& field :
         {songsInputText, opponentInputText, boyfriendInputText, girlfriendInputText, backgroundInputText,
          displayNameInputText, weekNameInputText, weekFileInputText})
        tab_group->add(field);
    tab_group->add(hideCheckbox);
    UI_box->addGroup(tab_group);
}

void WeekEditorState::addOtherUI() {
    auto tab_group = core::make<FlxUI>(UI_box.get());
    tab_group->name = "Other";

    core::WeakRef<WeekEditorState> self(this);
    lockedCheckbox = core::make<FlxUICheckBox>(10, 30, "Week starts Locked", 100);
    // The box asks the opposite of what the record stores: ticking it writes startUnlocked as
    // false and shows the lock.
    lockedCheckbox->callback = [self] {
        if (auto page = self.lock()) {
            const bool locked = page->lockedCheckbox->get_checked();
            page->weekFile.set("startUnlocked", !locked);
            page->setLockedLook(locked);
        }
    };

    hiddenUntilUnlockCheckbox =
        core::make<FlxUICheckBox>(10, lockedCheckbox->y + 25, "Hidden until Unlocked", 110);
    hiddenUntilUnlockCheckbox->callback = [self] {
        if (auto page = self.lock())
            page->weekFile.set("hiddenUntilUnlocked", page->hiddenUntilUnlockCheckbox->get_checked());
    };
    // Same dimmed look that setLockedLook gives an unlocked week.
    hiddenUntilUnlockCheckbox->set_alpha(0.4);

    weekBeforeInputText = core::make<FlxUIInputText>(10, hiddenUntilUnlockCheckbox->y + 55, 100, "", 8);
    // These two fields are not made by the helper in addWeekUI, so they are registered for the
    // Escape check by hand.
    blockPressWhileTypingOn.push_back(weekBeforeInputText);
    difficultiesInputText = core::make<FlxUIInputText>(10, weekBeforeInputText->y + 60, 200, "", 8);
    blockPressWhileTypingOn.push_back(difficultiesInputText);

    tab_group->add(label(10, weekBeforeInputText->y - 28,
                         "Week File name of the Week you have\nto finish for Unlocking:"));
    tab_group->add(label(10, difficultiesInputText->y - 20, "Difficulties:"));
    tab_group->add(label(10, difficultiesInputText->y + 20,
                         "Default difficulties are \"Easy, Normal, Hard\"\nwithout quotes."));
    tab_group->add(weekBeforeInputText);
    tab_group->add(difficultiesInputText);
    tab_group->add(hiddenUntilUnlockCheckbox);
    tab_group->add(lockedCheckbox);
    UI_box->addGroup(tab_group);
}

// Changes appearance only; the record is written by the callers that need it. The checkbox opacity
// is 0.4 when unlocked and 0.4 + 0.6 = 1 when locked, as hiding until unlocked matters only for a
// locked week.
void WeekEditorState::setLockedLook(bool locked) {
    lock->set_visible(locked);
    hiddenUntilUnlockCheckbox->set_alpha(0.4 + 0.6 * (locked ? 1 : 0));
}

// Run after the whole record has been replaced, and once at the end of create. The fields are
// filled first because reloadWeekThing reads the file name from its field, not from weekFileName.
void WeekEditorState::reloadAllShit() {
    std::string songs;
    const Value list = weekFile.get("songs");
    for (int i = 0; i < list.length(); ++i) {
        // Joins the names as "A, B", the form rebuildSongs splits again at the commas. A comma
        // inside a song name would therefore become two songs on the next edit of the field.
        if (i > 0) songs += ", ";
        songs += textOf(list.at(i).at(0));
    }
    songsInputText->set_text(songs);
    backgroundInputText->set_text(textOf(weekFile.get("weekBackground")));
    displayNameInputText->set_text(textOf(weekFile.get("storyName")));
    weekNameInputText->set_text(textOf(weekFile.get("weekName")));
    weekFileInputText->set_text(weekFileName);

    const Value characters = weekFile.get("weekCharacters");
    opponentInputText->set_text(textOf(characters.at(0)));
    boyfriendInputText->set_text(textOf(characters.at(1)));
    girlfriendInputText->set_text(textOf(characters.at(2)));

    // The comparison with true leaves the box unticked when the value is false or not a boolean.
    hideCheckbox->set_checked(weekFile.get("hideStoryMode") == Value(true));
    weekBeforeInputText->set_text(textOf(weekFile.get("weekBefore")));
    // Cleared first so that the difficulties of the previous week do not linger when the new
    // record has no such key.
    difficultiesInputText->set_text("");
    if (weekFile.has("difficulties")) difficultiesInputText->set_text(textOf(weekFile.get("difficulties")));

    // Only an explicit false counts as locked.
    const bool locked = weekFile.get("startUnlocked") == Value(false);
    lockedCheckbox->set_checked(locked);
    hiddenUntilUnlockCheckbox->set_checked(weekFile.get("hiddenUntilUnlocked") == Value(true));
    setLockedLook(locked);

    reloadBG();
    reloadWeekThing();
    updateText();
}

// Refreshes the characters, track list and title from the record. Calling it without updating the
// record first shows the old values.
void WeekEditorState::updateText() {
    const Value characters = weekFile.get("weekCharacters");
    for (int k = 0; k < 3 && k < grpWeekCharacters->length(); ++k)
        grpWeekCharacters->members[static_cast<std::size_t>(k)]->changeCharacter(characterAt(characters, k));

    std::string tracks;
    const Value list = weekFile.get("songs");
    for (int i = 0; i < list.length(); ++i)
        tracks += textOf(list.at(i).at(0)) + "\n";
    txtTracklist->set_text(core::StringTools::toUpperCase(tracks));
    // Centring uses the width of the new text, so it follows set_text. The shift to the left is
    // then 35 percent of the screen, 448 pixels at a width of 1280.
    txtTracklist->screenCenter(flixel::util::FlxAxes::X);
    txtTracklist->x -= FlxG::width * 0.35;

    txtWeekTitle->set_text(core::StringTools::toUpperCase(textOf(weekFile.get("storyName"))));
    // Keeps the right edge 10 pixels from the screen border whatever the title's length, so it too
    // must follow set_text.
    txtWeekTitle->x = FlxG::width - (txtWeekTitle->width + 10);
}

// The name "stage" looks for images/menubackgrounds/menu_stage.png. An empty name, a missing file
// and a failed load all end with the sprite hidden.
void WeekEditorState::reloadBG() {
    bgSprite->set_visible(true);
    const std::string name = textOf(weekFile.get("weekBackground"));
    const std::string key = "menubackgrounds/menu_" + name;
    if (!name.empty() && imageExists(key)) {
        if (auto graphic = backend::Paths::image(key)) {
            bgSprite->loadGraphic(graphic);
            return;
        }
    }
    bgSprite->set_visible(false);
}

void WeekEditorState::reloadWeekThing() {
    weekThing->set_visible(true);
    missingFileText->set_visible(false);
    const std::string name = core::StringTools::trim(weekFileInputText->get_text());
    const std::string key = "storymenu/" + name;
    // An empty name, a missing image and a failed load all give null and take the same branch,
    // which shows the expected path in place of the graphic.
    auto graphic = !name.empty() && imageExists(key) ? backend::Paths::image(key) : nullptr;
    if (graphic) {
        weekThing->loadGraphic(graphic);
    } else {
        weekThing->set_visible(false);
        missingFileText->set_visible(true);
        missingFileText->set_text("MISSING FILE: images/storymenu/" + name + ".png");
    }
    // A new graphic can have another width, so the centring and the lock beside it are worked out
    // again.
    recalculateStuffPosition();
    // Uses weekFileName, so callers set that before calling.
    backend::DiscordClient::changePresence("Week Editor", "Editting: " + weekFileName);
}

// Sets x only; update keeps the lock's y in step with weekThing.
void WeekEditorState::recalculateStuffPosition() {
    weekThing->screenCenter(flixel::util::FlxAxes::X);
    lock->x = weekThing->x + weekThing->width + 10;
}

// Matches names to entries by position, so an entry keeps its icon and colour when its name is
// edited. If "A, B" becomes "B", the first entry is renamed to B with A's icon and colour, and the
// second entry is dropped.
void WeekEditorState::rebuildSongs(const Value& week, const std::string& fieldText) {
    std::vector<std::string> names = core::StringTools::split(core::StringTools::trim(fieldText), ",");
    for (std::string& name : names)
        name = core::StringTools::trim(name);

    Value songs = week.get("songs");
    // A new array has to be stored in the record, or the entries added below would be lost with
    // the local variable.
    if (!songs.isArray()) {
        songs = Value::array();
        week.set("songs", songs);
    }
    // Refers to the array the record holds, so the changes below need no write back.
    auto& entries = songs.asArray().items;
    if (entries.size() > names.size()) entries.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i >= entries.size()) {
            entries.push_back(newSong(names[i]));
            continue;
        }
        Value& entry = entries[i];
        if (!entry.isArray()) {
            entry = newSong(names[i]);
            continue;
        }
        entry.setAt(0, names[i]);
        // An entry with a name but no icon receives the default icon and colour together; entries
        // with an icon keep both values.
        if (entry.at(1).isNull()) {
            entry.setAt(1, "dad");
            entry.setAt(2, Value::array({146, 113, 253}));
        }
    }
}

// Finds the edited field by comparing pointers, stores its trimmed text and refreshes what shows
// it. Events of other kinds, or from senders that are not text fields, go no further than the base
// class.
void WeekEditorState::getEvent(const std::string& id, core::Object* sender, const Value& data,
                               const Value& params) {
    backend::MusicBeatState::getEvent(id, sender, data, params);
    if (id != FlxUIInputText::CHANGE_EVENT) return;
    auto* field = dynamic_cast<FlxUIInputText*>(sender);
    if (!field) return;
    const std::string text = core::StringTools::trim(field->get_text());

    if (field == weekFileInputText.get()) {
        // Set before the reload, which reports this name in the presence text. The record itself
        // is not changed.
        weekFileName = text;
        reloadWeekThing();
    } else if (field == opponentInputText.get() || field == boyfriendInputText.get() ||
               field == girlfriendInputText.get()) {
        Value characters = weekFile.get("weekCharacters");
        if (!characters.isArray()) {
            characters = Value::array();
            weekFile.set("weekCharacters", characters);
        }
        // All three slots are written whichever field changed, so a short list comes out complete.
        // Slots that were missing become empty strings if their fields are empty.
        characters.setAt(0, core::StringTools::trim(opponentInputText->get_text()));
        characters.setAt(1, core::StringTools::trim(boyfriendInputText->get_text()));
        characters.setAt(2, core::StringTools::trim(girlfriendInputText->get_text()));
        updateText();
    } else if (field == backgroundInputText.get()) {
        weekFile.set("weekBackground", text);
        reloadBG();
    } else if (field == displayNameInputText.get()) {
        weekFile.set("storyName", text);
        updateText();
    } else if (field == weekNameInputText.get()) {
        weekFile.set("weekName", text);
    } else if (field == songsInputText.get()) {
        // Passes the raw text, since rebuildSongs trims the whole and each name itself.
        rebuildSongs(weekFile, field->get_text());
        updateText();
    } else if (field == weekBeforeInputText.get()) {
        weekFile.set("weekBefore", text);
    } else if (field == difficultiesInputText.get()) {
        weekFile.set("difficulties", text);
    }
}

void WeekEditorState::update(float elapsed) {
    // The load handlers have no page to update, so the page checks for a waiting record every
    // frame. Emptying the slot makes each load apply once; otherwise the fields would be reset on
    // every frame.
    if (!loadedWeek.isNull()) {
        weekFile = loadedWeek;
        loadedWeek = Value();
        reloadAllShit();
    }

    if (!EditorSteps::typingBlocksKeys(blockPressWhileTypingOn) && FlxG::keys &&
        FlxG::keys->justPressed->check(flixel::input::keyboard::FlxKey::ESCAPE))
        EditorSteps::leaveToEditorsMenu();

    backend::MusicBeatState::update(elapsed);

    // Done after the base update so that both follow the y weekThing has at the end of this frame.
    lock->y = weekThing->y;
    missingFileText->y = weekThing->y + 36;
}

// ---- week files, shared by both pages

void WeekEditorState::loadWeek() {
    // Returns without a result; the chosen file reaches onLoadComplete through the callback.
    EditorFiles::browse(_file, onLoadComplete, onLoadCancel, onLoadError);
}

// Accepts a record only if it has both weekCharacters and weekName. Otherwise the slot is emptied
// and weekFileName stays, so the page goes on with its current week. On success name and record
// are set together, ready for the page's next update.
void WeekEditorState::onLoadComplete(Event&) {
    auto loaded = EditorFiles::takeLoaded(_file, [](const Value& record) {
        return EditorFiles::hasKeys(record, {"weekCharacters", "weekName"});
    });
    if (!loaded) {
        loadedWeek = Value();
        return;
    }
    loadedWeek = loaded->record;
    weekFileName = loaded->name;
}

// A cancelled or failed pick touches neither loadedWeek nor weekFileName, so the current week
// stays open.
void WeekEditorState::onLoadCancel(Event&) {
    EditorFiles::loadCancelled(_file);
}

void WeekEditorState::onLoadError(Event&) {
    EditorFiles::loadFailed(_file);
}

// Takes the record as an argument because it is static and has no page to read. With weekFileName
// "week1" the suggested file is week1.json.
void WeekEditorState::saveWeek(const Value& week) {
    EditorFiles::save(_file, EditorFiles::print(week), weekFileName + ".json", onSaveComplete, onSaveCancel,
                      onSaveError);
}

// The save handlers only pass the file reference on; the week being edited is not affected by how
// the save ends.
void WeekEditorState::onSaveComplete(Event&) {
    EditorFiles::saveCompleted(_file);
}

void WeekEditorState::onSaveCancel(Event&) {
    EditorFiles::saveCancelled(_file);
}

void WeekEditorState::onSaveError(Event&) {
    EditorFiles::saveFailed(_file);
}

} // namespace states::editors

using states::editors::WeekEditorState;

// Registers the page for access by name. The strings are the names used for lookup, so renaming a
// C++ member does not require changing them.
REFLECT(WeekEditorState, "states.editors.WeekEditorState", backend::MusicBeatState)
    .ctorFn([](core::Args args) -> core::Value {
        // The first argument becomes the week to edit; a null one starts a new default week.
        return core::Value(core::make<WeekEditorState>(core::detail::argAt(args, 0)));
    })
    .field("txtWeekTitle", &WeekEditorState::txtWeekTitle)
    .field("bgSprite", &WeekEditorState::bgSprite)
    .field("lock", &WeekEditorState::lock)
    .field("txtTracklist", &WeekEditorState::txtTracklist)
    .field("grpWeekCharacters", &WeekEditorState::grpWeekCharacters)
    .field("weekThing", &WeekEditorState::weekThing)
    .field("missingFileText", &WeekEditorState::missingFileText)
    .field("weekFile", &WeekEditorState::weekFile)
    .field("UI_box", &WeekEditorState::UI_box)
    .field("songsInputText", &WeekEditorState::songsInputText)
    .field("backgroundInputText", &WeekEditorState::backgroundInputText)
    .field("displayNameInputText", &WeekEditorState::displayNameInputText)
    .field("weekNameInputText", &WeekEditorState::weekNameInputText)
    .field("weekFileInputText", &WeekEditorState::weekFileInputText)
    .field("opponentInputText", &WeekEditorState::opponentInputText)
    .field("boyfriendInputText", &WeekEditorState::boyfriendInputText)
    .field("girlfriendInputText", &WeekEditorState::girlfriendInputText)
    .field("hideCheckbox", &WeekEditorState::hideCheckbox)
    .field("weekBeforeInputText", &WeekEditorState::weekBeforeInputText)
    .field("difficultiesInputText", &WeekEditorState::difficultiesInputText)
    .field("lockedCheckbox", &WeekEditorState::lockedCheckbox)
    .field("hiddenUntilUnlockCheckbox", &WeekEditorState::hiddenUntilUnlockCheckbox)
    .staticField("weekFileName", &WeekEditorState::weekFileName)
    .staticField("loadedWeek", &WeekEditorState::loadedWeek)
    .staticMethod("loadWeek", [] { WeekEditorState::loadWeek(); })
    .staticMethod("saveWeek", [](core::Value week) { WeekEditorState::saveWeek(week); })
    .method("addEditorBox", &WeekEditorState::addEditorBox)
    .method("addWeekUI", &WeekEditorState::addWeekUI)
    .method("addOtherUI", &WeekEditorState::addOtherUI)
    .method("reloadAllShit", &WeekEditorState::reloadAllShit)
    .method("updateText", &WeekEditorState::updateText)
    .method("reloadBG", &WeekEditorState::reloadBG)
    .method("reloadWeekThing", &WeekEditorState::reloadWeekThing)
    .method("recalculateStuffPosition", &WeekEditorState::recalculateStuffPosition);
