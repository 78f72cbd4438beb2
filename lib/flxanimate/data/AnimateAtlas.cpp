/*
 * Turns the two JSON texts of an atlas export into tables linked by index, refusing bad input
 * through fail, which throws. parse reads the sprite rectangles, then registers the symbol names,
 * then has a Reader build the timelines with names resolved to indexes, and last walks the symbol
 * graph for cycles and depth. That order matters, since each stage looks things up in what the
 * earlier ones stored. Layer::at and findSymbol are the lookups on the result, and Layer::at
 * depends on the keyframe order that Reader::timeline sets up.
 */
#include "flxanimate/data/AnimateAtlas.hpp"

#include "core/Error.hpp"
#include "core/Json.hpp"
#include "core/Value.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace flxanimate::data {

// The order of the operands matters. With a scale by 2 on the left and a shift of tx = 3 as `in`,
// the result has tx = 2 * 3 = 6, because the point is shifted before it is scaled; swapped, tx
// stays 3.
Matrix Matrix::operator*(const Matrix& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

const Keyframe* Layer::at(int frame) const {
    // Finds the first keyframe that starts after `frame`, so the candidate is the one before it.
    // With keyframes 0+5 and 8+2, frame 6 lands on the one at 8, steps back to the one at 0, and
    // gives null because 6 is past its end at 5. The search needs the keyframes sorted by start.
    auto it = std::upper_bound(keyframes.begin(), keyframes.end(), frame,
                               [](int f, const Keyframe& k) { return f < k.start; });
    // An empty layer or a frame before the first start; stepping back from begin would be
    // undefined.
    if (it == keyframes.begin()) return nullptr;
    --it;
    return frame < it->start + it->duration ? &*it : nullptr;
}

// A linear scan with an exact comparison, where the first match wins. Reader::element runs it once
// per symbol reference, so loading costs references times symbols.
int AnimateAtlas::findSymbol(std::string_view name) const {
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].name == name) return int(i);
    return -1;
}

namespace {

// Bounds that keep frame arithmetic inside an int and drawing's recursion shallow.
constexpr int kMaxFrame = 1000000;
// Counted in symbols along the deepest chain, a symbol without children being 1: a chain of 256
// passes and one of 257 is refused.
constexpr int kMaxNesting = 256;

[[noreturn]] void fail(const std::string& what) {
    throw core::Error(what);
}

core::Value parseText(std::string_view text, const char* which) {
    // Holds for an empty text as well as for one of blanks alone, so both get this message instead
    // of a syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) fail(std::string(which) + " is empty");
    core::JsonIssue issue;
    auto v = core::Json::tryParse(text, &issue);
    if (!v) fail(std::string(which) + ": " + issue.describe());
    if (!v->isObject()) fail(std::string(which) + " is not an object");
    return *v;
}

double number(const core::Value& v, const std::string& what) {
    // NaN has to stop here because it would slip through later range checks: NaN <= 0 is false, so
    // it would pass as a frame rate.
    if (!v.isNumber() || !std::isfinite(v.asFloat())) fail(what + " is not a number");
    return v.asFloat();
}

// A null value yields the fallback, while a value of the wrong type is an error. 3.0 is taken as 3
// and 3.5 is refused.
int whole(const core::Value& v, const std::string& what, int fallback) {
    if (v.isNull()) return fallback;
    double d = number(v, what);
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined.
    if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) fail(what + " is not a whole number");
    return int(d);
}

std::string text(const core::Value& v, const std::string& what) {
    if (!v.isString()) fail(what + " is not a text");
    return v.asString();
}

// The reference points into the value's own array, which has to stay alive while the caller reads
// it. Null gives the static empty list, so a missing list needs no special case in the loops.
const core::ArrayItems& list(const core::Value& v, const std::string& what) {
    static const core::ArrayItems none;
    if (v.isNull()) return none;
    if (!v.isArray()) fail(what + " is not a list");
    return v.asArray().items;
}

SpriteRect readSprite(const core::Value& v, int sheetW, int sheetH) {
    if (!v.isObject()) fail("a sprite map entry is not an object");
    SpriteRect r;
    r.name = text(v.get("name"), "a sprite's name");
    const std::string what = "sprite \"" + r.name + "\"";
    r.x = whole(v.get("x"), what + " x", 0);
    r.y = whole(v.get("y"), what + " y", 0);
    r.w = whole(v.get("w"), what + " w", 0);
    r.h = whole(v.get("h"), what + " h", 0);
    r.rotated = v.get("rotated").truthy();
    // A null width or height was read as 0 above and is refused here.
    if (r.w <= 0 || r.h <= 0) fail(what + " has no size");
    // Added as long long because x and w may each be close to the largest int. Touching the edge
    // is allowed: x = 96 with w = 32 fits a sheet 128 wide.
    if (r.x < 0 || r.y < 0 || (long long)r.x + r.w > sheetW || (long long)r.y + r.h > sheetH)
        fail(what + " lies outside the " + std::to_string(sheetW) + "x" + std::to_string(sheetH) + " sheet");
    return r;
}

