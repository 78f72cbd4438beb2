/*
 * Shows a dialogue as a speech bubble with typed text and a portrait for each speaker. The
 * constructor builds the backdrop, portraits, bubble and text in drawing order and opens the first
 * usable line. From then on update drives two phases: while open it reads input, types, and slides
 * portraits in and out; after startClosing it fades everything away until finish runs the
 * creator's callback. The index currentText points at the next line to show, while lastCharacter
 * and lastBoxType describe the one on screen. Bubble and text become null once closed, so code
 * reached later has to check them.
 */
#include "cutscenes/DialogueBoxQuarv.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>
#include <cmath>

namespace cutscenes {

using backend::Paths;
using flixel::FlxG;
using flixel::FlxSprite;

// ---- records ------------------------------------------------------------------------------

int DialogueRecord::lineCount() const {
    // A record whose dialogue is not an array counts as having no lines, which makes the box close
    // on its first update.
    core::Value lines = dialogue();
    return lines.isArray() ? lines.length() : 0;
}

// An entry that is not an object gives an empty record; callers test for that and skip the line.
DialogueLineRecord DialogueRecord::line(int index) const {
    core::Value entry = dialogue().at(index);
    return entry.isObject() ? DialogueLineRecord(std::move(entry)) : DialogueLineRecord();
}

// ---- the box ------------------------------------------------------------------------------

namespace {

bool smoothing() {
    // Smoothing defaults to on when no preferences are loaded.
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

const char* const kCenterPrefixes[] = {"", "center-"};

// The side a portrait stands on ("left", "center", "right"; anything else stays put).
std::string sideOf(const DialogueCharacter* portrait) {
    return portrait ? portrait->jsonFile.dialogue_pos().value_or("") : std::string();
}

} // namespace

DialogueBoxQuarv::DialogueBoxQuarv(const DialogueRecord& list, const std::string& song)
    : FlxSpriteGroup(0, 0) {
    if (!song.empty()) {
        // Looped music starts at volume 0 and takes two seconds to reach full volume.
        if (auto music = Paths::music(song)) {
            FlxG::sound->playMusic(music, 0, true);
            FlxG::sound->music->fadeIn(2, 0, 1);
        }
    }

    // Twice the screen size and shifted by -500, the backdrop overlaps every edge: on a 1280 by
    // 720 screen it reaches from -500 to 2060 across and to 940 down.
    bgFade = core::make<FlxSprite>(-500, -500);
    bgFade->makeGraphic(FlxG::width * 2, FlxG::height * 2, flixel::util::FlxColor::WHITE);
    bgFade->scrollFactor->set(0, 0);
    bgFade->visible = true;
    bgFade->set_alpha(0);
    add(bgFade);

    dialogueList = list;
    // Must come before the bubble and text are added, so that portraits are drawn behind them, and
    // before startNextDialog, which looks the speaker up in arrayCharacters.
    spawnCharacters();

    box = core::make<FlxSprite>(70, 370);
    box->antialiasing = smoothing();
    if (auto atlas = Paths::getSparrowAtlas("speech_bubble")) box->set_frames(atlas);
    box->scrollFactor->set(0, 0);
    auto* anims = box->animation();
    // Names are built elsewhere as an optional "center-", the bubble type, and an optional "Open",
    // so a new type needs all four animations. The Open ones do not loop, because updateOpen waits
    // for them to finish before it switches to the repeating look.
    anims->addByPrefix("normal", "speech bubble normal", 24);
    anims->addByPrefix("normalOpen", "Speech Bubble Normal Open", 24, false);
    anims->addByPrefix("angry", "AHH speech bubble", 24);
    anims->addByPrefix("angryOpen", "speech bubble loud open", 24, false);
    anims->addByPrefix("center-normal", "speech bubble middle", 24);
    anims->addByPrefix("center-normalOpen", "Speech Bubble Middle Open", 24, false);
    anims->addByPrefix("center-angry", "AHH Speech Bubble middle", 24);
    anims->addByPrefix("center-angryOpen", "speech bubble Middle loud open", 24, false);
    anims->play("normal", true);
    box->visible = false;
    // Sized from the "normal" frame just played, so that animation has to be running before the
    // width is read.
    box->setGraphicSize(std::floor(box->width * 0.9));
    box->updateHitbox();
    add(box);

    daText = core::make<objects::TypedAlphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, "");
    daText->setScale(0.7, 0.7);
    add(daText);

