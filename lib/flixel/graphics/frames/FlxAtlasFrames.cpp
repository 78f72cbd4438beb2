/*
 * Turns atlas descriptions, either Sparrow XML or packer text, into frame collections on a
 * graphic. The public methods decide whether the description is inline text or a path, derive a
 * source key from it, and ask findFrame() for an atlas already built under that key. Otherwise a
 * parser adds frames to a new collection, which is stored on the graphic only if it has at least
 * one frame. Bad entries are traced and left out, so one broken frame does not lose the rest of
 * the sheet.
 */
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <sstream>

#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/Trace.hpp"
#include "flixel/graphics/FlxGraphic.hpp"

namespace flixel::graphics::frames {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view trimFront(std::string_view s) {
    // A UTF-8 byte-order mark and leading blanks say nothing about the kind of text.
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    return s;
}

// The description's text and the key it is cached under. A path that cannot
// be read gives nothing.
std::optional<std::string> descriptionText(const std::string& description, bool isText, const char* kind,
                                           std::string& sourceKey) {
    // Inline text is keyed by hash and length, such as "sparrow#<hash>:1200", and a file by its
    // path, such as "sparrow:hero.xml". The kind in front keeps the two formats apart on one
    // graphic.
    if (isText) {
        sourceKey = std::string(kind) + "#" + std::to_string(std::hash<std::string>{}(description)) + ":" +
                    std::to_string(description.size());
        return description;
    }
    // The key is set before the read, so callers can still find an atlas built earlier when the
    // file can no longer be read.
    sourceKey = std::string(kind) + ":" + description;
    auto text = core::FileSystem::getContent(description);
    if (!text) core::trace("Could not read the atlas description \"" + description + "\"");
    return text;
}

// Reads a numeric attribute; one that is missing, has no number or reads as NaN gives `fallback`.
// Infinities pass through and are left to inRange().
double number(const pugi::xml_node& node, const char* name, double fallback = 0) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    std::size_t used = 0;
    const double v = core::Std::scanFloat(a.value(), used);
    if (used == 0 || !(v == v)) return fallback;
    return v;
}

// Largest side or coordinate an atlas frame may have; anything past it is a broken file (and a
// pixel copy of it could take gigabytes).
constexpr double maxFrameSide = 16384;

// Both ends count as in range: 0 and 16384 pass, -1 and 16385 do not.
bool inRange(double v) {
    return v >= 0 && v <= maxFrameSide;
} // false for NaN and infinities

void traceDropped(int dropped, const std::string& what) {
    if (dropped > 0)
        core::trace("Dropped " + std::to_string(dropped) +
                    " frame(s) with a size or position out of range in " + what);
}

// Adds a frame for each usable SubTexture. Malformed XML or a missing root element leaves the
// collection empty.
void parseSparrow(FlxAtlasFrames& frames, const std::string& text, const std::string& what) {
    pugi::xml_document doc;
    pugi::xml_parse_result ok = doc.load_buffer(text.data(), text.size());
    if (!ok) {
        core::trace("Malformed atlas XML in " + what + ": " + ok.description());
        return;
    }
    pugi::xml_node atlas = doc.child("TextureAtlas");
    if (!atlas) {
        core::trace("No TextureAtlas element in " + what);
        return;
    }
    int dropped = 0;
    for (pugi::xml_node tex : atlas.children("SubTexture")) {
        // Missing attributes read as 0, which is in range, so they don't get the frame dropped.
        double x = number(tex, "x"), y = number(tex, "y");
        double w = number(tex, "width"), h = number(tex, "height");
        // Only the exact text "true" sets these flags; a missing attribute reads as an empty
        // string and leaves them off.
        bool rotated = std::string_view(tex.attribute("rotated").value()) == "true";
        bool flipX = std::string_view(tex.attribute("flipX").value()) == "true";
        bool flipY = std::string_view(tex.attribute("flipY").value()) == "true";
        // Shown size: a turned frame is stored with its sides swapped.
        double cw = rotated ? h : w, ch = rotated ? w : h;
        // Without trim data the source box equals the shown size. A turned frame stored as 50 x 30
        // is shown as 30 x 50, so its box is 30 x 50 too.
        double sw = cw, sh = ch, ox = 0, oy = 0;
        if (tex.attribute("frameX")) {
            // The file gives the box relative to the picture, so the sign is turned round. With
            // frameX -5, frameY -8 and a 50 x 60 box, a 40 x 50 picture sits at (5, 8) inside that
            // box. The presence of frameX alone decides whether trim data is read.
            ox = -number(tex, "frameX");
            oy = -number(tex, "frameY");
            sw = number(tex, "frameWidth", cw);
            sh = number(tex, "frameHeight", ch);
            // Some exporters write a zero box for untrimmed frames.
            if (sw <= 0) sw = cw;
            if (sh <= 0) sh = ch;
        }
        // The trim offset may be negative; its size is bounded like the rest.
        if (!inRange(x) || !inRange(y) || !inRange(w) || !inRange(h) || !inRange(sw) || !inRange(sh) ||
            !inRange(std::abs(ox)) || !inRange(std::abs(oy))) {
            ++dropped;
            continue;
        }
        // The stored sides `w` and `h` are passed here, not the swapped ones; the angle tells the
        // frame how to turn them.
        frames.addAtlasFrame(x, y, w, h, sw, sh, ox, oy, tex.attribute("name").value(),
                             rotated ? FlxFrameAngle::ANGLE_NEG_90 : FlxFrameAngle::ANGLE_0, flipX, flipY);
    }
    traceDropped(dropped, what);
}

