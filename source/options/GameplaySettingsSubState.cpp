/*
 * Builds the page of play-related options from two tables and a few rows written out by hand, and
 * lets two of the rows act the moment they change. The constructor starts the base menu in its
 * deferred form, sets the titles, adds the rows in order and calls build() last. The change
 * handlers take no arguments and read the new value from ClientPrefs::data, so it must be stored
 * there before they run.
 */
#include "options/GameplaySettingsSubState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Paths.hpp"
#include "options/Option.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include "core/Reflect.hpp"

namespace options {

namespace {

// The page is held weakly because its rows keep this function: a strong reference would tie page
// and row into a cycle. Once the page is gone, a call does nothing and returns an empty value.
template <class Page> core::Value callback(Page* page, void (Page::*fn)()) {
    core::WeakRef<Page> self(page);
    return core::Value::function([self, fn](core::Args) -> core::Value {
        if (Page* p = self.get()) (p->*fn)();
        return {};
    });
}

struct Toggle {
    const char* name;
    const char* description;
    const char* variable;
};

// Rows are added in table order, so moving an entry moves its row. An entry needs code of its own
// only if it must act at once, as autoPause does.
const Toggle kToggles[] = {
    {"Downscroll", "If checked, notes go Down instead of Up, simple enough.", "downScroll"},
    {"Middlescroll", "If checked, your notes get centered.", "middleScroll"},
    {"Credits on start", "If checked, show the credits on every single song.", "creditsOn"},
    {"Disable cinematics", "If checked, disable all cinematics.", "skipCinematic"},
    {"Opponent Notes", "If unchecked, opponent notes get hidden.", "opponentStrums"},
    {"Ghost Tapping",
     "If checked, you won't get misses from pressing keys\nwhile there are no notes able to be hit.",
     "ghostTapping"},
    {"Auto Pause", "If checked, the game automatically pauses if the screen isn't on focus.", "autoPause"},
    {"Disable Reset Button", "If checked, pressing Reset won't do anything.", "noReset"},
};

struct Window {
    const char* name;
    const char* description;
    const char* variable;
    double scrollSpeed;
    int minValue, maxValue;
};

const Window kWindows[] = {
    {"Rating Offset",
     "Changes how late/early you have to hit for a \"Sick!\"\nHigher values mean you have to hit later.",
     "ratingOffset", 20, -30, 30},
    {"Sick! Hit Window", "Changes the amount of time you have\nfor hitting a \"Sick!\" in milliseconds.",
     "sickWindow", 15, 15, 45},
    {"Good Hit Window", "Changes the amount of time you have\nfor hitting a \"Good\" in milliseconds.",
     "goodWindow", 30, 15, 90},
    {"Bad Hit Window", "Changes the amount of time you have\nfor hitting a \"Bad\" in milliseconds.",
     "badWindow", 60, 15, 135},
};

} // namespace

GameplaySettingsSubState::GameplaySettingsSubState() : BaseOptionsMenu(Deferred{}) {
    title = "Gameplay Settings";
    rpcTitle = "Gameplay Settings Menu";

    for (const Toggle& t : kToggles) {
        auto row = addOption(core::make<Option>(t.name, t.description, t.variable, "bool"));
        // The std::string makes this compare characters; two plain const char* would compare
        // addresses, which can differ for equal text.
        if (t.variable == std::string("autoPause"))
            row->onChange = callback(this, &GameplaySettingsSubState::onChangeAutoPause);
    }

    auto hitsound = addOption(core::make<Option>(
        "Hitsound Volume", "Funny notes does \"Tick!\" when you hit them.", "hitsoundVolume", "percent"));
    // The volume is a fraction: 0.0 to 1 in steps of 0.1 gives ten steps, and one decimal is
    // enough to tell them apart.
    hitsound->scrollSpeed = 1.6;
    hitsound->minValue = 0.0;
    hitsound->maxValue = 1;
    hitsound->changeValue = 0.1;
    hitsound->decimals = 1;
    hitsound->onChange = callback(this, &GameplaySettingsSubState::onChangeHitsoundVolume);

    for (const Window& w : kWindows) {
        auto row = addOption(core::make<Option>(w.name, w.description, w.variable, "int"));
        row->displayFormat = "%vms";
        row->scrollSpeed = w.scrollSpeed;
        row->minValue = w.minValue;
        row->maxValue = w.maxValue;
    }

    auto safeFrames = addOption(core::make<Option>(
        "Safe Frames", "Changes how many frames you have for\nhitting a note earlier or late.", "safeFrames",
        "float"));
    safeFrames->scrollSpeed = 5;
    safeFrames->minValue = 2;
    safeFrames->maxValue = 10;
    safeFrames->changeValue = 0.1;

    addOption(
        core::make<Option>("Sustains as One Note",
                           "If checked, Hold Notes can't be pressed if you miss,\nand count as a single "
                           "Hit/Miss.\nUncheck this if you prefer the old Input System.",
                           "guitarHeroSustains", "bool"));

    // Has to follow the last addOption, since the base was told to defer its setup until the
    // titles and rows are in place.
    build();
}

GameplaySettingsSubState::~GameplaySettingsSubState() = default;

void GameplaySettingsSubState::onChangeAutoPause() {
    backend::FrameworkAccess::setAutoPause(backend::ClientPrefs::data->autoPause);
}

// Plays the sample at the volume just picked, so a setting of 0.3 is heard at 0.3. Without a sound
// front end it stays silent instead of dereferencing null.
void GameplaySettingsSubState::onChangeHitsoundVolume() {
    if (flixel::FlxG::sound)
        flixel::FlxG::sound->play(backend::Paths::sound("hitsound"),
                                  backend::ClientPrefs::data->hitsoundVolume);
}

} // namespace options

using options::GameplaySettingsSubState;

REFLECT(GameplaySettingsSubState, "options.GameplaySettingsSubState", options::BaseOptionsMenu)
    .ctor<>()
    .method("onChangeAutoPause", &GameplaySettingsSubState::onChangeAutoPause)
    .method("onChangeHitsoundVolume", &GameplaySettingsSubState::onChangeHitsoundVolume);
