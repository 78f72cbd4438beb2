/*
 * Runs a small playback panel over the song list, controlling the global music and the list's
 * vocals as a pair. Callers set playingMusic and then call switchPlayMusic, which swaps the list's
 * own texts for the panel and binds the progress bar to the music. While active, update handles
 * seeking, scrubbing, rate changes, vocal drift and reset, with curTime, wasPlaying and the
 * owner's holdTime carrying a seek from key press to release. positionSong recomputes the layout
 * from the current text widths.
 */
#include "objects/MusicPlayer.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "states/FreeplayState.hpp"
#include "states/SongMetadata.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/math/FlxMath.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/FlxBar.hpp"
#include "flixel/util/FlxStringUtil.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace objects {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::text::FlxText;
using flixel::text::FlxTextAlign;
using flixel::util::FlxColor;
using states::FreeplayState;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const char* const kPlayerHint = "Press SPACE to Pause / Press ESCAPE to Exit / Press R to Reset the Song";

// Null when there is no sound front end or no music, so callers check the result each time instead
// of keeping the pointer.
flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}
flixel::sound::FlxSound* vocals() {
    return FreeplayState::vocals.get();
}

double musicTime() {
    return music() ? music()->get_time() : 0;
}
double musicLength() {
    return music() ? music()->get_length() : 0;
}

core::Ref<FlxSprite> backdrop(double x) {
    auto sprite = core::make<FlxSprite>(x, 0);
    // One pixel wide, so that scale.x can be used directly as a width in pixels. Scaling works
    // around the centre, which is why positionSong places these sprites by half their scale.
    sprite->makeGraphic(1, 100, FlxColor(0xFF000000u));
    sprite->set_alpha(0.6);
    return sprite;
}

core::Ref<FlxText> playerText(double x, double y, FlxTextAlign align = FlxTextAlign::LEFT) {
    auto text = core::make<FlxText>(x, y, 0, "", 32);
    text->setFormat(backend::Paths::font("vcr.ttf"), 32, FlxColor(0xFFFFFFFFu), align);
    return text;
}

} // namespace

// Creation order matters: timeTxt is placed from songTxt, and the bar from timeTxt.
// switchPlayMusic comes last because it touches every part and applies the initial visibility.
MusicPlayer::MusicPlayer(FreeplayState* owner) : instance(owner) {
    const double x = FlxG::width * 0.7;

    songBG = backdrop(x - 6);
    add(songBG);
    playbackBG = backdrop(x - 6);
    add(playbackBG);

    songTxt = playerText(FlxG::width * 0.7, 5, FlxTextAlign::RIGHT);
    add(songTxt);
    timeTxt = playerText(x, songTxt->y + 60, FlxTextAlign::RIGHT);
    add(timeTxt);

    for (int i = 0; i < 2; ++i) {
        auto arrow = core::make<FlxText>();
        arrow->setFormat(backend::Paths::font("vcr.ttf"), 32, FlxColor(0xFFFFFFFFu), FlxTextAlign::CENTER);
        arrow->set_text("^");
        // The second arrow is the same "^" flipped to point down; positionSong puts index 0 above
        // the rate text and the other below it.
        arrow->flipY = i == 1;
        arrow->visible = false;
        playbackSymbols.push_back(arrow);
        add(arrow);
    }

    progressBar = core::make<flixel::ui::FlxBar>(
        timeTxt->x, timeTxt->y + timeTxt->height, flixel::ui::FlxBarFillDirection::LEFT_TO_RIGHT,
        static_cast<int>(timeTxt->width), 8, core::Value(), "", 0, kInfinity);
    progressBar->createFilledBar(FlxColor(0xFFFFFFFFu), FlxColor(0xFF000000u));
    add(progressBar);

    playbackTxt = playerText(FlxG::width * 0.6, 20);
    add(playbackTxt);

    switchPlayMusic();
}

MusicPlayer::~MusicPlayer() = default;