    // The creator can set its callbacks only after this constructor returns. The first line
    // therefore opens without nextDialogueThing, and an empty dialogue leaves finish to update so
    // that finishThing can be called.
    if (skipMissingLines())
        startNextDialog();
    else
        empty_ = true; // nothing to show: the first update closes the box
}

// Gives null for an index outside the list, including the -1 that lastCharacter holds before any
// line is shown.
DialogueCharacter* DialogueBoxQuarv::speaker(int index) const {
    if (index < 0 || index >= static_cast<int>(arrayCharacters.size())) return nullptr;
    return arrayCharacters[static_cast<std::size_t>(index)].get();
}

bool DialogueBoxQuarv::skipMissingLines() {
    int count = dialogueList.lineCount();
    while (currentText < count && !dialogueList.line(currentText))
        ++currentText;
    return currentText < count;
}

void DialogueBoxQuarv::spawnCharacters() {
    // In order of first appearance, so the first speaker is the first portrait.
    std::vector<std::string> names;
    for (int i = 0; i < dialogueList.lineCount(); ++i) {
        DialogueLineRecord line = dialogueList.line(i);
        if (!line) continue;
        std::string name = line.portrait().value_or("");
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }

    for (const std::string& name : names) {
        auto portrait = core::make<DialogueCharacter>(LEFT_CHAR_X + offsetPos, DEFAULT_CHAR_Y, name);
        double x = LEFT_CHAR_X, y = DEFAULT_CHAR_Y;
        bool centre = false;

        double width = std::floor(portrait->width * DialogueCharacter::DEFAULT_SCALE *
                                  portrait->jsonFile.scale().value_or(0));
        portrait->setGraphicSize(width);
        // Makes width reflect the scaled size, which the centre and right placements below depend
        // on.
        portrait->updateHitbox();
        portrait->scrollFactor->set(0, 0);
        // Flixel skips drawing a sprite at alpha 0; this value is invisible yet still drawn.
        // slidePortraits uses the same floor for silent speakers.
        portrait->set_alpha(0.00001);
        add(portrait);

        std::string side = sideOf(portrait.get());
        if (side == "center") {
            portrait->set_x(FlxG::width / 2.0 - portrait->width / 2);
            // The resting height has to be read before the portrait is moved below the bottom
            // edge.
            y = portrait->y;
            portrait->set_y(FlxG::height + 50);
            centre = true;
        } else if (side == "right") {
            x = FlxG::width - portrait->width + RIGHT_CHAR_X;
            portrait->set_x(x - offsetPos);
        }
        // The portrait's own offset is added to both the resting point and the waiting point, so
        // the distance it slides stays the same.
        auto [px, py] = portrait->jsonFile.position();
        x += px;
        y += py;
        portrait->set_x(portrait->x + px);
        portrait->set_y(portrait->y + py);
        // Holds a y for centre portraits and an x for the others; slidePortraits compares it on
        // the matching axis.
        portrait->startingPos = centre ? y : x;
        arrayCharacters.push_back(portrait);
    }
}

void DialogueBoxQuarv::startNextDialog() {
    // Scripts may call this on a box that already closed (bubble and text gone).
    if (!box || !daText || !skipMissingLines()) return;
    DialogueLineRecord line = dialogueList.line(currentText);

    // The defaults land in the line itself, where the editors and scripts read them back.
    core::Value text = line.get("text");
    if (text.isNull() || (text.isString() && text.asString().empty()))
        line.data.set("text", core::Value(" "));
    if (line.get("boxState").isNull()) line.data.set("boxState", core::Value("normal"));
    core::Value speedValue = line.get("speed");
    // A missing, non-numeric or NaN speed becomes 0.05, so the delay and the frame rate below work
    // from a real number.
    if (!speedValue.isNumber() || std::isnan(speedValue.asFloat())) line.data.set("speed", core::Value(0.05));
    double speed = line.get("speed").asFloat();

    // A type that is not in textBoxTypes falls back to the first one listed, or to "normal" if
    // scripts emptied the list.
    std::string boxType = textBoxTypes.empty() ? std::string("normal") : textBoxTypes.front();
    if (auto state = line.boxState())
        if (std::find(textBoxTypes.begin(), textBoxTypes.end(), *state) != textBoxTypes.end())
            boxType = *state;

    // A line with no portrait, or one that matches no character, is given to the first portrait.
    int character = 0;
    std::optional<std::string> portraitName = line.portrait();
    for (std::size_t i = 0; i < arrayCharacters.size(); ++i) {
        if (portraitName && arrayCharacters[i] && arrayCharacters[i]->curCharacter == *portraitName) {
            character = static_cast<int>(i);
            break;
        }
    }
    DialogueCharacter* portrait = speaker(character);

    box->visible = true;
    std::string side = sideOf(portrait);
    std::string prefix = side == "center" ? "center-" : "";
    // A new speaker gets the opening animation, and the first line counts as one. The same speaker
    // with another bubble type switches straight to its repeating look; with the same type the
    // bubble is left running.
    if (character != lastCharacter) {
        box->animation()->play(prefix + boxType + "Open", true);
        updateBoxOffsets(box.get());
        // After the offsets: they use the previous speaker's flip.
        box->flipX = side == "left";
    } else if (boxType != lastBoxType) {
        box->animation()->play(prefix + boxType, true);
        updateBoxOffsets(box.get());
    }
    lastCharacter = character;
    lastBoxType = boxType;

    core::Value shown = line.get("text");
    daText->set_text(shown.isString() ? shown.asString() : shown.toString());
    daText->delay = speed;
    std::optional<std::string> sound = line.sound();
    daText->sound = sound && !core::StringTools::trim(*sound).empty() ? *sound : std::string("dialogue");
    // Read after set_text, since the row count belongs to the new text; three or more rows start
    // higher up by LONG_TEXT_ADD.
    daText->set_y(daText->rows > 2 ? DEFAULT_TEXT_Y - LONG_TEXT_ADD : DEFAULT_TEXT_Y);

    if (portrait) {
        portrait->playAnim(line.expression().value_or(""), daText->finishedText);
        if (auto& current = portrait->animation()->curAnim) {
            // Slower text gives a slower mouth: a speed of 0.05 plays at 24 frames per second, 0.1
            // at 19.2, and anything from 0.175 up is held at 12.
            double rate = 24 - ((speed - 0.05) / 5) * 480;
            current->set_frameRate(std::clamp(rate, 12.0, 48.0));
        }
    }

    // Advanced before the callback, which therefore sees the index of the following line, not of
    // the one just opened.
    ++currentText;
    if (nextDialogueThing) nextDialogueThing();
}

void DialogueBoxQuarv::update(float elapsed) {
    if (empty_ && !dialogueEnded) {
        dialogueEnded = true;
        finish();
        return;
    }
    // For this one frame the members still update, but no input is read and no portrait slides.
    if (ignoreThisFrame) {
        ignoreThisFrame = false;
        FlxSpriteGroup::update(elapsed);
        return;
    }
    if (!dialogueEnded) {
        updateOpen(elapsed);
    } else if (updateClosing(elapsed)) {
        // finish has already run the creator's callback, which may have destroyed the box, so the
        // group must not be updated any more.
        return;
    }
    FlxSpriteGroup::update(elapsed);
}

void DialogueBoxQuarv::updateOpen(float elapsed) {
    // Rises by 0.5 a second up to 0.5, so the backdrop takes one second to settle.
    if (bgFade) bgFade->set_alpha(std::min(0.5, bgFade->get_alpha() + 0.5 * elapsed));

    auto& controls = backend::Controls::instance;
    if (controls && controls->ACCEPT()) {
        // The first press completes text still being typed; the next opens the following line, or
        // closes the box when none is left. A two-line dialogue skipped through this way takes
        // four presses.
        if (daText && !daText->finishedText) {
            daText->finishText();
            if (skipDialogueThing) skipDialogueThing();
        } else if (!skipMissingLines()) {
            startClosing();
        } else {
            startNextDialog();
        }
        if (auto sound = Paths::sound(closeSound)) FlxG::sound->play(sound, closeVolume);
    } else if (DialogueCharacter* portrait = speaker(lastCharacter)) {
        auto& current = portrait->animation()->curAnim;
        if (current && current->finished) {
            if (daText && daText->finishedText) {
                // Idle once the last talking cycle is over.
                if (portrait->animationIsLoop()) portrait->playAnim(current->name, true);
            } else {
                // The talking cycle repeats for as long as letters are still appearing.
                current->restart();
            }
        }
    }

    if (box) {
        auto& current = box->animation()->curAnim;
        if (current && current->finished) {
            // An opening bubble gives way to its repeating look.
            const std::string name = current->name;
            for (const std::string& type : textBoxTypes)
                for (const char* centre : kCenterPrefixes)
                    if (name == centre + type || name == centre + type + "Open")
                        box->animation()->play(centre + type, true);
            updateBoxOffsets(box.get());
        }
    }

    slidePortraits(elapsed);
}

// Moves the speaker towards its resting point and the others towards their waiting point, with min
// and max stopping each at its target. Alpha changes by 3 a second, a full fade in a third of a
// second. Portraits with an unknown side only fade.
void DialogueBoxQuarv::slidePortraits(float elapsed) {
    if (lastCharacter == -1 || arrayCharacters.empty()) return;
    double step = scrollSpeed * elapsed;
    for (std::size_t i = 0; i < arrayCharacters.size(); ++i) {
        if (!arrayCharacters[i]) continue; // scripts may hand in a list with holes
        DialogueCharacter& p = *arrayCharacters[i];
        std::string side = sideOf(&p);
        if (static_cast<int>(i) == lastCharacter) {
            if (side == "left")
                p.set_x(std::min(p.x + step, p.startingPos));
            else if (side == "center")
                p.set_y(std::max(p.y - step, p.startingPos));
            else if (side == "right")
                p.set_x(std::max(p.x - step, p.startingPos));
            p.set_alpha(std::min(p.get_alpha() + 3 * elapsed, 1.0));
        } else {
            // The limits assume a negative offsetPos: at -600, a left portrait waits 600 pixels
            // left of its resting point and a right one 600 pixels to the right.
            if (side == "left")
                p.set_x(std::max(p.x - step, p.startingPos + offsetPos));
            else if (side == "center")
                p.set_y(std::min(p.y + step, p.startingPos + FlxG::height));
            else if (side == "right")
                p.set_x(std::min(p.x + step, p.startingPos - offsetPos));
            p.set_alpha(std::max(p.get_alpha() - 3 * elapsed, 0.00001));
        }
    }
}

void DialogueBoxQuarv::startClosing() {
    // From the next frame on, update goes to updateClosing and input is no longer read.
    dialogueEnded = true;
    if (box && box->animation()->curAnim) {
        const std::string name = box->animation()->curAnim->name;
        for (const std::string& type : textBoxTypes)
            for (const char* centre : kCenterPrefixes)
                if (name == centre + type || name == centre + type + "Open")
                    box->animation()->play(centre + type + "Open", true);
        // The opening played backwards from its last frame shuts the bubble.
        auto& current = box->animation()->curAnim;
        bool backwards = !current->reversed;
        int last = current->numFrames() - 1;
        // Flixel counts the start frame from the end when playing in reverse, so 0 means the last
        // frame: a ten-frame opening starts at index 9 and runs down to 0, which updateClosing
        // waits for.
        current->play(true, backwards, backwards ? 0 : last);
    }
    // The text goes at once, so the bubble shuts empty; the null also stops later startNextDialog
    // calls.
    if (daText) {
        discard(daText);
        daText = nullptr;
    }
    updateBoxOffsets(box.get());
    if (FlxG::sound->music) FlxG::sound->music->fadeOut(1, 0);
}

// Returns true only in the frame where finish ran. The bubble goes when its reversed opening
// reaches frame 0, and the backdrop when its alpha reaches 0, about a second after a full 0.5.
bool DialogueBoxQuarv::updateClosing(float elapsed) {
    if (box) {
        auto& current = box->animation()->curAnim;
        if (!current || current->get_curFrame() <= 0) {
            discard(box);
            box = nullptr;
        }
    }
    if (bgFade) {
        bgFade->set_alpha(bgFade->get_alpha() - 0.5 * elapsed);
        if (bgFade->get_alpha() <= 0) {
            discard(bgFade);
            bgFade = nullptr;
        }
    }
    double step = scrollSpeed * elapsed;
    for (const auto& p : arrayCharacters) {
        if (!p) continue;
        std::string side = sideOf(p.get());
        if (side == "left")
            p->set_x(p->x - step);
        else if (side == "center")
            p->set_y(p->y + step);
        else if (side == "right")
            p->set_x(p->x + step);
        p->set_alpha(p->get_alpha() - 10 * elapsed);
    }
    // Portraits are not waited for: at 10 a second their fade is over in a tenth of a second, and
    // finish removes them anyway.
    if (box || bgFade) return false;
    finish();
    return true;
}

void DialogueBoxQuarv::finish() {
    // The creator usually drops (or destroys) the box in its callback: stay alive until done.
    core::Ref<DialogueBoxQuarv> self(this);
    while (!arrayCharacters.empty()) {
        // Held in a local because erase drops the list's own reference before discard is done with
        // the sprite.
        core::Ref<DialogueCharacter> portrait = arrayCharacters.front();
        arrayCharacters.erase(arrayCharacters.begin());
        discard(portrait);
    }
    if (finishThing) finishThing();
    kill();
}

// Takes the sprite out of the group before destroying it, so the group never updates or draws a
// destroyed member. The caller's reference keeps it alive throughout.
void DialogueBoxQuarv::discard(const core::Ref<FlxSprite>& member) {
    if (!member) return;
    member->kill();
    remove(member.get(), true);
    member->destroy();
}

// Reads the file under the content root if the path passes the name check and is found there, and
// otherwise asks the assets for it. Text that does not parse to an object yields a record with no
// lines, never an error for the caller.
DialogueRecord DialogueBoxQuarv::parseDialogue(const std::string& path) {
    std::optional<std::string> text;
    if (Paths::isSafeName(path) && Paths::fileAt(path))
        text = core::FileSystem::getContent(flixel::system::ContentRoot::resolve(path));
    else
        text = openfl::utils::Assets::getText(path);
    if (auto parsed = JsonRecordHandle::parseObject(text, "Dialogue file " + path))
        return DialogueRecord(std::move(*parsed));
    return DialogueRecord(core::Value::object({{"dialogue", core::Value::array()}}));
}

// Both hitbox calls reset the offset and set then overwrites it, so the extra 10 does not pile up
// over repeated calls. An unflipped "angryOpen" ends at (50, 75), a flipped one at (50, 65), and
// an unflipped "center-normal" at (10, 10).
void DialogueBoxQuarv::updateBoxOffsets(FlxSprite* box) {
    if (!box) return;
    box->centerOffsets();
    box->updateHitbox();
    std::string name = box->animation()->get_name();
    if (name.starts_with("angry"))
        box->offset->set(50, 65);
    else if (name.starts_with("center-angry"))
        box->offset->set(50, 30);
    else
        box->offset->set(10, 0);
    if (!box->flipX) box->offset->y += 10;
}

// The strings are the names scripts use, so a member renamed in C++ must keep its string here.
REFLECT(cutscenes::DialogueBoxQuarv, "cutscenes.DialogueBoxQuarv", flixel::group::FlxSpriteGroup)
    .ctor<DialogueRecord, std::string>(1)
    .constant("DEFAULT_TEXT_X", core::Value(DialogueBoxQuarv::DEFAULT_TEXT_X))
    .constant("DEFAULT_TEXT_Y", core::Value(DialogueBoxQuarv::DEFAULT_TEXT_Y))
    .constant("LONG_TEXT_ADD", core::Value(DialogueBoxQuarv::LONG_TEXT_ADD))
    .constant("LEFT_CHAR_X", core::Value(DialogueBoxQuarv::LEFT_CHAR_X))
    .constant("RIGHT_CHAR_X", core::Value(DialogueBoxQuarv::RIGHT_CHAR_X))
    .constant("DEFAULT_CHAR_Y", core::Value(DialogueBoxQuarv::DEFAULT_CHAR_Y))
    .field("dialogueList", &DialogueBoxQuarv::dialogueList)
    .field("finishThing", &DialogueBoxQuarv::finishThing)
    .field("nextDialogueThing", &DialogueBoxQuarv::nextDialogueThing)
    .field("skipDialogueThing", &DialogueBoxQuarv::skipDialogueThing)
    .field("bgFade", &DialogueBoxQuarv::bgFade)
    .field("box", &DialogueBoxQuarv::box)
    .field("daText", &DialogueBoxQuarv::daText)
    .field("arrayCharacters", &DialogueBoxQuarv::arrayCharacters)
    .field("currentText", &DialogueBoxQuarv::currentText)
    .field("lastCharacter", &DialogueBoxQuarv::lastCharacter)
    .field("lastBoxType", &DialogueBoxQuarv::lastBoxType)
    .field("textBoxTypes", &DialogueBoxQuarv::textBoxTypes)
    .field("scrollSpeed", &DialogueBoxQuarv::scrollSpeed)
    .field("offsetPos", &DialogueBoxQuarv::offsetPos)
    .field("dialogueEnded", &DialogueBoxQuarv::dialogueEnded)
    .field("ignoreThisFrame", &DialogueBoxQuarv::ignoreThisFrame)
    .field("closeSound", &DialogueBoxQuarv::closeSound)
    .field("closeVolume", &DialogueBoxQuarv::closeVolume)
    .method("spawnCharacters", &DialogueBoxQuarv::spawnCharacters)
    .method("startNextDialog", &DialogueBoxQuarv::startNextDialog)
    .staticMethod("parseDialogue", &DialogueBoxQuarv::parseDialogue)
    .staticMethod("updateBoxOffsets", &DialogueBoxQuarv::updateBoxOffsets);

} // namespace cutscenes