// Reads one frame per line: "run_0 = 0 10 32 48" gives run_0 at (0, 10), 32 wide and 48 high. Text
// after the fourth number is ignored.
void parsePacker(FlxAtlasFrames& frames, const std::string& text, const std::string& what) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number in the trace matches the file.
        ++lineNo;
        // getline() splits at the line feed only, so files with CRLF endings leave a carriage
        // return behind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimFront(line).empty()) continue;
        std::size_t eq = line.find('=');
        double x, y, w, h;
        std::string name;
        if (eq != std::string::npos) {
            name = line.substr(0, eq);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            // The trimmed view points into `name` itself, so it is copied to a new string before
            // the assignment.
            name = std::string(trimFront(name));
            std::string_view rest = std::string_view(line).substr(eq + 1);
            bool read = true;
            // Each read starts where the last one ended. When one fails, `read` stays false,
            // though the loop still assigns the remaining values.
            for (double* n : {&x, &y, &w, &h}) {
                std::size_t used = 0;
                *n = core::Std::scanFloat(rest, used);
                read = read && used > 0;
                rest.remove_prefix(used);
            }
            if (read && inRange(x) && inRange(y) && inRange(w) && inRange(h)) {
                // This format has no trim or rotation, so the source box is the stored size with
                // no offset.
                frames.addAtlasFrame(x, y, w, h, w, h, 0, 0, name);
                continue;
            }
        }
        // Reached when the line has no equals sign, lacks one of the four numbers or has one out
        // of range.
        core::trace("Skipped a bad line " + std::to_string(lineNo) + " in " + what);
    }
}

} // namespace

FlxAtlasFrames::FlxAtlasFrames(core::Ref<FlxGraphic> parent)
    : FlxFramesCollection(std::move(parent), FlxFrameCollectionType::ATLAS) {}

// Destroyed collections are passed over, so a new atlas is built in their place.
core::Ref<FlxAtlasFrames> FlxAtlasFrames::findFrame(const core::Ref<FlxGraphic>& graphic,
                                                    const std::string& sourceKey) {
    if (!graphic) return {};
    for (const auto& c : graphic->getFramesCollections(FlxFrameCollectionType::ATLAS))
        if (c->sourceKey == sourceKey && !c->isDestroyed())
            if (auto atlas = core::cast<FlxAtlasFrames>(c)) return atlas;
    return {};
}

core::Ref<FlxAtlasFrames> FlxAtlasFrames::fromSparrow(const core::Ref<FlxGraphic>& graphic,
                                                      const std::string& description) {
    if (!graphic) return {};
    std::string key;
    // XML is recognised by its first character after blanks and a byte-order mark; anything else
    // is taken as a path.
    bool isText = trimFront(description).substr(0, 1) == "<";
    auto text = descriptionText(description, isText, "sparrow", key);
    if (auto found = findFrame(graphic, key)) return found;
    auto frames = core::make<FlxAtlasFrames>(graphic);
    if (!text) return frames;
    parseSparrow(*frames, *text, isText ? "the XML of " + graphic->key : description);
    // An empty result is not stored, so a later call with the same description parses it again.
    if (frames->numFrames() > 0) {
        frames->sourceKey = key;
        graphic->addFrameCollection(frames);
    }
    return frames;
}

core::Ref<FlxAtlasFrames> FlxAtlasFrames::fromSparrow(const std::string& imageKey, const std::string& description) {
    auto graphic = FlxGraphic::fromAssetKey(imageKey);
    if (!graphic) return {};
    return fromSparrow(graphic, description);
}

core::Ref<FlxAtlasFrames> FlxAtlasFrames::fromSpriteSheetPacker(const core::Ref<FlxGraphic>& graphic,
                                                                const std::string& description) {
    if (!graphic) return {};
    std::string key;
    // An equals sign or a line break marks the description as text, so a path containing "=" is
    // parsed rather than opened.
    bool isText = description.find('=') != std::string::npos || description.find('\n') != std::string::npos;
    auto text = descriptionText(description, isText, "packer", key);
    if (auto found = findFrame(graphic, key)) return found;
    auto frames = core::make<FlxAtlasFrames>(graphic);
    if (!text) return frames;
    parsePacker(*frames, *text, isText ? "the frame list of " + graphic->key : description);
    if (frames->numFrames() > 0) {
        frames->sourceKey = key;
        graphic->addFrameCollection(frames);
    }
    return frames;
}

core::Ref<FlxAtlasFrames> FlxAtlasFrames::fromSpriteSheetPacker(const std::string& imageKey,
                                                                const std::string& description) {
    auto graphic = FlxGraphic::fromAssetKey(imageKey);
    if (!graphic) return {};
    return fromSpriteSheetPacker(graphic, description);
}

} // namespace flixel::graphics::frames

using flixel::graphics::FlxGraphic;
using flixel::graphics::frames::FlxAtlasFrames;

namespace {
// Scripts pass a graphic, a bitmap or an image key.
core::Ref<FlxGraphic> graphicOf(const core::Value& source) {
    if (source.isString()) return FlxGraphic::fromAssetKey(source.asString());
    if (auto g = source.instance<FlxGraphic>()) return g;
    // With no key given, a bitmap that a cached graphic already wraps gives that graphic back,
    // along with the atlases stored on it.
    if (auto b = source.instance<openfl::display::BitmapData>()) return FlxGraphic::fromBitmapData(b);
    return {};
}
} // namespace

REFLECT(FlxAtlasFrames, "flixel.graphics.frames.FlxAtlasFrames", flixel::graphics::frames::FlxFramesCollection)
    .staticMethod("fromSparrow",
                  [](core::Value source, std::string description) {
                      return FlxAtlasFrames::fromSparrow(graphicOf(source), description);
                  })
    .staticMethod("fromSpriteSheetPacker", [](core::Value source, std::string description) {
        return FlxAtlasFrames::fromSpriteSheetPacker(graphicOf(source), description);
    });