bool MusicPlayer::get_playing() const {
    return music() && music()->get_playing();
}
bool MusicPlayer::get_paused() const {
    return music() && music()->get_paused();
}

double MusicPlayer::set_playbackRate(double value) {
    // Rounding to two decimals keeps repeated steps of 0.05 from piling up floating-point error.
    // The clamp then holds the ends: 2.98 + 0.05 becomes 3.0, and 0.25 - 0.05 stays 0.25. This
    // only stores the rate; setPlaybackRate passes it to the sounds.
    playbackRate_ = std::clamp(flixel::math::FlxMath::roundDecimal(value, 2), 0.25, 3.0);
    return playbackRate_;
}

int MusicPlayer::nameLength() const {
    // No owner, an index outside the list and an empty entry all give 0, which positionSong
    // handles as a short name with no extra shift.
    if (!instance) return 0;
    const int selected = FreeplayState::curSelected;
    if (selected < 0 || selected >= static_cast<int>(instance->songs.size()) || !instance->songs[selected])
        return 0;
    return core::StringTools::length(instance->songs[selected]->songName);
}

void MusicPlayer::update(float elapsed) {
    flixel::group::FlxTypedGroup<flixel::FlxBasic>::update(elapsed);
    // seekKeys, scrub and rateKeys use instance without a null check of their own and rely on this
    // guard.
    if (!playingMusic || !instance) return;

    std::string title = "PLAYING: ";
    const int selected = FreeplayState::curSelected;
    if (selected >= 0 && selected < static_cast<int>(instance->songs.size()) && instance->songs[selected])
        title += instance->songs[selected]->songName;
    // wasPlaying marks a pause made for seeking, so the title does not flicker to "(PAUSED)" while
    // a seek key is held.
    if (get_paused() && !wasPlaying) title += " (PAUSED)";
    songTxt->set_text(title);
    positionSong();

    // Seeking comes before scrubbing because a fresh press sets curTime and clears holdTime, and
    // scrub continues from both in the same frame.
    seekKeys();
    updateTimeTxt();
    scrub(elapsed);
    rateKeys(elapsed);
    resyncVocals();
    updatePlaybackTxt();

    backend::Controls* controls = instance->get_controls();
    if (controls && controls->RESET()) {
        // The stored rate is set first, since setPlaybackRate reads it to set the pitch of both
        // sounds. The rate label was already written this frame and follows on the next update.
        set_playbackRate(1);
        setPlaybackRate();
        setTimes(0);
        updateTimeTxt();
    }
}

void MusicPlayer::setTimes(double ms) {
    if (music()) music()->set_time(ms);
    if (vocals()) vocals()->set_time(ms);
}

void MusicPlayer::seekKeys() {
    backend::Controls* controls = instance->get_controls();
    if (!controls) return;
    if (controls->UI_LEFT_P()) {
        // Has to be read before the pause, after which get_playing is false. It is only ever
        // raised here, so a second press while paused does not lose the wish to resume.
        if (get_playing()) wasPlaying = true;
        pauseOrResume();
        // Times are in milliseconds, so a tap moves one second. At 600 ms the result would be -400
        // and is raised to 0.
        curTime = std::max(0.0, musicTime() - 1000);
        instance->holdTime = 0;
        setTimes(curTime);
    }
    if (controls->UI_RIGHT_P()) {
        if (get_playing()) wasPlaying = true;
        pauseOrResume();
        // The same step forwards, capped at the end of the music.
        curTime = std::min(musicLength(), musicTime() + 1000);
        instance->holdTime = 0;
        setTimes(curTime);
    }
}

