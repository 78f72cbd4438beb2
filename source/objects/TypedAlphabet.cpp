/*
 * Reveals a text letter by letter, with a sound along the way. Alphabet builds the letters,
 * resetDialogue hides them, and update shows the next one whenever delay seconds have gathered.
 * _curLetter is the index of the last letter update has shown, or -1 before the first. Both the
 * normal end and finishText go through finish, which sets the flag and calls onFinish.
 */
#include "objects/TypedAlphabet.hpp"

#include "backend/Paths.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>

namespace objects {

TypedAlphabet::TypedAlphabet(double nx, double ny, const std::string& newText, double newDelay, bool isBold)
    : Alphabet(nx, ny, newText, isBold) {
    // The base built the letters with its own setter; hide them as this one would have.
    resetDialogue();
    delay = newDelay;
}

// The reset has to follow the base call, because it hides the letters which that call has just
// built.
std::string TypedAlphabet::set_text(const std::string& newText) {
    Alphabet::set_text(newText);
    resetDialogue();
    return newText;
}

void TypedAlphabet::resetDialogue() {
    _curLetter = -1;
    finishedText = false;
    _timeToUpdate = 0;
    for (const auto& letter : letters)
        letter->set_visible(false);
}

// Starts from the last shown letter and stops at the end of the list, so upTo may be too large.
// _curLetter is left for the caller to advance.
void TypedAlphabet::showCharacterUpTo(int upTo) {
    int count = static_cast<int>(letters.size());
    for (int i = std::max(0, _curLetter); i <= upTo && i < count; ++i)
        letters[static_cast<std::size_t>(i)]->set_visible(true);
}

void TypedAlphabet::playSound() const {
    if (sound.empty()) return;
    if (auto buffer = backend::Paths::sound(sound)) flixel::FlxG::sound->play(buffer, volume);
}

// The flag is set before the callback, so an onFinish that calls finishText returns at once. One
// that sets a new text clears the flag again, and typing goes on.
void TypedAlphabet::finish() {
    finishedText = true;
    if (onFinish) onFinish();
    _timeToUpdate = 0;
}

void TypedAlphabet::update(float elapsed) {
    if (!finishedText) {
        bool playedSound = false;
        _timeToUpdate += elapsed;
        // The time is set to 0 after each letter, so a positive delay shows at most one per frame:
        // 0.2 seconds with a delay of 0.05 still shows one. A delay of 0 keeps looping until the
        // whole text is out.
        while (_timeToUpdate >= delay) {
            showCharacterUpTo(_curLetter + 1);
            // Fast texts sound every other letter, or the blips smear into a buzz; a text shown
            // whole in one frame still gets its one blip.
            if (!playedSound && !sound.empty() && (delay > 0.025 || _curLetter % 2 == 0)) {
                playSound();
                playedSound = true;
            }
            ++_curLetter;
            // Five letters finish when the index reaches 4. An empty text compares against -1 and
            // finishes on its first step.
            if (_curLetter >= static_cast<int>(letters.size()) - 1) {
                finish();
                break;
            }
            _timeToUpdate = 0;
        }
    }
    Alphabet::update(elapsed);
}

// The early return keeps onFinish from being called a second time for the same text.
void TypedAlphabet::finishText() {
    if (finishedText) return;
    showCharacterUpTo(static_cast<int>(letters.size()) - 1);
    playSound();
    finish();
}

REFLECT(objects::TypedAlphabet, "objects.TypedAlphabet", objects::Alphabet)
    .ctorFn([](core::Args args) -> core::Value {
        // More than five arguments give an empty value instead of an object. A null delay becomes
        // 0.05 seconds.
        if (args.size() > 5) return {};
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        return core::Value(core::make<TypedAlphabet>(
            at(0).toFloat(), at(1).toFloat(), at(2).isString() ? at(2).asString() : std::string(),
            at(3).isNull() ? 0.05 : at(3).toFloat(), !at(4).isNull() && at(4).asBool()));
    })
    .field("onFinish", &TypedAlphabet::onFinish)
    .field("finishedText", &TypedAlphabet::finishedText)
    .field("delay", &TypedAlphabet::delay)
    .field("sound", &TypedAlphabet::sound)
    .field("volume", &TypedAlphabet::volume)
    .field("_curLetter", &TypedAlphabet::_curLetter)
    .field("_timeToUpdate", &TypedAlphabet::_timeToUpdate)
    .method("showCharacterUpTo", &TypedAlphabet::showCharacterUpTo)
    .method("resetDialogue", &TypedAlphabet::resetDialogue)
    .method("finishText", &TypedAlphabet::finishText);

} // namespace objects
