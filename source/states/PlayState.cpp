/*
 * Holds the song screen's static data, its construction and its teardown. The constructor fills
 * the replaceable function fields with defaults that call back into the object through a weak
 * reference. destroy stops the scripts, detaches the keyboard listeners and restores global
 * settings before the base class is torn down. The statics outlive each play state, and
 * resetForTests puts them back to their starting values.
 */
#include "states/PlayState.hpp"

#include "backend/NoteTypesConfig.hpp"
#include "objects/Note.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/openfl/events/KeyboardEvent.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

namespace states {

namespace {
// Builds a new array on each call, so a reset does not bring back edits made to the earlier table.
core::Value defaultRatingStuff() {
    using core::Value;
    // The last two share the threshold 1 (an integer): a perfect accuracy has its own name.
    return Value::array({Value::array({"You Suck!", 0.2}), Value::array({"Shit", 0.4}),
                         Value::array({"Bad", 0.5}), Value::array({"Bruh", 0.6}), Value::array({"Meh", 0.69}),
                         Value::array({"Nice", 0.7}), Value::array({"Good", 0.8}),
                         Value::array({"Great", 0.9}), Value::array({"Sick!", 1}),
                         Value::array({"Perfect!!", 1})});
}
} // namespace

int PlayState::STRUM_X = 42;
int PlayState::STRUM_X_MIDDLESCROLL = -278;
core::Value PlayState::ratingStuff = defaultRatingStuff();
std::string PlayState::curStage;
std::string PlayState::stageUI = "normal";
backend::ChartSong PlayState::SONG;
bool PlayState::isStoryMode = false;
int PlayState::storyWeek = 0;
std::vector<std::string> PlayState::storyPlaylist;
int PlayState::storyDifficulty = 1;
bool PlayState::endDEMO = false;
bool PlayState::tropi = false;
core::Ref<flixel::FlxObject> PlayState::prevCamFollow;
bool PlayState::changedDifficulty = false;
bool PlayState::chartingMode = false;
int PlayState::campaignScore = 0;
int PlayState::campaignMisses = 0;
bool PlayState::seenCutscene = false;
int PlayState::deathCounter = 0;
double PlayState::daPixelZoom = 6;
PlayState* PlayState::instance = nullptr;
double PlayState::startOnTime = 0;

PlayState::PlayState(core::Value transIn, core::Value transOut)
    : backend::MusicBeatState(std::move(transIn), std::move(transOut)) {
    setDefaultFunctionFields();
}

PlayState::~PlayState() {
    // Cleared only when it still points here: a newer play state may already have put itself in
    // instance.
    if (instance == this) instance = nullptr;
}

bool PlayState::get_isPixelStage() {
    // The suffix needs its hyphen and must come last: "retro-pixel" counts, "pixelated" and
    // "pixel-retro" do not.
    return stageUI == "pixel" || stageUI.ends_with("-pixel");
}

void PlayState::setDefaultFunctionFields() {
    // A strong reference would make a cycle, with the state owning fields that own the state, and
    // it would never be freed.
    core::WeakRef<PlayState> self(this);
    auto bind = [&](core::Value& field, auto body, const char* name) {
        // A field that already holds a value keeps it, so a replacement is not overwritten by the
        // default.
        if (!field.isNull()) return;
        field = core::Value::function(
            [self, body](core::Args args) -> core::Value {
                // A script may keep the function longer than the state lives; the call then does
                // nothing and gives null.
                if (PlayState* ps = self.get()) body(*ps, args);
                return {};
            },
            name);
    };
    // Called without arguments, the update counts as no miss.
    bind(
        updateScore, [](PlayState& ps, core::Args a) { ps.defaultUpdateScore(!a.empty() && a[0].truthy()); },
        "updateScore");
    bind(
        fullComboFunction, [](PlayState& ps, core::Args) { ps.defaultFullComboFunction(); },
        "fullComboFunction");
    bind(
        updateIconsScale,
        [](PlayState& ps, core::Args a) { ps.defaultUpdateIconsScale(a.empty() ? 0 : a[0].toFloat(0)); },
        "updateIconsScale");
    bind(
        updateIconsPosition, [](PlayState& ps, core::Args) { ps.defaultUpdateIconsPosition(); },
        "updateIconsPosition");
}

core::Value PlayState::callField(const core::Value& field, core::Args args) {
    if (!field.isFunction()) return {};
    return field.call(args);
}

void PlayState::destroy() {
    // Scripts go first, while the listeners, note data and instance are still in place.
    destroyScripts();
    // The flag keeps a second destroy from removing the same listeners again.
    if (listening_) {
        openfl::display::Stage& stage = openfl::display::Stage::current();
        stage.removeEventListener(openfl::events::KeyboardEvent::KEY_DOWN, keyDownListener_);
        stage.removeEventListener(openfl::events::KeyboardEvent::KEY_UP, keyUpListener_);
        listening_ = false;
    }
    // Animation speed and music pitch are global, so changed values would carry over into the next
    // state.
    flixel::FlxG::animationTimeScale = 1;
    if (flixel::FlxG::sound && flixel::FlxG::sound->music) flixel::FlxG::sound->music->set_pitch(1);
    // The next song makes its lane palettes afresh from the colour preferences.
    objects::Note::globalRgbShaders.clear();
    backend::NoteTypesConfig::clearNoteTypesData();
    if (instance == this) instance = nullptr;
    backend::MusicBeatState::destroy();
}

// Repeats the initial values of the static definitions above; a new static or a changed default
// has to be entered in both places. The instance is only forgotten here, not destroyed.
void PlayState::resetForTests() {
    STRUM_X = 42;
    STRUM_X_MIDDLESCROLL = -278;
    ratingStuff = defaultRatingStuff();
    curStage.clear();
    stageUI = "normal";
    SONG = {};
    isStoryMode = false;
    storyWeek = 0;
    storyPlaylist.clear();
    storyDifficulty = 1;
    endDEMO = false;
    tropi = false;
    prevCamFollow = nullptr;
    changedDifficulty = false;
    chartingMode = false;
    campaignScore = 0;
    campaignMisses = 0;
    seenCutscene = false;
    deathCounter = 0;
    daPixelZoom = 6;
    instance = nullptr;
    startOnTime = 0;
}

} // namespace states