void MusicPlayer::scrub(float elapsed) {
    backend::Controls* controls = instance->get_controls();
    if (!controls) return;
    const bool left = controls->UI_LEFT();
    // Left wins when both keys are held.
    if (left || controls->UI_RIGHT()) {
        instance->holdTime += elapsed;
        // After half a second of holding, the position moves 40 seconds per second held, about 667
        // ms in a frame of 1/60 s. Before that, curTime stays where the tap put it.
        if (instance->holdTime > 0.5) curTime += elapsed * 40000 * (left ? -1 : 1);
        // The bounds take the distance to the current position into account, so a fast scrub
        // stops at either end instead of overshooting it.
        const double difference = std::abs(curTime - musicTime());
        // For a length of 100000, a step from 99500 to 99900 has a difference of 400; the sum of
        // 100300 passes the end, so curTime becomes 100000.
        if (curTime + difference > musicLength())
            curTime = musicLength();
        else if (curTime - difference < 0)
            curTime = 0;
        setTimes(curTime);
        updateTimeTxt();
    }
    // Releasing either key commits the position and resumes only what the seek itself had paused.
    // Clearing wasPlaying lets a later manual pause show in the title again.
    if (controls->UI_LEFT_R() || controls->UI_RIGHT_R()) {
        setTimes(curTime);
        if (wasPlaying) {
            pauseOrResume(true);
            wasPlaying = false;
        }
        updateTimeTxt();
    }
}

void MusicPlayer::rateKeys(float elapsed) {
    backend::Controls* controls = instance->get_controls();
    if (!controls) return;
    // A tap changes the rate by one step at once and restarts the hold timer, which delays the
    // repeat below.
    if (controls->UI_UP_P()) {
        holdPitchTime = 0;
        set_playbackRate(playbackRate_ + 0.05);
        setPlaybackRate();
    } else if (controls->UI_DOWN_P()) {
        holdPitchTime = 0;
        set_playbackRate(playbackRate_ - 0.05);
        setPlaybackRate();
    }
    const bool up = controls->UI_UP();
    if (controls->UI_DOWN() || up) {
        holdPitchTime += elapsed;
        // The timer is not reset after a step, so past 0.6 s the rate changes every frame: going
        // from 0.25 to 3.0 takes 55 frames. Up wins when both keys are held.
        if (holdPitchTime > 0.6) {
            set_playbackRate(playbackRate_ + 0.05 * (up ? 1 : -1));
            setPlaybackRate();
        }
    }
}

void MusicPlayer::resyncVocals() {
    // The first 5 ms of a song are left alone.
    if (!vocals() || !music() || musicTime() <= 5) return;
    const double difference = std::abs(musicTime() - vocals()->get_time());
    // A gap of 5 ms or more makes the vocals jump to the music's time, with both sounds paused
    // around the change so that they restart together. Paused music is skipped because the final
    // resume would start it playing.
    if (difference >= 5 && !get_paused()) {
        pauseOrResume();
        vocals()->set_time(musicTime());
        pauseOrResume(true);
    }
}

