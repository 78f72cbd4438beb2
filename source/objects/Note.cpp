/*
 * Builds a chart note or hold piece and keeps it in step with the song clock. The constructor
 * fixes lane and kind, loads the skin, takes the lane's shared palette and, for a hold piece,
 * stretches the piece built just before it, so pieces have to be built in order. After that,
 * update refreshes the hit flags, followStrumNote places the note against its receptor, and
 * clipToStrumNote crops from that placement, so it has to run second. Lane palettes and the last
 * skin name found are static, shared by the notes. The tables at the end expose the classes by
 * name.
 */
#include "objects/Note.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/NoteTypesConfig.hpp"
#include "backend/Paths.hpp"
#include "backend/animation/QuarvAnimationController.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"

#include <cmath>
#include <numbers>

namespace objects {

using backend::ClientPrefs;
using states::PlayState;

// The index is the lane, and the words are also the stems of animation names: lane 2 plays
// "greenScroll", "greenhold" and "greenholdend".
const std::vector<std::string> Note::colArray = {"purple", "blue", "green", "red"};
const std::string Note::defaultNoteSkin = "noteSkins/VELM_note";
std::vector<core::Ref<shaders::RGBPalette>> Note::globalRgbShaders;
std::string Note::_lastValidChecked;

namespace {

// The chart's text value of `key` when it is a non-empty text.
std::optional<std::string> chartText(const char* key) {
    if (!PlayState::SONG) return std::nullopt;
    auto text = PlayState::SONG.text(key);
    if (!text || text->empty()) return std::nullopt;
    return text;
}

// Without a chart this is false, so recolouring stays on.
bool chartDisablesRGB() {
    return PlayState::SONG && PlayState::SONG.flag("disableNoteRGB");
}

} // namespace

// Reads the chart, the stage kind and the preferences once, at construction; a later change to
// them does not reach an existing record. These values replace the defaults written in the class.
NoteSplashDataRecord::NoteSplashDataRecord()
    : useRGBShader(!chartDisablesRGB()), antialiasing(!PlayState::get_isPixelStage()),
      a(ClientPrefs::data->splashAlpha) {}

Note::Note(double time, int lane, Note* previous, bool sustainNote, bool editor, core::Value creator)
    : noteSplashData(core::make<NoteSplashDataRecord>()) {
    backend::animation::QuarvAnimationController::install(this);
    antialiasing = ClientPrefs::data->antialiasing;
    if (creator.isNull() && PlayState::instance)
        creator = core::Value(core::Ref<PlayState>(PlayState::instance));
    prevNote = previous ? previous : this;
    isSustainNote = sustainNote;
    inEditor = editor;
    // followStrumNote writes the position outright, so the sprite's own velocity motion stays off.
    moves = false;

    x += (ClientPrefs::data->middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X) + 50;
    // Parks the note far above its start until followStrumNote first writes y.
    y -= 2000;
    // The editor works with plain chart times. In play the user's offset is added: a note at 1000
    // ms with an offset of 20 is due at 1020.
    strumTime = time + (editor ? 0 : ClientPrefs::data->noteOffset);
    noteData = lane;

    // A note with a negative lane gets no skin, palette handle or lane shift. Otherwise the shift
    // is 112 pixels per lane, so lane 2 starts 224 further right.
    if (lane > -1) {
        // Needs noteData and isSustainNote already set, because loading the skin picks the
        // animations and the sheet layout from them.
        set_texture("");
        rgbShader = core::make<shaders::RGBShaderReference>(this, initializeGlobalRGBShader(lane));
        if (chartDisablesRGB()) rgbShader->set_enabled(false);
        x += swagWidth * lane;
        if (!sustainNote && lane < 4) animation()->play(colorWord(lane) + "Scroll");
    }

    // Only a note built after another is that one's next. A note built on its own is its own
    // previous note, but not its own next: a walk along nextNote (a script's, or a hold's pieces)
    // would never end on a note that points at itself.
    if (previous) previous->nextNote = this;

    if (sustainNote) {
        const bool pixel = PlayState::get_isPixelStage();
        set_alpha(0.6);
        // followStrumNote overwrites alpha from the receptor, so the fade has to live in multAlpha
        // too: a receptor at 0.5 gives the piece 0.3.
        multAlpha = 0.6;
        hitsoundDisabled = true;
        if (ClientPrefs::data->downScroll) flipY = true;

        // Half the width is added here and half the new width is taken off after the end-cap
        // animation sets the hitbox, which centres the narrow piece in the lane. From 112 to 36
        // wide, that is 56 - 18 = 38 to the right.
        offsetX += width / 2;
        // Keeps followStrumNote from turning the piece along with the receptor.
        copyAngle = false;
        // Lanes past the four coloured ones show no animation.
        if (lane > -1 && lane < 4) animation()->play(colorWord(lane) + "holdend");
        updateHitbox();
        offsetX -= width / 2;
        if (pixel) offsetX += 30;

        // A piece without a previous note has no piece before it to stretch.
        if (previous && previous->isSustainNote) {
            // Each piece starts out as the end cap. Once another follows, the earlier one is no
            // longer last and changes to the body animation.
            if (previous->noteData > -1 && previous->noteData < 4)
                previous->animation()->play(colorWord(previous->noteData) + "hold");
            // Stretches the body to span one step: a stepCrochet of 150 gives 1.5 * 1.05 = 1.575,
            // and a songSpeed of 2 doubles that to 3.15. A creator without a numeric songSpeed
            // leaves out the second factor.
            previous->scale->y *= backend::Conductor::stepCrochet / 100 * 1.05;
            if (!creator.isNull()) {
                core::Value speed = core::Reflect::getProperty(creator, "songSpeed");
                if (speed.isNumber()) previous->scale->y *= speed.asFloat();
            }
            if (pixel) {
                previous->scale->y *= 1.19;
                // height belongs to the piece being built, not to the previous one; the test
                // avoids dividing by zero.
                if (height != 0) previous->scale->y *= 6 / height;
            }
            previous->updateHitbox();
        }
        // Has to come after the previous piece's stretch, which reads this piece's height before
        // the zoom. A following piece then stretches this one on top of the zoomed scale.
        if (pixel) {
            scale->y *= PlayState::daPixelZoom;
            updateHitbox();
        }
        // Closes the early side of the hit window: a hold piece can only count once the clock has
        // passed its own time.
        earlyHitMult = 0;
    } else {
        centerOnFrame();
    }
    x += offsetX;
}

// The absolute value keeps the index valid for negative lanes: -1 reads as "blue", and 6 reads as
// "green".
const std::string& Note::colorWord(int lane) {
    return colArray[std::size_t(std::abs(lane) % 4)];
}

std::string Note::getNoteSkinPostfix() {
    return skinPostfix(ClientPrefs::data->noteSkin, ClientPrefs::defaultData->noteSkin);
}

// For example, " My Skin" becomes "-my_skin", ready to be appended to a skin's file name.
std::string Note::skinPostfix(const std::string& choice, const std::string& defaultChoice) {
    if (choice == defaultChoice) return "";
    return "-" + core::StringTools::replace(core::StringTools::toLowerCase(core::StringTools::trim(choice)),
                                            " ", "_");
}

flixel::util::FlxColor Note::laneColor(int lane, int item) {
    const auto& lanes =
        PlayState::get_isPixelStage() ? ClientPrefs::data->arrowRGBPixel : ClientPrefs::data->arrowRGB;
    if (lane < 0 || lane >= int(lanes.size()) || item < 0 || item >= int(lanes[std::size_t(lane)].size()))
        return 0;
    return lanes[std::size_t(lane)][std::size_t(item)];
}

// Notes of a lane share the palette returned here. Asking for lane 5 first grows the list to six
// entries and leaves the other five null until their own first request. The preferences are read
// only when a palette is made, so a later colour change does not alter it here. Callers have to
// accept null for a negative lane.
core::Ref<shaders::RGBPalette> Note::initializeGlobalRGBShader(int lane) {
    if (lane < 0) return nullptr;
    if (int(globalRgbShaders.size()) <= lane) globalRgbShaders.resize(std::size_t(lane) + 1);
    auto& palette = globalRgbShaders[std::size_t(lane)];
    if (!palette) {
        palette = core::make<shaders::RGBPalette>();
        // Only four lanes have colours; any other lane keeps the palette's own.
        if (lane < 4) {
            palette->set_r(laneColor(lane, 0));
            palette->set_g(laneColor(lane, 1));
            palette->set_b(laneColor(lane, 2));
        }
    }
    return palette;
}

void Note::defaultRGB() {
    // laneColor gives 0 for a lane without a colour entry, so lanes past 3 are left with what
    // their palette already has.
    if (noteData < 0 || noteData > 3 || !rgbShader) return;
    rgbShader->set_r(laneColor(noteData, 0));
    rgbShader->set_g(laneColor(noteData, 1));
    rgbShader->set_b(laneColor(noteData, 2));
}

std::string Note::set_noteType(const std::string& type) {
    // The splash texture and lane colours are reset first because a type such as "Hurt Note" lays
    // its own over them.
    noteSplashData->texture =
        PlayState::SONG ? PlayState::SONG.data.get("splashSkin") : core::Value("noteSplashes");
    defaultRGB();
    // The property file and the sound are loaded only when the type changes. Below lane 0 no type
    // is applied or recorded, though the call still returns it.
    if (noteData > -1 && type != noteType_) {
        applyBuiltInType(type);
        // After the built-in types, so a property file can override what they set.
        if (type.size() > 1) backend::NoteTypesConfig::applyNoteTypeData(*this, type);
        // Cached now, so the first hit does not wait for the disk.
        if (hitsound != "hitsound" && ClientPrefs::data->hitsoundVolume > 0) backend::Paths::sound(hitsound);
        noteType_ = type;
    }
    return type;
}

void Note::applyBuiltInType(const std::string& type) {
    if (type == "Alt Animation") {
        animSuffix = "-alt";
    } else if (type == "GF Sing") {
        gfNote = true;
    } else if (type == "Hurt Note") {
        // Reads the side at this moment, so mustPress has to be set before the type; the
        // constructor does not set it.
        ignoreNote = mustPress;
        if (rgbShader) {
            rgbShader->set_r(0xFF101010);
            rgbShader->set_g(0xFFFF0000);
            rgbShader->set_b(0xFF990022);
        }
        noteSplashData->r = 0xFFFF0000;
        noteSplashData->g = 0xFF101010;
        noteSplashData->texture = "noteSplashes/noteSplashes-electric";
        lowPriority = true;
        missHealth = isSustainNote ? 0.25 : 0.1;
        hitCausesMiss = true;
        hitsound = "cancelMenu";
        hitsoundChartEditor = false;
    } else if (type == "No Animation") {
        noAnimation = true;
        noMissAnimation = true;
    }
}

// texture_ starts without a value, which differs even from "", so the constructor's empty name
// still triggers the first load. Setting the same name again does no work.
std::string Note::set_texture(const std::string& name) {
    if (!texture_ || *texture_ != name) reloadNote(name);
    texture_ = name;
    return name;
}

// Turning the sprite pivots on the middle of its frame, and the false argument leaves x and y
// where they are.
void Note::centerOnFrame() {
    centerOffsets(false);
    origin->set(frameWidth * 0.5, frameHeight * 0.5);
}

// An empty texture means the chart's arrowSkin, used without the postfix, or else the default skin
// with it. The user's note-skin choice is then tried on top: a choice of "Future" looks for
// "noteSkins/VELM_note-future" and drops back to the plain name if that image does not exist.
void Note::reloadNote(const std::string& texture, const std::string& postfix) {
    std::string skin = texture + postfix;
    if (texture.empty()) skin = chartText("arrowSkin").value_or(defaultNoteSkin + postfix);

    std::optional<std::string> animName;
    // Remembered so the same animation can be restarted by name once the art has been replaced.
    if (animation()->curAnim) animName = animation()->curAnim->name;
    // Kept without the user's postfix, because pixel hold art puts "ENDS" before it, as in
    // "VELM_noteENDS-future".
    const std::string skinPixel = skin;
    // The loaders below call setGraphicSize, which overwrites the scale; a hold piece would lose
    // the stretch that fits it to the song without this copy.
    const double lastScaleY = scale->y;
    const bool pixel = PlayState::get_isPixelStage();

    std::string postfixFound = getNoteSkinPostfix();
    const std::string customSkin = skin + postfixFound;
    const std::string folder = pixel ? "pixelUI/" : "";
    // Notes built in a row mostly share a skin, so a match with the last name found skips the file
    // check.
    if (customSkin == _lastValidChecked ||
        backend::Paths::fileExists("images/" + folder + customSkin + ".png", "IMAGE")) {
        skin = customSkin;
        _lastValidChecked = customSkin;
    } else {
        postfixFound.clear();
    }

    if (pixel) {
        // Pixel sheets have four columns, one per lane, with five rows for heads and two for
        // holds: a 68 by 85 head sheet is cut into 17 by 17 cells. A missing image gives
        // zero-sized cells instead of a null access.
        const int rows = isSustainNote ? 2 : 5;
        auto graphic = backend::Paths::image(
            "pixelUI/" + skinPixel + (isSustainNote ? "ENDS" : "") + postfixFound, "", false);
        const int cellW = graphic ? graphic->width() / 4 : 0;
        const int cellH = graphic ? graphic->height() / rows : 0;
        loadGraphic(graphic, true, cellW, cellH);
        if (isSustainNote && graphic) originalHeight = graphic->height() / 2.0;
        setGraphicSize(int(cellW * PlayState::daPixelZoom));
        loadPixelNoteAnims();
        antialiasing = false;
        if (isSustainNote) {
            // Takes back the shift of the previous load before applying the new one, so repeated
            // reloads do not push the piece ever further left. A cell 10 pixels wide shifts it by
            // three halves of daPixelZoom.
            offsetX += _lastNoteOffX;
            _lastNoteOffX = (cellW - 7) * (PlayState::daPixelZoom / 2);
            offsetX -= _lastNoteOffX;
        }
    } else {
        set_frames(backend::Paths::getSparrowAtlas(skin));
        loadNoteAnims();
        if (!isSustainNote) centerOnFrame();
    }

    if (isSustainNote) scale->y = lastScaleY;
    // The hitbox depends on the scale, so it is worked out again once a hold's stretch is back.
    updateHitbox();
    if (animName) animation()->play(*animName, true);
}

void Note::loadNoteAnims() {
    const std::string& word = colorWord(noteData);
    if (isSustainNote) {
        attemptToAddAnimationByPrefix("purpleholdend", "pruple end hold", 24, true);
        animation()->addByPrefix(word + "holdend", word + " hold end", 24, true);
        animation()->addByPrefix(word + "hold", word + " hold piece", 24, true);
    } else {
        // The trailing "0" matches the numbered head frames, such as "purple0000"; the bare word
        // would also take in "purple hold piece0000".
        animation()->addByPrefix(word + "Scroll", word + "0");
    }
    // Truncated to whole pixels: a width of 155 gives 108.5 and becomes 108.
    setGraphicSize(int(width * 0.7));
    updateHitbox();
}

// Cells are numbered row by row, four to a row. Lane 2 takes cell 2 for a hold's body, and cell 6
// in the second row for its end cap or for a head.
void Note::loadPixelNoteAnims() {
    const std::string& word = colorWord(noteData);
    const int lane = std::abs(noteData) % 4;
    if (isSustainNote) {
        animation()->add(word + "holdend", {lane + 4}, 24, true);
        animation()->add(word + "hold", {lane}, 24, true);
    } else {
        animation()->add(word + "Scroll", {lane + 4}, 24, true);
    }
}

void Note::attemptToAddAnimationByPrefix(const std::string& name, const std::string& prefix, double frameRate,
                                         bool loop) {
    // A skin with no frame under the prefix keeps its animations as they were.
    if (!frames_ || !frames_->hasFrameStartingWith(prefix)) return;
    animation()->addByPrefix(name, prefix, frameRate, loop);
}

// ---- placement ---------------------------------------------------------------

void Note::followStrumNote(const StrumNote& strum, double, double songSpeed) {
    const double strumX = strum.x, strumY = strum.y, strumAngle = strum.angle;
    const double strumAlpha = strum.get_alpha(), strumDirection = strum.direction;

    // Notes travel 0.45 pixels per millisecond at speed 1. One due in 1000 ms at speed 2 gives
    // -900; for upscroll the sign flips, so it sits 900 below the receptor and rises to it, while
    // for downscroll it sits 900 above.
    distance = 0.45 * (backend::Conductor::songPosition - strumTime) * songSpeed * multSpeed_;
    if (!strum.downScroll) distance = -distance;

    // A direction of 90 degrees is the plain vertical lane: the cosine adds nothing to x, the sine
    // passes the whole distance to y, and the angle below comes out as 0 plus the offsets.
    const double rad = strumDirection * std::numbers::pi / 180;
    if (copyAngle) angle = strumDirection - 90 + strumAngle + offsetAngle;
    if (copyAlpha) set_alpha(strumAlpha * multAlpha);
    if (copyX) x = strumX + offsetX + std::cos(rad) * distance;
    if (copyY) {
        y = strumY + offsetY + correctionOffset + std::sin(rad) * distance;
        // A piece drawn 100 pixels tall moves up by 100 - 56 = 44, so its lower edge lies 56 below
        // the anchor, level with the receptor's centre that clipToStrumNote cuts at. Pixel stages
        // lift it a little more.
        if (strum.downScroll && isSustainNote) {
            if (PlayState::get_isPixelStage()) y -= PlayState::daPixelZoom * 9.5;
            // Hang the piece above its anchor instead of below it.
            y -= frameHeight * scale->y - swagWidth / 2;
        }
    }
}

void Note::clipToStrumNote(const StrumNote& strum) {
    const double center = strum.y + offsetY + swagWidth / 2;
    if (!isSustainNote) return;
    const Note* previous = prevNote.get();
    // Opponent pieces are cropped unless the note is ignored. A player's piece is cropped once
    // hit, or while its own window is closed after the previous one was hit; a hold that was let
    // slip scrolls past whole.
    const bool opponentPiece = !mustPress && !ignoreNote;
    const bool heldPiece = mustPress && (wasGoodHit || (previous && previous->wasGoodHit && !canBeHit));
    if (!opponentPiece && !heldPiece) return;

    // A rect already on the sprite is edited in place. Only a note without one starts from the
    // full frame, which stays in force until the piece reaches the centre.
    core::Ref<FlxRect> rect = clipRect_;
    if (!rect) {
        if (!clip_) clip_ = core::make<FlxRect>();
        rect = clip_;
        rect->set(0, 0, frameWidth, frameHeight);
    }
    // Keeps the part above the centre, in unscaled frame pixels. With the centre at 300, y at 200
    // and a scale of 2, 50 rows remain; in a frame 80 high they start at row 30, because a flipped
    // piece draws its bottom rows at the top.
    if (strum.downScroll) {
        if (y - offset->y * scale->y + height >= center) {
            rect->width = frameWidth;
            rect->height = (center - y) / scale->y;
            rect->y = frameHeight - rect->height;
        }
    } else if (y + offset->y * scale->y <= center) {
        // Cuts away what has risen past the centre. With the centre at 300, y at 260, a scale of 2
        // and a height of 100, the top 20 rows go and 30 remain.
        rect->y = (center - y) / scale->y;
        rect->width = width / scale->x;
        rect->height = height / scale->y - rect->y;
    }
    // Passed on even when it is the same object, since the setter is what crops the frame again.
    set_clipRect(rect);
}

void Note::set_clipRect(const core::Ref<FlxRect>& rect) {
    // The sprite re-crops the current frame in place; the frame collection is left alone.
    FlxSprite::set_clipRect(rect);
}

void Note::update(float elapsed) {
    FlxSprite::update(elapsed);
    checkHitWindow(backend::Conductor::songPosition);
}

void Note::checkHitWindow(double position) {
    const double safeZone = backend::Conductor::safeZoneOffset;
    if (mustPress) {
        // With a safe zone of 160 and both multipliers at 1, a note at 1000 can be hit while the
        // clock is strictly between 840 and 1160. tooLate uses the plain safe zone without
        // lateHitMult, and this method does not clear it again.
        canBeHit =
            strumTime > position - safeZone * lateHitMult && strumTime < position + safeZone * earlyHitMult;
        if (strumTime < position - safeZone && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        // A hold piece whose previous note was hit counts as soon as its early window opens; other
        // notes wait for their own time.
        if (strumTime < position + safeZone * earlyHitMult) {
            const Note* previous = prevNote.get();
            if ((isSustainNote && previous && previous->wasGoodHit) || position >= strumTime)
                wasGoodHit = true;
        }
    }
    // Only ever lowers alpha, and is repeated on each check because followStrumNote may have
    // raised it again. In the editor, late notes keep their look.
    if (tooLate && !inEditor && alpha_ > 0.3) set_alpha(0.3);
}

// Joins the late limit at the start with the early limit at the end. With a safe zone of 160, a
// frame from 800 to 1300 finds a note at 1000 closed at both moments, yet 1000 lies between 640
// and 1460, so the window was met. The side of the note is not considered.
bool Note::hitWindowMet(double from, double to) const {
    const double safeZone = backend::Conductor::safeZoneOffset;
    return strumTime > from - safeZone * lateHitMult && strumTime < to + safeZone * earlyHitMult;
}

void Note::resizeByRatio(double ratio) {
    // An animation name ending in "end" marks the end cap, which keeps its size; only body pieces
    // have to span a longer or shorter gap.
    if (!isSustainNote || !animation()->curAnim || animation()->curAnim->name.ends_with("end")) return;
    scale->y *= ratio;
    updateHitbox();
}

double Note::set_multSpeed(double value) {
    // Has to run before the new value is stored, since the stretch is relative to the old one:
    // going from 1 to 2 doubles a body piece, and going back to 1 halves it.
    resizeByRatio(value / multSpeed_);
    multSpeed_ = value;
    return value;
}

void Note::destroy() {
    FlxSprite::destroy();
    // Makes the next skin load check that its file exists again.
    _lastValidChecked.clear();
}

// Palettes and the skin name outlive single notes, so they would otherwise carry over from one
// test to the next.
void Note::resetForTests() {
    globalRgbShaders.clear();
    _lastValidChecked.clear();
}

// The quoted names are what by-name access uses, so renaming a C++ member must leave its string
// alone.
REFLECT(objects::NoteSplashDataRecord, "objects.NoteSplashDataRecord")
    .ctor<>()
    .field("disabled", &NoteSplashDataRecord::disabled)
    .field("texture", &NoteSplashDataRecord::texture)
    .field("useGlobalShader", &NoteSplashDataRecord::useGlobalShader)
    .field("useRGBShader", &NoteSplashDataRecord::useRGBShader)
    .field("antialiasing", &NoteSplashDataRecord::antialiasing)
    .field("r", &NoteSplashDataRecord::r)
    .field("g", &NoteSplashDataRecord::g)
    .field("b", &NoteSplashDataRecord::b)
    .field("a", &NoteSplashDataRecord::a);

// Assigning noteType, texture or multSpeed by name runs the setter with its side effects, whereas
// noteData and isSustainNote are plain fields whose change reloads no art. Weak links are locked
// on reading, so a note that is gone reads as null. An empty type or a texture that was not set
// also reads as null.
REFLECT(objects::Note, "objects.Note", flixel::FlxSprite)
    .ctor<double, int, Note*, bool, bool, core::Value>(2)
    .staticField("colArray", &Note::colArray, core::ReadOnly)
    .staticProperty("swagWidth", [] { return Note::swagWidth; })
    .staticProperty("SUSTAIN_SIZE", [] { return Note::SUSTAIN_SIZE; })
    .staticField("defaultNoteSkin", &Note::defaultNoteSkin, core::ReadOnly)
    .staticField("globalRgbShaders", &Note::globalRgbShaders)
    .staticField("_lastValidChecked", &Note::_lastValidChecked)
    .staticMethod("getNoteSkinPostfix", &Note::getNoteSkinPostfix)
    .staticMethod("initializeGlobalRGBShader", &Note::initializeGlobalRGBShader)
    .field("extraData", &Note::extraData)
    .field("strumTime", &Note::strumTime)
    .field("noteData", &Note::noteData)
    .field("mustPress", &Note::mustPress)
    .field("canBeHit", &Note::canBeHit)
    .field("tooLate", &Note::tooLate)
    .field("wasGoodHit", &Note::wasGoodHit)
    .field("missed", &Note::missed)
    .field("ignoreNote", &Note::ignoreNote)
    .field("hitByOpponent", &Note::hitByOpponent)
    .field("noteWasHit", &Note::noteWasHit)
    .property(
        "prevNote", [](Note& n) { return n.prevNote.lock(); },
        [](Note& n, const core::Ref<Note>& previous) { n.prevNote = previous; })
    .property(
        "nextNote", [](Note& n) { return n.nextNote.lock(); },
        [](Note& n, const core::Ref<Note>& next) { n.nextNote = next; })
    .field("spawned", &Note::spawned)
    .field("tail", &Note::tail)
    .property(
        "parent", [](Note& n) { return n.parent.lock(); },
        [](Note& n, const core::Ref<Note>& head) { n.parent = head; })
    .field("blockHit", &Note::blockHit)
    .field("sustainLength", &Note::sustainLength)
    .field("isSustainNote", &Note::isSustainNote)
    .property(
        "noteType",
        [](Note& n) { return n.get_noteType().empty() ? core::Value() : core::Value(n.get_noteType()); },
        &Note::set_noteType)
    .field("eventName", &Note::eventName)
    .field("eventLength", &Note::eventLength)
    .field("eventVal1", &Note::eventVal1)
    .field("eventVal2", &Note::eventVal2)
    .field("rgbShader", &Note::rgbShader)
    .field("inEditor", &Note::inEditor)
    .field("animSuffix", &Note::animSuffix)
    .field("gfNote", &Note::gfNote)
    .field("earlyHitMult", &Note::earlyHitMult)
    .field("lateHitMult", &Note::lateHitMult)
    .field("lowPriority", &Note::lowPriority)
    .field("noteSplashData", &Note::noteSplashData)
    .field("offsetX", &Note::offsetX)
    .field("offsetY", &Note::offsetY)
    .field("offsetAngle", &Note::offsetAngle)
    .field("multAlpha", &Note::multAlpha)
    .property("multSpeed", &Note::get_multSpeed, &Note::set_multSpeed)
    .field("copyX", &Note::copyX)
    .field("copyY", &Note::copyY)
    .field("copyAngle", &Note::copyAngle)
    .field("copyAlpha", &Note::copyAlpha)
    .field("hitHealth", &Note::hitHealth)
    .field("missHealth", &Note::missHealth)
    .field("rating", &Note::rating)
    .field("ratingMod", &Note::ratingMod)
    .field("ratingDisabled", &Note::ratingDisabled)
    .property(
        "texture", [](Note& n) { return n.textureValue() ? core::Value(*n.textureValue()) : core::Value(); },
        &Note::set_texture)
    .field("noAnimation", &Note::noAnimation)
    .field("noMissAnimation", &Note::noMissAnimation)
    .field("hitCausesMiss", &Note::hitCausesMiss)
    .field("distance", &Note::distance)
    .field("hitsoundDisabled", &Note::hitsoundDisabled)
    .field("hitsoundChartEditor", &Note::hitsoundChartEditor)
    .field("hitsound", &Note::hitsound)
    .field("_lastNoteOffX", &Note::_lastNoteOffX)
    .field("originalHeight", &Note::originalHeight)
    .field("correctionOffset", &Note::correctionOffset)
    .method("defaultRGB", &Note::defaultRGB)
    .method("set_noteType", &Note::set_noteType)
    .method("set_texture", &Note::set_texture)
    .method("set_multSpeed", &Note::set_multSpeed)
    .method("reloadNote",
            [](Note& n, const core::Value& texture, const core::Value& postfix) {
                // Values that are not text count as empty, which makes reloadNote choose the skin
                // itself.
                n.reloadNote(texture.isString() ? texture.asString() : "",
                             postfix.isString() ? postfix.asString() : "");
            })
    .method("loadNoteAnims", &Note::loadNoteAnims)
    .method("loadPixelNoteAnims", &Note::loadPixelNoteAnims)
    .method("attemptToAddAnimationByPrefix", &Note::attemptToAddAnimationByPrefix)
    .method("followStrumNote",
            [](Note& n, StrumNote* strum, double fakeCrochet, const core::Value& songSpeed) {
                // A null receptor is ignored, and a speed that is not a number counts as 1.
                if (strum)
                    n.followStrumNote(*strum, fakeCrochet, songSpeed.isNumber() ? songSpeed.asFloat() : 1);
            })
    .method("clipToStrumNote",
            [](Note& n, StrumNote* strum) {
                if (strum) n.clipToStrumNote(*strum);
            })
    .method("resizeByRatio", &Note::resizeByRatio)
    .method("set_clipRect", &Note::set_clipRect);

} // namespace objects
