#include "objects/Note.hpp"

#include "backend/NoteTypesConfig.hpp"
#include "core/Reflect.hpp"

namespace objects {

Note::Note(double time, int lane, Note* previous, bool sustainNote, bool editor)
    : strumTime(time), noteData(lane), isSustainNote(sustainNote), inEditor(editor) {
    prevNote = previous ? previous : this;
    if (previous) previous->nextNote = this;
    if (sustainNote) {
        multAlpha = 0.6;
        hitsoundDisabled = true;
        copyAngle = false;
        earlyHitMult = 0;
    }
}

std::string Note::set_noteType(const std::string& type) {
    if (noteData > -1 && type != noteType_) {
        applyBuiltInType(type);
        // After the built-in types, so a property file can override what they set.
        if (type.size() > 1) backend::NoteTypesConfig::applyNoteTypeData(*this, type);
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
        ignoreNote = mustPress;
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

const std::string& Note::set_texture(const std::string& name) {
    texture_ = name;
    return texture_;
}

REFLECT(objects::Note, "objects.Note", flixel::FlxSprite)
    .ctor<double, int, Note*, bool, bool>(2)
    .field("extraData", &Note::extraData, core::ReadOnly)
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
    .field("inEditor", &Note::inEditor)
    .field("animSuffix", &Note::animSuffix)
    .field("gfNote", &Note::gfNote)
    .field("earlyHitMult", &Note::earlyHitMult)
    .field("lateHitMult", &Note::lateHitMult)
    .field("lowPriority", &Note::lowPriority)
    .field("offsetX", &Note::offsetX)
    .field("offsetY", &Note::offsetY)
    .field("offsetAngle", &Note::offsetAngle)
    .field("multAlpha", &Note::multAlpha)
    .field("copyX", &Note::copyX)
    .field("copyY", &Note::copyY)
    .field("copyAngle", &Note::copyAngle)
    .field("copyAlpha", &Note::copyAlpha)
    .field("hitHealth", &Note::hitHealth)
    .field("missHealth", &Note::missHealth)
    .field("rating", &Note::rating)
    .field("ratingMod", &Note::ratingMod)
    .field("ratingDisabled", &Note::ratingDisabled)
    .property("texture", &Note::get_texture, &Note::set_texture)
    .field("noAnimation", &Note::noAnimation)
    .field("noMissAnimation", &Note::noMissAnimation)
    .field("hitCausesMiss", &Note::hitCausesMiss)
    .field("distance", &Note::distance)
    .field("hitsoundDisabled", &Note::hitsoundDisabled)
    .field("hitsoundChartEditor", &Note::hitsoundChartEditor)
    .field("hitsound", &Note::hitsound);

} // namespace objects
