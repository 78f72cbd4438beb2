/*
 * Lays out a string as rows of animated glyph sprites and opens both the text and its glyphs to
 * scripts. New text goes through set_text, which clears the old letters, builds new ones and then
 * aligns them. Each letter looks its character up in one shared table for an animation name and
 * offsets, and picks its glyph from that name plus a style suffix. Row widths are final only after
 * the whole string is laid out, so alignment comes last and shifts draw offsets, not positions.
 * Scaling normally moves the existing letters by the ratio of new to old scale instead of laying
 * out again.
 */
#include "objects/Alphabet.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"

#include <algorithm>
#include <cmath>

namespace objects {

using core::StringTools;

// ---- the letter table ----

namespace {
using Offset = std::array<double, 2>;

// Keys are lower-case code points. A plain entry says only that the glyph exists, so such a letter
// ends up with no curLetter.
AlphaCharacter::LetterTable buildLetterTable() {
    AlphaCharacter::LetterTable table;
    auto plain = [&](std::u32string_view codes) {
        for (char32_t c : codes)
            table.emplace(static_cast<std::uint32_t>(c), std::nullopt);
    };
    plain(U"abcdefghijklmnopqrstuvwxyz");
    plain(U"áéíóúàèìòùâêîôûãëïõüäöåøæñšžýÿß");
    plain(U"0123456789");
    plain(U"[_#$%@|{}");

    // The two offsets are for the normal and the bold style, in that order. A none means
    // updateLetterOffset sets nothing for that style.
    auto add = [&](char32_t c, std::optional<std::string> anim, std::optional<Offset> normal,
                   std::optional<Offset> boldOffsets) {
        table[static_cast<std::uint32_t>(c)] = LetterRecord{std::move(anim), normal, boldOffsets};
    };
    const auto none = std::nullopt;
    add(U'ç', none, none, Offset{0, -11});
    add(U'&', none, none, Offset{0, 2});
    add(U'(', none, none, Offset{0, 0});
    add(U')', none, none, Offset{0, 0});
    add(U']', none, Offset{0, -1}, none);
    add(U'*', none, Offset{0, 28}, Offset{0, 40});
    add(U'+', none, Offset{0, 7}, Offset{0, 12});
    add(U'-', none, Offset{0, 16}, Offset{0, 16});
    add(U'<', none, none, Offset{0, -2});
    add(U'>', none, none, Offset{0, -2});
    // Signs with a name of their own are looked up in the atlas by that name, so a bold ' plays
    // "apostrophe bold".
    add(U'\'', "apostrophe", Offset{0, 32}, Offset{0, 40});
    add(U'"', "quote", Offset{0, 32}, Offset{0, 40});
    add(U'!', "exclamation", none, none);
    add(U'?', "question", none, none);
    add(U'.', "period", none, none);
    add(U'\u275D', "start quote", Offset{0, 24}, Offset{0, 40});
    add(U'\u275E', "end quote", Offset{0, 24}, Offset{0, 40});
    add(U':', none, Offset{0, 2}, Offset{0, 8});
    add(U';', none, Offset{0, -2}, Offset{0, 4});
    add(U'^', none, Offset{0, 28}, Offset{0, 38});
    add(U',', "comma", Offset{0, -6}, Offset{0, -4});
    add(U'\\', "back slash", Offset{0, 0}, none);
    add(U'/', "forward slash", Offset{0, 0}, none);
    add(U'~', none, Offset{0, 16}, Offset{0, 20});
    add(U'¡', "inverted exclamation", Offset{0, -20}, Offset{0, -20});
    add(U'¿', "inverted question", Offset{0, -20}, Offset{0, -20});
    add(U'\u2022', "bullet", Offset{0, 18}, Offset{0, 20});
    return table;
}

// The code point of a one-character text; none for an empty or longer one.
std::optional<std::uint32_t> singleCode(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::size_t i = 0;
    // decodeUtf8 moves i past the character it read, so an i short of the end means more text
    // follows. A two-byte "é" still counts as one character.
    std::uint32_t code = StringTools::decodeUtf8(s, i);
    if (i != s.size()) return std::nullopt;
    return code;
}

// The size test must come first: the subtraction is unsigned and would wrap around for a text
// shorter than its tail.
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Falls back to smoothing when no preferences are loaded.
bool antialiasingPreference() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

// Innermost live scope; the others hang behind it through outer_. Null when none is live.
AlphaCharacter::AtlasScope* activeScope = nullptr;
} // namespace

// Built on the first call and never changed afterwards, so the record pointers that letters keep
// in curLetter stay valid.
const AlphaCharacter::LetterTable& AlphaCharacter::allLetters() {
    static const LetterTable table = buildLetterTable();
    return table;
}

const std::optional<LetterRecord>* AlphaCharacter::findLetter(std::uint32_t code) {
    const LetterTable& table = allLetters();
    auto it = table.find(code);
    return it == table.end() ? nullptr : &it->second;
}

// Only the first character is judged, against the ASCII letters and the Latin-1 ones, leaving out
// 215 (×) and 247 (÷). A letter beyond 255, such as š (353), is refused and so gets the " normal"
// suffix.
bool AlphaCharacter::isTypeAlphabet(std::string_view c) {
    if (c.empty()) return false;
    std::size_t i = 0;
    std::uint32_t code = StringTools::decodeUtf8(c, i);
    return (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || (code >= 192 && code <= 214) ||
           (code >= 216 && code <= 246) || (code >= 248 && code <= 255);
}

// ---- one letter ----

AlphaCharacter::AtlasScope::AtlasScope() : outer_(activeScope) {
    activeScope = this;
}
// Scopes must end in the reverse order of their creation, as locals do, or the chain would point
// at a dead one.
AlphaCharacter::AtlasScope::~AtlasScope() {
    activeScope = outer_;
}

core::Ref<flixel::FlxSprite::FlxFramesCollection> AlphaCharacter::loadAtlas(const std::string& key) {
    if (!activeScope) return backend::Paths::getSparrowAtlas(key);
    // Kept in the outermost scope, so a page building many texts at once resolves each atlas once.
    AtlasScope* outermost = activeScope;
    while (outermost->outer_)
        outermost = outermost->outer_;
    // A short list searched in order; whatever the first lookup returned is stored and handed out
    // again for the same key.
    for (const auto& [name, frames] : outermost->atlases_)
        if (name == key) return frames;
    core::Ref<FlxFramesCollection> frames = backend::Paths::getSparrowAtlas(key);
    outermost->atlases_.emplace_back(key, frames);
    return frames;
}

AlphaCharacter::AlphaCharacter() : FlxSprite(0, 0) {
    set_image("alphabet");
    antialiasing = antialiasingPreference();
}

// The first load only stores the name and frames. A later one also has to carry the playing glyph
// over to the new atlas.
const std::string& AlphaCharacter::set_image(const std::string& name) {
    if (!get_frames()) {
        image_ = name;
        set_frames(loadAtlas(name));
        return image_;
    }
    // Read before set_frames, because new frames discard the animations made on the old ones.
    std::string lastAnim = animation()->curAnim ? animation()->get_name() : std::string();
    image_ = name;
    set_frames(loadAtlas(name));
    // A letter of its own (made by a script, not by a text) keeps its scale.
    if (Alphabet* owner = parent.get()) scale->set(owner->get_scaleX(), owner->get_scaleY());
    // updateHitbox works the draw offset out afresh, which drops the alignment shift. Keeping the
    // old number would make the next updateAlignment subtract a shift that is no longer there.
    alignOffset = 0;
    if (!lastAnim.empty()) {
        playGlyph(lastAnim);
        updateHitbox();
    }
    return image_;
}

// Does not report whether the atlas has frames under that prefix; setupAlphaCharacter finds out by
// checking which animation is playing afterwards.
void AlphaCharacter::playGlyph(const std::string& name) {
    animation()->addByPrefix(name, name, 24);
    animation()->play(name, true);
}

// Serves two callers: createLetters passes a character to choose a glyph, while softReloadLetters
// passes none and only moves and resizes the glyph already shown.
void AlphaCharacter::setupAlphaCharacter(double nx, double ny, const std::optional<std::string>& newCharacter,
                                         std::optional<bool> bold) {
    set_x(nx);
    set_y(ny);
    // Without a parent the scale is left as it is, so whoever sets up a letter before linking it
    // must set the scale first.
    if (Alphabet* owner = parent.get()) {
        if (!bold) bold = owner->bold;
        scale->set(owner->get_scaleX(), owner->get_scaleY());
    }
    if (newCharacter) {
        character = *newCharacter;
        // Cleared first, so a character without a record does not keep the previous one's offsets
        // record.
        curLetter = nullptr;
        // Table keys and glyph names are lower case; the original case survives only in the
        // suffix.
        std::string lowered = StringTools::toLowerCase(character);

        const std::optional<LetterRecord>* entry = nullptr;
        if (auto code = singleCode(lowered)) entry = findLetter(*code);
        // Text that is empty, longer than one character or not in the table borrows the question
        // mark's record.
        if (!entry) entry = findLetter('?');
        if (entry && *entry) curLetter = &**entry;

        std::string suffix;
        // Bold has a single form for both cases. In plain style "A" gives "a uppercase", "a" gives
        // "a lowercase" and "7" gives "7 normal".
        if (bold.value_or(false))
            suffix = " bold";
        else if (isTypeAlphabet(lowered))
            suffix = character != lowered ? " uppercase" : " lowercase";
        else
            suffix = " normal";

        std::string base = curLetter && curLetter->anim ? *curLetter->anim : lowered;
        std::string name = base + suffix;
        playGlyph(name);
        // The requested glyph did not start, so a question mark stands in. It has no upper or
        // lower case form to ask for: "ab" first tries "question lowercase", and if that is absent
        // plays "question normal".
        if (!animation()->curAnim || animation()->get_name() != name) {
            if (suffix != " bold") suffix = " normal";
            playGlyph("question" + suffix);
        }
    }
    // Needed even when only the position or scale changed, since width, height and draw offset all
    // depend on the scale.
    updateHitbox();
}

// The base call resets the draw offset and the second call adds to it, so the order matters.
// Calling updateLetterOffset again without the base call would add the glyph's offset twice.
void AlphaCharacter::updateHitbox() {
    FlxSprite::updateHitbox();
    updateLetterOffset();
}

void AlphaCharacter::updateLetterOffset() {
    // Reached when no glyph has been played, or when neither the wanted glyph nor the question
    // mark exists in the atlas.
    if (!animation()->curAnim) {
        core::trace(character);
        return;
    }
    double baseline = 110;
    // The style is read from the animation name, so a glyph carried over by set_image still gets
    // the right baseline.
    if (endsWith(animation()->get_name(), "bold")) {
        if (curLetter && curLetter->offsetsBold) letterOffset = *curLetter->offsetsBold;
        baseline = 70;
    } else if (curLetter && curLetter->offsets) {
        letterOffset = *curLetter->offsets;
    }
    // The baseline is scaled here because height already includes the scale.
    baseline *= scale->y;
    offset->x += letterOffset[0] * scale->x;
    // Stands the glyph's bottom on the baseline, then raises it by its offset. A plain "-" 20
    // pixels tall at scale 1 gets 16 - (110 - 20) = -74: it is drawn 74 below y and ends at 94,
    // which is 16 above the baseline.
    offset->y += letterOffset[1] * scale->y - (baseline - height);
}

// ---- the text ----

Alphabet::Alphabet(double nx, double ny, const std::string& newText, bool isBold)
    : FlxSpriteGroup(nx, ny), distancePerItem(core::make<flixel::math::FlxPoint>(20, 120)),
      startPosition(core::make<flixel::math::FlxPoint>(nx, ny)) {
    // Set before the text is built, because the layout reads it for glyph style and spacing.
    // Changing the field later does not rebuild the letters.
    bold = isBold;
    // A subclass's own setter runs in its own constructor.
    Alphabet::set_text(newText);
}

std::string Alphabet::set_text(const std::string& newText) {
    std::string replaced = StringTools::replace(newText, "\\n", "\n");
    // createLetters only appends, so the old letters must go first; updateAlignment needs the row
    // widths that createLetters fills in.
    clearLetters();
    createLetters(replaced);
    updateAlignment();
    // Assigned last because rescale passes text_ itself as newText. It holds real line breaks, so
    // passing it in again changes nothing.
    text_ = replaced;
    return text_;
}

Alignment Alphabet::set_alignment(Alignment align) {
    alignment_ = align;
    updateAlignment();
    return align;
}

// Changes only the draw offset and leaves x alone. A larger offset draws further left, so a
// centred row 200 wide at scale 1 is shifted 100 to the left.
void Alphabet::updateAlignment() {
    for (const auto& letter : letters) {
        double shift = 0;
        if (alignment_ == Alignment::CENTERED)
            shift = letter->rowWidth * 0.5;
        else if (alignment_ == Alignment::RIGHT)
            shift = letter->rowWidth;
        // The last shift is taken out before the new one goes in, so going from RIGHT to CENTERED
        // replaces the shift instead of adding to it.
        letter->offset->x -= letter->alignOffset;
        letter->alignOffset = shift * scale->x;
        letter->offset->x += letter->alignOffset;
    }
}

// Case and surrounding blanks do not matter; an empty or unknown name means left.
void Alphabet::setAlignmentFromString(const std::string& align) {
    std::string name = StringTools::trim(StringTools::toLowerCase(align));
    if (name == "center" || name == "centered")
        set_alignment(Alignment::CENTERED);
    else if (name == "right")
        set_alignment(Alignment::RIGHT);
    else
        set_alignment(Alignment::LEFT);
}

void Alphabet::clearLetters() {
    // Runs from the back so that erasing does not move the entries still to be visited.
    for (std::size_t i = letters.size(); i-- > 0;) {
        // This reference keeps the letter alive after it is erased from the list, until remove is
        // done with it.
        core::Ref<AlphaCharacter> letter = letters[i];
        letter->kill();
        letters.erase(letters.begin() + static_cast<std::ptrdiff_t>(i));
        remove(letter.get(), false);
    }
    letters = {};
    rows = 0;
}

// Prefers a killed letter still held by the group and makes a new one only when there is none.
core::Ref<AlphaCharacter> Alphabet::takeLetter() {
    for (const auto& member : members()) {
        if (!member || member->exists) continue;
        if (auto* dead = dynamic_cast<AlphaCharacter*>(member.get())) {
            core::Ref<AlphaCharacter> letter(dead);
            letter->revive();
            // Out of its slot, so adding it places it relative to the text like a new one.
            remove(letter.get(), false);
            // Returning at once matters: remove has just changed the member list that the loop was
            // walking.
            return letter;
        }
    }
    return core::make<AlphaCharacter>();
}

// Lays out in two passes: the first places the letters and measures the rows, the second hands
// each letter the finished width of its row. Letters already in the list are not cleared here.
void Alphabet::createLetters(const std::string& newText) {
    AlphaCharacter::AtlasScope atlases;
    std::vector<double> rowWidths;
    // Rows in between that get no glyph keep width 0, as the middle row of "a\n\nb" does.
    auto setRowWidth = [&](int row, double width) {
        if (static_cast<std::size_t>(row) >= rowWidths.size()) rowWidths.resize(row + 1, 0);
        rowWidths[row] = width;
    };
    // Plain text wraps at 65% of the game width, for instance at 832 for a width of 1280.
    const double wrapAt = 0.65 * flixel::FlxG::width;
    double xPos = 0;
    int consecutiveSpaces = 0;
    rows = 0;

    // decodeUtf8 advances i, so the loop has no step of its own; start keeps the first byte for
    // cutting the character out later.
    for (std::size_t i = 0; i < newText.size();) {
        std::size_t start = i;
        std::uint32_t code = StringTools::decodeUtf8(newText, i);
        if (code == '\n') {
            ++rows;
            xPos = 0;
            continue;
        }
        // Bold text treats an underscore as a space; plain text draws it.
        bool spaceChar = code == ' ' || (bold && code == '_');
        if (spaceChar) ++consecutiveSpaces;
        // Characters beyond the 16-bit range have no glyph.
        bool known = code <= 0xFFFF && AlphaCharacter::findLetter(StringTools::toLowerCode(code));
        // A space has no table entry and leaves here as unknown, while a bold underscore has one
        // and needs the second test. Other unknown characters take up no room.
        if (!known || (bold && spaceChar)) continue;

        // Spaces are paid for only when the next glyph arrives, 28 each at scale 1, so spaces at
        // the end of the text add no width.
        if (consecutiveSpaces > 0) {
            xPos += 28.0 * consecutiveSpaces * scaleX_;
            setRowWidth(rows, xPos);
            // Checked only after spaces, so a word is never split and a long one may run past the
            // limit. With the limit at 832, one space after 810 gives 838 and the next word starts
            // a new row.
            if (!bold && xPos >= wrapAt) {
                xPos = 0;
                ++rows;
            }
        }
        consecutiveSpaces = 0;

        core::Ref<AlphaCharacter> letter = takeLetter();
        // A new letter has no parent yet to take its scale from, and its width is needed just
        // below.
        letter->scale->set(scaleX_, scaleY_);
        letter->rowWidth = 0;
        // Positions are relative to the text here; add moves the letter to the text's own place.
        letter->setupAlphaCharacter(xPos, rows * Y_PER_ROW * scale->y, newText.substr(start, i - start),
                                    bold);
        letter->parent = this;
        letter->row = rows;
        // Plain glyphs get 2 extra pixels of spacing: one 40 wide with no x offset advances by 42
        // at scale 1.
        xPos += letter->width + (letter->letterOffset[0] + (bold ? 0 : 2)) * scale->x;
        setRowWidth(rows, xPos);
        add(letter);
        letters.push_back(letter);
    }
    for (const auto& letter : letters) {
        std::size_t row = static_cast<std::size_t>(letter->row);
        letter->rowWidth = row < rowWidths.size() ? rowWidths[row] : 0;
    }
    // Turns the index of the last row into a count, so "a\nb" goes from 1 to 2.
    if (!letters.empty()) ++rows;
}

void Alphabet::setScale(double newX, std::optional<double> newY) {
    // Both fields must hold the new values before rescale runs, because the letters read them
    // through their parent.
    scaleX_ = newX;
    scaleY_ = newY.value_or(newX);
    rescale(scaleX_, scaleY_);
}

double Alphabet::set_scaleX(double value) {
    // An unchanged value returns early, whereas setScale goes through rescale every time.
    if (value == scaleX_) return value;
    scaleX_ = value;
    rescale(value, scale->y);
    return value;
}

double Alphabet::set_scaleY(double value) {
    if (value == scaleY_) return value;
    scaleY_ = value;
    rescale(scale->x, value);
    return value;
}

void Alphabet::rescale(double newX, double newY) {
    // Saved before being overwritten, since the ratios are taken against the old scale: going from
    // 1 to 0.5 gives 0.5.
    double lastX = scale->x, lastY = scale->y;
    scale->set(newX, newY);
    // From a scale of 0 the letters' places hold no distances to scale back up.
    if (lastX == 0 || lastY == 0)
        set_text(text_);
    else
        softReloadLetters(newX / lastX, newY / lastY);
    // The whole text's size follows at once, so callers can centre or place it right away.
    updateBounds();
}

void Alphabet::softReloadLetters(double ratioX, std::optional<double> ratioY) {
    double ry = ratioY.value_or(ratioX);
    // Walks the group's members, so empty slots and sprites of other types are skipped by the
    // cast.
    for (const auto& member : members()) {
        auto* letter = dynamic_cast<AlphaCharacter*>(member.get());
        if (!letter) continue;
        // Scales each letter's distance from the text's origin: with the text at 100 and a ratio
        // of 0.5, a letter at 180 moves to 140.
        letter->setupAlphaCharacter((letter->x - x) * ratioX + x, (letter->y - y) * ry + y);
    }
}

void Alphabet::update(float elapsed) {
    if (isMenuItem) {
        // Covers about 16% of the remaining way per frame at 60 frames a second. The clamp makes a
        // long frame land on the target instead of overshooting.
        double lerp = std::clamp(elapsed * 9.6, 0.0, 1.0);
        if (changeX) set_x(x + (targetY * distancePerItem->x + startPosition->x - x) * lerp);
        // With the default spacing and targetY 2, the target lies 2 * 1.3 * 120 = 312 below the
        // start position, and 40 to its right.
        if (changeY) set_y(y + (targetY * 1.3 * distancePerItem->y + startPosition->y - y) * lerp);
    }
    FlxSpriteGroup::update(elapsed);
}

// Jumps to the targets that update glides towards, so both sets of formulas must stay the same.
void Alphabet::snapToPosition() {
    if (!isMenuItem) return;
    if (changeX) set_x(targetY * distancePerItem->x + startPosition->x);
    if (changeY) set_y(targetY * 1.3 * distancePerItem->y + startPosition->y);
}

// ---- scripts ----

namespace {
// Builds a new object on each call, so a script changing it does not alter the shared table.
// Absent parts are left out.
core::Value recordValue(const LetterRecord* record) {
    if (!record) return {};
    core::Value out = core::Value::object();
    if (record->anim) out.set("anim", *record->anim);
    auto pair = [](const Offset& o) { return core::Convert<std::vector<double>>::to({o[0], o[1]}); };
    if (record->offsets) out.set("offsets", pair(*record->offsets));
    if (record->offsetsBold) out.set("offsetsBold", pair(*record->offsetsBold));
    return out;
}

// A character without a record is still listed, with a null value.
core::Value letterTableValue() {
    core::Value map = core::Value::map(core::Value::MapKeys::String);
    for (const auto& [code, record] : AlphaCharacter::allLetters())
        map.asMap().set(core::Value(StringTools::fromCharCode(code)),
                        record ? recordValue(&*record) : core::Value());
    return map;
}

// None for a missing or null argument lets the caller choose its own default.
std::optional<double> optionalNumber(core::Args args, std::size_t i) {
    if (i >= args.size() || args[i].isNull()) return std::nullopt;
    return args[i].toFloat();
}
} // namespace

REFLECT_ENUM(objects::Alignment, "objects.Alignment")
    .value("LEFT", Alignment::LEFT)
    .value("CENTERED", Alignment::CENTERED)
    .value("RIGHT", Alignment::RIGHT);

REFLECT(objects::AlphaCharacter, "objects.AlphaCharacter", flixel::FlxSprite)
    .ctor<>()
    .property("image", &AlphaCharacter::get_image, &AlphaCharacter::set_image)
    .property(
        "parent", [](AlphaCharacter& c) { return c.parent.lock(); },
        [](AlphaCharacter& c, core::Ref<Alphabet> p) { c.parent = p; })
    .field("alignOffset", &AlphaCharacter::alignOffset)
    .property(
        "letterOffset",
        [](AlphaCharacter& c) {
            return std::vector<double>{c.letterOffset[0], c.letterOffset[1]};
        },
        [](AlphaCharacter& c, std::vector<double> v) {
            // A short array is filled up with zeros: [5] becomes {5, 0}.
            c.letterOffset = {v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0};
        })
    .field("row", &AlphaCharacter::row)
    .field("rowWidth", &AlphaCharacter::rowWidth)
    .field("character", &AlphaCharacter::character)
    .property("curLetter", [](AlphaCharacter& c) { return recordValue(c.curLetter); })
    .method("setupAlphaCharacter",
            [](AlphaCharacter& c, core::Args args) {
                std::optional<std::string> character;
                // Anything but a string leaves the glyph as it is, and a null bold leaves the
                // style to the parent text.
                if (args.size() > 2 && args[2].isString()) character = args[2].asString();
                std::optional<bool> bold;
                if (args.size() > 3 && !args[3].isNull()) bold = args[3].asBool();
                c.setupAlphaCharacter(core::detail::argAt(args, 0).toFloat(),
                                      core::detail::argAt(args, 1).toFloat(), character, bold);
            })
    .method("set_image", &AlphaCharacter::set_image)
    .method("updateLetterOffset", &AlphaCharacter::updateLetterOffset)
    .staticProperty("allLetters", [] { return letterTableValue(); })
    .staticMethod("isTypeAlphabet", [](std::string c) { return AlphaCharacter::isTypeAlphabet(c); });

REFLECT(objects::Alphabet, "objects.Alphabet", flixel::group::FlxSpriteGroup)
    .ctorFn([](core::Args args) -> core::Value {
        // More than four arguments give null instead of a text.
        if (args.size() > 4) return {};
        const core::Value& text = core::detail::argAt(args, 2);
        const core::Value& bold = core::detail::argAt(args, 3);
        // A null bold means bold here, and a text that is not a string becomes empty.
        return core::Value(core::make<Alphabet>(
            core::detail::argAt(args, 0).toFloat(), core::detail::argAt(args, 1).toFloat(),
            text.isString() ? text.asString() : std::string(), bold.isNull() ? true : bold.asBool()));
    })
    .property("text", &Alphabet::get_text, &Alphabet::set_text)
    .field("bold", &Alphabet::bold)
    .field("letters", &Alphabet::letters)
    .field("isMenuItem", &Alphabet::isMenuItem)
    .field("targetY", &Alphabet::targetY)
    .field("changeX", &Alphabet::changeX)
    .field("changeY", &Alphabet::changeY)
    .property("alignment", &Alphabet::get_alignment, &Alphabet::set_alignment)
    .property("scaleX", &Alphabet::get_scaleX, &Alphabet::set_scaleX)
    .property("scaleY", &Alphabet::get_scaleY, &Alphabet::set_scaleY)
    .field("rows", &Alphabet::rows)
    .field("distancePerItem", &Alphabet::distancePerItem)
    .field("startPosition", &Alphabet::startPosition)
    .method("set_text", &Alphabet::set_text)
    .method("set_alignment", &Alphabet::set_alignment)
    .method("set_scaleX", &Alphabet::set_scaleX)
    .method("set_scaleY", &Alphabet::set_scaleY)
    .method("setScale",
            [](Alphabet& a, core::Args args) {
                a.setScale(core::detail::argAt(args, 0).toFloat(), optionalNumber(args, 1));
            })
    .method("setAlignmentFromString", &Alphabet::setAlignmentFromString)
    .method("snapToPosition", &Alphabet::snapToPosition)
    .method("clearLetters", &Alphabet::clearLetters)
    .method("updateAlignment", &Alphabet::updateAlignment)
    .method("createLetters", &Alphabet::createLetters)
    .method("softReloadLetters",
            [](Alphabet& a, core::Args args) {
                // With no arguments both ratios are 1, which refreshes the letters in place.
                a.softReloadLetters(optionalNumber(args, 0).value_or(1), optionalNumber(args, 1));
            })
    .staticField("Y_PER_ROW", &Alphabet::Y_PER_ROW, core::ReadOnly);

} // namespace objects