// Builds timelines whose elements refer to the atlas by index. The sprites must be complete before
// construction, because they are indexed once there, and the symbol names must be registered
// before timeline is called.
class Reader {
  public:
    explicit Reader(AnimateAtlas& atlas) : atlas_(atlas) {
        // emplace keeps the entry already there, so of two sprites with one name the first is
        // used.
        for (std::size_t i = 0; i < atlas.sprites.size(); ++i)
            spriteIndex_.emplace(atlas.sprites[i].name, int(i));
    }

    Timeline timeline(const core::Value& v, const std::string& owner) {
        Timeline t;
        if (v.isNull()) return t;
        if (!v.isObject()) fail("the timeline of " + owner + " is not an object");
        for (const core::Value& lv : list(v.get("layers"), "the layers of " + owner)) {
            if (!lv.isObject()) fail("a layer of " + owner + " is not an object");
            Layer layer;
            for (const core::Value& kv : list(lv.get("keyframes"), "the keyframes of " + owner))
                layer.keyframes.push_back(keyframe(kv, owner));
            // Layer::at searches by halves and needs this order, whatever order the text lists the
            // keyframes in.
            std::stable_sort(layer.keyframes.begin(), layer.keyframes.end(),
                             [](const Keyframe& x, const Keyframe& y) { return x.start < y.start; });
            // Comparing neighbours is enough once sorted. After 0+5, a start of 4 fails, 5 passes,
            // and 7 leaves a gap in which the layer shows nothing.
            for (std::size_t i = 1; i < layer.keyframes.size(); ++i)
                if (layer.keyframes[i].start < layer.keyframes[i - 1].start + layer.keyframes[i - 1].duration)
                    fail("keyframes of " + owner + " overlap");
            // Sorted and free of overlaps, the last keyframe also ends last. Layers ending at 10
            // and 24 give a length of 24; an empty layer is kept but adds no length.
            if (!layer.keyframes.empty()) {
                const Keyframe& last = layer.keyframes.back();
                t.length = std::max(t.length, last.start + last.duration);
            }
            t.layers.push_back(std::move(layer));
        }
        return t;
    }

  private:
    Keyframe keyframe(const core::Value& v, const std::string& owner) {
        if (!v.isObject()) fail("a keyframe of " + owner + " is not an object");
        Keyframe k;
        k.start = whole(v.get("start"), "a keyframe start in " + owner, 0);
        k.duration = whole(v.get("duration"), "a keyframe duration in " + owner, 1);
        // Bounded so that start + duration never overflows.
        if (k.start < 0 || k.duration < 1 || k.start > kMaxFrame || k.duration > kMaxFrame)
            fail("a keyframe of " + owner + " has a bad start or duration");
        for (const core::Value& ev : list(v.get("elements"), "the elements of " + owner))
            k.elements.push_back(element(ev, owner));
        return k;
    }

    // Ends with exactly one of the sprite and symbol indexes set, the other staying -1.
    Element element(const core::Value& v, const std::string& owner) {
        if (!v.isObject()) fail("an element of " + owner + " is not an object");
        Element e;
        // The sprite wins when both keys are present.
        if (v.has("sprite")) {
            std::string name = text(v.get("sprite"), "a sprite reference in " + owner);
            auto it = spriteIndex_.find(name);
            if (it == spriteIndex_.end()) fail(owner + " uses the missing sprite \"" + name + "\"");
            e.sprite = it->second;
        } else if (v.has("symbol")) {
            std::string name = text(v.get("symbol"), "a symbol reference in " + owner);
            // Symbols listed later, and even the owner itself, resolve here because the names are
            // registered first. Cycles are left to checkNesting.
            e.symbol = atlas_.findSymbol(name);
            if (e.symbol < 0) fail(owner + " uses the missing symbol \"" + name + "\"");
            e.firstFrame = whole(v.get("firstFrame"), "a first frame in " + owner, 0);
            if (e.firstFrame < 0 || e.firstFrame > kMaxFrame)
                fail("a first frame in " + owner + " is out of range");
            const core::Value mode = v.get("loop");
            if (!mode.isNull()) {
                std::string m = text(mode, "a loop mode in " + owner);
                if (m == "loop")
                    e.loop = LoopMode::Loop;
                else if (m == "playonce")
                    e.loop = LoopMode::PlayOnce;
                else if (m == "singleframe")
                    e.loop = LoopMode::SingleFrame;
                else
                    fail("unknown loop mode \"" + m + "\" in " + owner);
            }
        } else {
            fail("an element of " + owner + " names neither a sprite nor a symbol");
        }
        const core::Value m = v.get("matrix");
        if (!m.isNull()) {
            const auto& items = list(m, "a matrix in " + owner);
            // The six numbers fill Matrix in its field order a, b, c, d, tx, ty. Without a matrix
            // the element keeps the identity.
            if (items.size() != 6) fail("a matrix in " + owner + " does not have six numbers");
            const std::string what = "a matrix entry in " + owner;
            e.matrix = {number(items[0], what), number(items[1], what), number(items[2], what),
                        number(items[3], what), number(items[4], what), number(items[5], what)};
        }
        return e;
    }