// Applies the current value of playingMusic in both directions, so the flag has to be changed
// before the call. It also restarts the hold timers and puts the stored rate back to 1.
void MusicPlayer::switchPlayMusic() {
    const bool prefAutoPause = backend::ClientPrefs::data ? backend::ClientPrefs::data->autoPause : true;
    // Automatic pausing is always off while the panel is in use; otherwise the user's preference
    // decides, or true when no preferences are loaded.
    FlxG::autoPause = !playingMusic && prefAutoPause;
    visible = playingMusic;
    active = playingMusic;

    if (instance) {
        if (instance->scoreBG) instance->scoreBG->visible = !playingMusic;
        if (instance->diffText) instance->diffText->visible = !playingMusic;
        if (instance->scoreText) instance->scoreText->visible = !playingMusic;
    }
    // Needed besides the group's own flag because each part carries its own visibility.
    for (flixel::FlxBasic* part :
         {static_cast<flixel::FlxBasic*>(progressBar.get()), static_cast<flixel::FlxBasic*>(playbackBG.get()),
          static_cast<flixel::FlxBasic*>(playbackTxt.get()), static_cast<flixel::FlxBasic*>(songBG.get()),
          static_cast<flixel::FlxBasic*>(timeTxt.get()), static_cast<flixel::FlxBasic*>(songTxt.get())})
        part->visible = playingMusic;
    for (const auto& arrow : playbackSymbols)
        arrow->visible = playingMusic;

    holdPitchTime = 0;
    if (instance) instance->holdTime = 0;
    set_playbackRate(1);
    updatePlaybackTxt();

    if (playingMusic) {
        if (instance && instance->bottomText) instance->bottomText->set_text(kPlayerHint);
        positionSong();
        const double length = musicLength();
        // A zero-length sound still gets a bar that reads empty.
        progressBar->setRange(0, length > 0 ? length : 1);
        // The bar reads the property by name, so "time" must stay readable on the sound through
        // reflection.
        progressBar->setParent(core::Value(FlxG::sound ? FlxG::sound->music : nullptr), "time");
        progressBar->numDivisions = 1600;
        updateTimeTxt();
    } else {
        // Unbinding drops the bar's reference to the song and restores the unbounded range it was
        // built with.
        progressBar->setRange(0, kInfinity);
        progressBar->parent = core::Value();
        progressBar->parentVariable = "";
        progressBar->numDivisions = 0;
        if (instance) {
            if (instance->bottomText) instance->bottomText->set_text(instance->bottomString);
            instance->positionHighscore();
        }
    }
    // Redraws the bar for the range and division count just set, whichever branch ran.
    progressBar->updateBar();
}

void MusicPlayer::pauseOrResume(bool resume) {
    if (resume) {
        if (music()) music()->resume();
        if (vocals()) vocals()->resume();
    } else {
        if (music()) music()->pause();
        if (vocals()) vocals()->pause();
    }
    // The layout is refreshed for both directions, even when there is no sound to act on.
    positionSong();
}

// The steps depend on each other: the title places its backdrop, the backdrop places the time and
// the rate box, and the rate text places the arrows. Names under five characters get small extra
// shifts in proportion to L.
void MusicPlayer::positionSong() {
    const double W = FlxG::width;
    const int L = nameLength();
    const bool shortName = L < 5;

    songTxt->x = W - songTxt->width - 6;
    if (shortName) songTxt->x -= L * 9;

    // With W 1280 and a title 400 wide, the title starts at 874, the backdrop is scaled to 418 and
    // its x is 1280 - 209 = 1071. Stretched around that point, it reaches from about 862 to the
    // right screen edge.
    songBG->scale->x = W - songTxt->x + 12;
    if (shortName) songBG->scale->x += L * 6;
    songBG->x = W - songBG->scale->x / 2;

    // The backdrop's width is still the unscaled 1 pixel here, so this is its centre; the next
    // line shifts the text left by half its own width.
    timeTxt->x = std::trunc(songBG->x + songBG->width / 2);
    timeTxt->x -= timeTxt->width / 2;
    if (shortName) timeTxt->x -= L - 5;

    playbackBG->scale->x = playbackTxt->width + 30;
    // First the left edge of the title's backdrop (862 in the example above), then back by the
    // full width of the rate box. A rate text 100 wide gives a box of 130 centred near 732, and
    // the text starts at 682.
    playbackBG->x = songBG->x - songBG->scale->x / 2;
    playbackBG->x -= playbackBG->scale->x;

    playbackTxt->x = playbackBG->x - playbackTxt->width / 2;
    playbackTxt->y = playbackTxt->height;

    progressBar->setGraphicSize(std::trunc(songTxt->width), 5);
    progressBar->y = songTxt->y + songTxt->height + 10;
    progressBar->x = songTxt->x + songTxt->width / 2 - 15;
    if (shortName) {
        // Adjusts the scale that setGraphicSize has just set, so it has to come after that call.
        progressBar->scale->x += L / 2.0;
        progressBar->x -= L - 10;
    }

    for (std::size_t i = 0; i < playbackSymbols.size(); ++i) {
        FlxText& arrow = *playbackSymbols[i];
        arrow.x = playbackTxt->x + playbackTxt->width / 2 - 10;
        arrow.y = playbackTxt->y + (i == 0 ? -playbackTxt->height : playbackTxt->height);
    }
}

