/*
 * Draws one receptor arrow and switches it between its static, pressed and confirm animations. The
 * constructor sets the lane's colours, chooses a skin and calls set_texture, which loads the art
 * through reloadNote; postAddedToGroup then moves the arrow to its place. Animation changes go
 * through playAnim, which also recentres the sprite and turns the tint on or off, and update uses
 * it to return to static when resetAnim runs out.
 */
#include "objects/StrumNote.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/animation/QuarvAnimationController.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "objects/Note.hpp"
#include "states/PlayState.hpp"

#include <cstdlib>

namespace objects {

using backend::ClientPrefs;
using states::PlayState;

namespace {

struct LaneAnims {
    const char* staticPrefix;
    const char* pressPrefix;
    const char* confirmPrefix;
};
constexpr LaneAnims kLanes[4] = {
    {"arrowLEFT", "left press", "left confirm"},
    {"arrowDOWN", "down press", "down confirm"},
    {"arrowUP", "up press", "up confirm"},
    {"arrowRIGHT", "right press", "right confirm"},
};

} // namespace

StrumNote::StrumNote(double x, double y, int lane, int playerSide) : flixel::FlxSprite(x, y) {
    backend::animation::QuarvAnimationController::install(this);
    rgbShader = core::make<shaders::RGBShaderReference>(this, Note::initializeGlobalRGBShader(lane));
    rgbShader->set_enabled(false);
    // With this false playAnim leaves the tint alone, so it stays disabled as set just above.
    if (PlayState::SONG && PlayState::SONG.flag("disableNoteRGB")) useRGBShader = false;

    rgbShader->set_r(Note::laneColor(lane, 0));
    rgbShader->set_g(Note::laneColor(lane, 1));
    rgbShader->set_b(Note::laneColor(lane, 2));

    // Must be set before set_texture below, since reloadNote works out the lane's frames from it.
    noteData = lane;
    player = playerSide;

    std::string skin = Note::defaultNoteSkin;
    if (PlayState::SONG) {
        auto arrowSkin = PlayState::SONG.text("arrowSkin");
        // A name of one character counts as no skin, just like an empty one.
        if (arrowSkin && arrowSkin->size() > 1) skin = *arrowSkin;
    }
    const std::string customSkin = skin + Note::getNoteSkinPostfix();
    // The postfixed skin is used only if its image exists; otherwise the plain name stays.
    if (backend::Paths::fileExists("images/" + customSkin + ".png", "IMAGE")) skin = customSkin;

    set_texture(skin);
    scrollFactor->set(0, 0);
}

// texture_ starts without a value, so the first call loads the art even for an empty name.
std::string StrumNote::set_texture(const std::string& value) {
    if (!texture_ || *texture_ != value) {
        texture_ = value;
        reloadNote();
    }
    return value;
}

void StrumNote::reloadNote() {
    // The name is copied before new art replaces the animations, so the same one can be resumed at
    // the end.
    std::optional<std::string> lastAnim;
    if (animation()->curAnim) lastAnim = animation()->curAnim->name;
    // Keeps the table index within 0 to 3: noteData 5 or -5 gives lane 1.
    const int lane = std::abs(noteData) % 4;
    const std::string& skin = get_texture();

    if (PlayState::get_isPixelStage()) {
        auto graphic = backend::Paths::image("pixelUI/" + skin);
        // The sheet has 4 columns, one per lane, and 5 rows. A missing image gives cells of size 0
        // instead of a null access.
        const int cellW = graphic ? graphic->width() / 4 : 0;
        const int cellH = graphic ? graphic->height() / 5 : 0;
        loadGraphic(graphic, true, cellW, cellH);
        antialiasing = false;
        setGraphicSize(int(width * PlayState::daPixelZoom));

        auto* anim = animation();
        anim->add("green", {6});
        anim->add("red", {7});
        anim->add("blue", {5});
        anim->add("purple", {4});
        anim->add("static", {lane});
        // Frames count along the rows, so moving down a row adds 4. Lane 2 is static on 2, pressed
        // on 6 and 10, and confirm on 14 and 18.
        anim->add("pressed", {lane + 4, lane + 8}, 12, false);
        anim->add("confirm", {lane + 12, lane + 16}, lane == 2 ? 12 : 24, false);
    } else {
        set_frames(backend::Paths::getSparrowAtlas(skin));
        auto* anim = animation();
        anim->addByPrefix("green", "arrowUP");
        anim->addByPrefix("blue", "arrowDOWN");
        anim->addByPrefix("purple", "arrowLEFT");
        anim->addByPrefix("red", "arrowRIGHT");
        antialiasing = ClientPrefs::data->antialiasing;
        setGraphicSize(int(width * 0.7));
        anim->addByPrefix("static", kLanes[lane].staticPrefix);
        anim->addByPrefix("pressed", kLanes[lane].pressPrefix, 24, false);
        anim->addByPrefix("confirm", kLanes[lane].confirmPrefix, 24, false);
    }
    // setGraphicSize changes only the scale, so the hitbox has to be brought in line afterwards,
    // in both branches.
    updateHitbox();
    if (lastAnim) playAnim(*lastAnim, true);
}

void StrumNote::playAnim(const std::string& anim, bool force) {
    animation()->play(anim, force);
    const auto& current = animation()->curAnim;
    if (current) {
        // Frames of different animations can differ in size; without recentring, the arrow would
        // jump when the animation changes.
        centerOffsets();
        origin->set(frameWidth * 0.5, frameHeight * 0.5);
    }
    // The tint is also switched off when no animation is playing.
    if (useRGBShader) rgbShader->set_enabled(current && current->name != "static");
}

// Adds to the current x, so it should run once per receptor. Lane 2 of player 1 moves by 2 *
// swagWidth + 50 + half the screen width.
void StrumNote::postAddedToGroup() {
    playAnim("static");
    x += Note::swagWidth * noteData;
    x += 50;
    x += (flixel::FlxG::width / 2.0) * player;
    ID = noteData;
}

void StrumNote::update(float elapsed) {
    if (resetAnim > 0) {
        resetAnim -= elapsed;
        // With 0.15 left and frames of 0.1 seconds, the second frame reaches -0.05, plays static
        // and sets the timer to exactly 0.
        if (resetAnim <= 0) {
            playAnim("static");
            resetAnim = 0;
        }
    }
    flixel::FlxSprite::update(elapsed);
}

// Scripts that write texture go through set_texture and so reload the art. noteData is a plain
// field: changing it does not pick new frames until reloadNote runs.
REFLECT(objects::StrumNote, "objects.StrumNote", flixel::FlxSprite)
    .ctor<double, double, int, int>()
    .field("rgbShader", &StrumNote::rgbShader)
    .field("resetAnim", &StrumNote::resetAnim)
    .field("noteData", &StrumNote::noteData)
    .field("direction", &StrumNote::direction)
    .field("downScroll", &StrumNote::downScroll)
    .field("sustainReduce", &StrumNote::sustainReduce)
    .field("player", &StrumNote::player)
    .property(
        "texture",
        [](StrumNote& s) { return s.textureValue() ? core::Value(*s.textureValue()) : core::Value(); },
        &StrumNote::set_texture)
    .field("useRGBShader", &StrumNote::useRGBShader)
    .method("playAnim", [](StrumNote& s, const std::string& anim, bool force) { s.playAnim(anim, force); })
    .method("reloadNote", &StrumNote::reloadNote)
    .method("postAddedToGroup", &StrumNote::postAddedToGroup)
    .method("set_texture", &StrumNote::set_texture);

} // namespace objects