    AnimateAtlas& atlas_;
    std::unordered_map<std::string, int> spriteIndex_;
};

// Visits once per use, so a symbol placed twice is visited twice; sprites are skipped.
template <class Visit> void forEachChild(const Timeline& t, Visit visit) {
    for (const Layer& layer : t.layers)
        for (const Keyframe& k : layer.keyframes)
            for (const Element& e : k.elements)
                if (e.symbol >= 0) visit(e.symbol);
}

// Depth-first over "symbol uses symbol", refusing a path back to a symbol still being visited
// and symbols nested deeper than drawing should follow. An explicit stack: a long chain of
// symbols must not exhaust the call stack here either.
void checkNesting(const AnimateAtlas& atlas) {
    // Open marks a symbol on the current path, Done one whose depth is final.
    enum Mark : unsigned char { Unseen, Open, Done };
    std::vector<Mark> mark(atlas.symbols.size(), Unseen);
    std::vector<int> depth(atlas.symbols.size(), 1);
    // The place where the walk over layers, keyframes and elements was left, so that it can resume
    // after a child is finished.
    struct Step {
        int symbol;
        std::size_t layer = 0, key = 0, element = 0;
    };
    for (std::size_t root = 0; root < atlas.symbols.size(); ++root) {
        if (mark[root] != Unseen) continue;
        std::vector<Step> stack{{int(root)}};
        mark[root] = Open;
        while (!stack.empty()) {
            Step& s = stack.back();
            const Timeline& t = atlas.symbols[s.symbol].timeline;
            int next = -1;
            while (next < 0 && s.layer < t.layers.size()) {
                const auto& keys = t.layers[s.layer].keyframes;
                if (s.key >= keys.size()) {
                    ++s.layer, s.key = 0, s.element = 0;
                    continue;
                }
                const auto& elements = keys[s.key].elements;
                if (s.element >= elements.size()) {
                    ++s.key, s.element = 0;
                    continue;
                }
                // The cursor moves past the child before the walk descends, so resuming does not
                // meet it again. A sprite gives -1, which keeps the loop searching.
                next = elements[s.element++].symbol;
            }
            if (next < 0) {
                // The children are Done by now, so their depths are final. If A uses B and B uses
                // C, the depths become C = 1, B = 2 and A = 3.
                const int done = s.symbol;
                forEachChild(t, [&](int child) { depth[done] = std::max(depth[done], depth[child] + 1); });
                if (depth[done] > kMaxNesting)
                    fail("symbol \"" + atlas.symbols[done].name + "\" nests more than " +
                         std::to_string(kMaxNesting) + " symbols deep");
                mark[done] = Done;
                stack.pop_back();
            } else if (mark[next] == Open) {
                fail("symbol \"" + atlas.symbols[next].name + "\" contains itself");
            } else if (mark[next] == Unseen) {
                mark[next] = Open;
                // May move the stack's storage, so `s` must not be used after this.
                stack.push_back({next});
            }
        }
    }
}

} // namespace

AnimateAtlas AnimateAtlas::parse(std::string_view spriteJson, std::string_view animationJson, int sheetWidth,
                                 int sheetHeight) {
    AnimateAtlas atlas;
    const core::Value map = parseText(spriteJson, "the sprite map");
    const core::Value anim = parseText(animationJson, "Animation.json");

    if (map.has("image")) atlas.image = text(map.get("image"), "the sprite map's image");
    for (const core::Value& v : list(map.get("sprites"), "the sprite map's sprites"))
        atlas.sprites.push_back(readSprite(v, sheetWidth, sheetHeight));

    if (anim.has("frameRate")) {
        atlas.frameRate = number(anim.get("frameRate"), "the frame rate");
        if (atlas.frameRate <= 0) fail("the frame rate is not positive");
    }
    // Names first, so symbols may refer to ones listed after them.
    const core::Value symbols = anim.get("symbols");
    if (!symbols.isNull() && !symbols.isObject()) fail("the symbols are not an object");
    if (symbols.isObject())
        for (const auto& [name, _] : symbols.asObject().entries())
            atlas.symbols.push_back({name, {}});
    // Created after the sprites are loaded, since the constructor indexes them.
    Reader reader(atlas);
    if (symbols.isObject()) {
        // Pairs timelines with names by position, which relies on both loops walking the entries
        // in the same order.
        std::size_t i = 0;
        for (const auto& [name, value] : symbols.asObject().entries())
            atlas.symbols[i++].timeline = reader.timeline(value, "symbol \"" + name + "\"");
    }
    atlas.main = reader.timeline(anim.get("timeline"), "the main timeline");
    // The main timeline needs no walk of its own: no element can refer to it, and the symbols it
    // uses are checked here.
    checkNesting(atlas);
    return atlas;
}

} // namespace flxanimate::data