void MusicPlayer::setPlaybackRate() {
    if (music()) music()->set_pitch(playbackRate_);
    if (vocals()) vocals()->set_pitch(playbackRate_);
}

void MusicPlayer::updateTimeTxt() {
    using flixel::util::FlxStringUtil;
    timeTxt->set_text("< " + FlxStringUtil::formatTime(musicTime() / 1000) + " / " +
                      FlxStringUtil::formatTime(musicLength() / 1000) + " >");
}

std::string MusicPlayer::rateText(double rate) {
    // Whole rates are handled apart because the shortest decimal form of 1 has no point to pad
    // after.
    if (rate == std::floor(rate)) return std::to_string(static_cast<long long>(rate)) + ".00";
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rate);
    std::string text = ec == std::errc() ? std::string(buffer, end) : core::Std::formatFloat(rate);
    const std::size_t dot = text.find('.');
    // The shortest form may have a single decimal: 1.5 becomes "1.50", while 1.25 is left as it
    // is.
    if (dot != std::string::npos && text.size() - dot - 1 < 2) text += "0";
    return text;
}

void MusicPlayer::updatePlaybackTxt() {
    playbackTxt->set_text(rateText(playbackRate_) + "x");
}

} // namespace objects

using objects::MusicPlayer;

REFLECT(MusicPlayer, "objects.MusicPlayer", flixel::group::FlxGroupBase)
    .ctorFn([](core::Args args) -> core::Value {
        const core::Value& owner = core::detail::argAt(args, 0);
        // An argument that is not a freeplay state gives a null owner. The panel can still be
        // built, but update then stops after the group's own step.
        auto* screen =
            owner.isInstance() ? dynamic_cast<states::FreeplayState*>(owner.asInstance()) : nullptr;
        return core::Value(core::make<MusicPlayer>(screen));
    })
    .property("instance", [](MusicPlayer& p) { return core::Ref<states::FreeplayState>(p.instance); })
    .property("playing", &MusicPlayer::get_playing)
    .property("paused", &MusicPlayer::get_paused)
    .field("playingMusic", &MusicPlayer::playingMusic)
    .field("curTime", &MusicPlayer::curTime)
    .field("songBG", &MusicPlayer::songBG)
    .field("songTxt", &MusicPlayer::songTxt)
    .field("timeTxt", &MusicPlayer::timeTxt)
    .field("progressBar", &MusicPlayer::progressBar)
    .field("playbackBG", &MusicPlayer::playbackBG)
    .field("playbackSymbols", &MusicPlayer::playbackSymbols)
    .field("playbackTxt", &MusicPlayer::playbackTxt)
    .field("wasPlaying", &MusicPlayer::wasPlaying)
    .field("holdPitchTime", &MusicPlayer::holdPitchTime)
    .property("playbackRate", &MusicPlayer::get_playbackRate, &MusicPlayer::set_playbackRate)
    .method("get_playing", &MusicPlayer::get_playing)
    .method("get_paused", &MusicPlayer::get_paused)
    .method("set_playbackRate", &MusicPlayer::set_playbackRate)
    .method("switchPlayMusic", &MusicPlayer::switchPlayMusic)
    .method("pauseOrResume",
            [](MusicPlayer& p, core::Args args) {
                const core::Value& resume = core::detail::argAt(args, 0);
                // Only a boolean true resumes; a missing argument or any other value pauses.
                p.pauseOrResume(resume.isBool() && resume.asBool());
            })
    .method("positionSong", &MusicPlayer::positionSong)
    .method("setPlaybackRate", &MusicPlayer::setPlaybackRate)
    .method("updateTimeTxt", &MusicPlayer::updateTimeTxt)
    .method("updatePlaybackTxt", &MusicPlayer::updatePlaybackTxt);
