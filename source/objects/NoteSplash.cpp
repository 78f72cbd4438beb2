/*
 * Shows the burst over a lane when a hit earns one. setupNoteSplash places the sprite, chooses a
 * skin, has loadAnims build the animations when that skin differs from the last one, copies
 * colours into the sprite's own shader and plays a random variant; update kills the sprite once
 * that animation ends. Settings come from precacheConfig, which parses a skin's text file into the
 * static configs map and remembers skins that have none. The caches and aliveTime are shared by
 * the splashes, so destroying one empties the caches for the rest.
 */
#include "objects/NoteSplash.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/animation/QuarvAnimationController.hpp"
#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "objects/Note.hpp"
#include "states/PlayState.hpp"

#include <algorithm>
#include <cmath>

namespace objects {

using backend::ClientPrefs;
using states::PlayState;

const std::string NoteSplash::defaultNoteSplash = "noteSplashes/noteSplashes";
std::map<std::string, SplashConfigRecord, std::less<>> NoteSplash::configs;
std::set<std::string, std::less<>> NoteSplash::withoutConfig_;
std::uint64_t NoteSplash::withoutConfigGeneration_ = 0;
double NoteSplash::aliveTime = 0;
double NoteSplash::buggedKillTime = 0.5;

namespace {

// These stand in both when a skin has no settings file and when the rate line of its file is
// unusable.
constexpr int kDefaultMinFps = 22, kDefaultMaxFps = 26;

// An empty skin name in the chart counts as no choice, so callers move on to defaultSkin.
std::optional<std::string> chartSplashSkin() {
    if (!PlayState::SONG) return std::nullopt;
    auto skin = PlayState::SONG.text("splashSkin");
    if (!skin || skin->empty()) return std::nullopt;
    return skin;
}

std::string defaultSkin() {
    return NoteSplash::defaultNoteSplash + NoteSplash::getSplashSkinPostfix();
}

// A part of an offset line; anything that is not a number reads as 0.
double offsetPart(const std::vector<std::string>& parts, std::size_t i) {
    // A line holding a single number therefore gives an x offset and a y offset of 0.
    if (i >= parts.size()) return 0;
    double v = core::Std::parseFloat(parts[i]);
    return std::isfinite(v) ? v : 0;
}

} // namespace

SplashConfigRecord SplashConfigRecord::parse(const std::vector<std::string>& lines) {
    SplashConfigRecord config;
    config.anim = lines[0];
    config.minFps = kDefaultMinFps;
    config.maxFps = kDefaultMaxFps;
    if (lines.size() > 1) {
        auto parts = core::StringTools::split(lines[1], " ");
        // Both numbers have to be readable before either is used: "30" alone leaves the range at
        // 22 to 26.
        auto low = parts.size() > 0 ? core::Std::parseInt(parts[0]) : std::nullopt;
        auto high = parts.size() > 1 ? core::Std::parseInt(parts[1]) : std::nullopt;
        // A rate below 1 would hold the splash on screen for good: such a line counts as absent.
        if (low && high && *low >= 1 && *high >= 1) {
            config.minFps = *low;
            config.maxFps = *high;
        }
    }
    // A pair is found later by its position, so a blank or malformed line still adds [0, 0];
    // skipping it would shift the pairs after it to the wrong animations.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        auto parts = core::StringTools::split(lines[i], " ");
        config.offsets.push_back(core::SharedList<double>{offsetPart(parts, 0), offsetPart(parts, 1)});
    }
    return config;
}

// The name and rates are copied into the record, so changing them there leaves the cached
// configuration as it was. Only the offsets stay shared.
core::Value SplashConfigRecord::toValue() const {
    auto record = core::Value::object();
    record.set("anim", anim);
    record.set("minFps", minFps);
    record.set("maxFps", maxFps);
    record.set("offsets", offsets.value());
    return record;
}

// No atlas is loaded here. _textureLoaded stays empty, which makes the first setupNoteSplash call
// loadAnims whatever skin it wants.
NoteSplash::NoteSplash(double x, double y) : flixel::FlxSprite(x, y) {
    backend::animation::QuarvAnimationController::install(this);
    const std::string skin = chartSplashSkin().value_or(defaultSkin());
    rgbShader = core::make<PixelSplashShaderRef>();
    // The sprite draws with the same shader object that rgbShader writes to, so each copyValues
    // recolours it without assigning the shader again.
    shader = rgbShader->shader;
    precacheConfig(skin);
    _configLoaded = skin;
    scrollFactor->set(0, 0);
}

std::string NoteSplash::getSplashSkinPostfix() {
    return Note::skinPostfix(ClientPrefs::data->splashSkin, ClientPrefs::defaultData->splashSkin);
}

// The result points into configs. Adding other skins to the map leaves it valid, but clearing the
// map in destroy does not, so use it at once and ask again later instead of keeping it.
const SplashConfigRecord* NoteSplash::precacheConfig(const std::string& skin) {
    if (auto it = configs.find(skin); it != configs.end()) return &it->second;
    // A new folder generation may bring a settings file for a skin that had none, so the
    // remembered misses are dropped. Configurations already found are kept.
    if (const std::uint64_t generation = backend::Mods::folderGeneration();
        generation != withoutConfigGeneration_) {
        withoutConfig_.clear();
        withoutConfigGeneration_ = generation;
    }
    if (withoutConfig_.contains(skin)) return nullptr;
    auto lines =
        backend::CoolUtil::coolTextFile(backend::Paths::getPath("images/" + skin + ".txt", "TEXT", "", true));
    // A file with a single blank line is treated like a missing one. This also makes sure that
    // parse gets at least one line.
    if (lines.empty() || (lines.size() == 1 && lines[0].empty())) {
        withoutConfig_.insert(skin);
        return nullptr;
    }
    return &configs.insert_or_assign(skin, SplashConfigRecord::parse(lines)).first->second;
}

// Falls back from the wanted skin to the default with the player's postfix, then to the plain
// default. maxAnims ends as the number of variants that have frames for all four lanes, and is 0
// if no atlas was found.
const SplashConfigRecord* NoteSplash::loadAnims(std::string skin,
                                                const std::optional<std::string>& animName) {
    maxAnims = 0;
    auto atlas = backend::Paths::getSparrowAtlas(skin);
    if (!atlas) {
        skin = defaultSkin();
        atlas = backend::Paths::getSparrowAtlas(skin);
        if (!atlas) {
            skin = defaultNoteSplash;
            atlas = backend::Paths::getSparrowAtlas(skin);
        }
    }
    set_frames(atlas);

    // By now skin names the atlas really used, so the settings match the art even after a
    // fallback. _configLoaded keeps that name for later set-ups, which skip this method.
    const SplashConfigRecord* config = precacheConfig(skin);
    _configLoaded = skin;
    // An explicit name wins over the configured one, and "note splash" serves when there is
    // neither.
    const std::string name = animName ? *animName : config ? config->anim : "note splash";
    // Variants 1, 2, ... until one misses a lane; only complete ones count.
    while (true) {
        const int variant = maxAnims + 1;
        for (int lane = 0; lane < 4; ++lane) {
            const std::string prefix =
                name + " " + Note::colArray[std::size_t(lane)] + " " + std::to_string(variant);
            // The first lane without frames ends the search. If variants 1 and 2 are complete and
            // variant 3 lacks lane 2, maxAnims is 2; "note0-3" and "note1-3" were added by then,
            // but the random pick stops at 2.
            if (!addAnimAndCheck("note" + std::to_string(lane) + "-" + std::to_string(variant), prefix, 24,
                                 false))
                return config;
        }
        ++maxAnims;
    }
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Counts the unbroken run of digits starting at from; a start at or past the end gives 0.
std::size_t digitsAt(std::string_view s, std::size_t from) {
    std::size_t n = from;
    while (n < s.size() && isDigit(s[n]))
        ++n;
    return n - from;
}

} // namespace

// Works out how many counter digits the skin uses, then keeps the frames with the prefix and
// exactly that many digits after it. With "splash purple 10000" and "splash purple 100000" the
// shortest number has 5 digits, so the counter has 4. Prefix "splash purple 1" then takes only the
// first name, and "splash purple 10" only the second.
std::vector<int> NoteSplash::variantFrames(const flixel::graphics::frames::FlxFramesCollection* frames,
                                           const std::string& prefix) {
    std::vector<int> out;
    if (!frames) return out;
    const auto& all = frames->frames;
    // Steps back over the digits at the end of the prefix, so base is where the variant number
    // starts.
    std::size_t base = prefix.size();
    while (base > 0 && isDigit(prefix[base - 1]))
        --base;
    if (base == prefix.size()) {
        // No variant number to tell apart: every frame the prefix starts.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (std::string_view(all[i]->name).starts_with(prefix)) out.push_back(int(i));
        return out;
    }
    // The skin's counter width: the shortest number after the base is a one-digit variant and its
    // counter. Frames with more after their number only count when no frame is plainly numbered.
    const std::string_view stem(prefix.data(), base);
    // npos is the largest value of its type, so it works as the starting point for std::min and
    // also as the mark for nothing found.
    std::size_t plain = std::string::npos, any = std::string::npos;
    for (const auto& frame : all) {
        const std::string_view n(frame->name);
        if (!n.starts_with(stem)) continue;
        const std::size_t run = digitsAt(n, base);
        if (run == 0) continue;
        any = std::min(any, run);
        if (base + run == n.size()) plain = std::min(plain, run);
    }
    const std::size_t shortest = plain != std::string::npos ? plain : any;
    if (shortest == std::string::npos) return out;
    // Runs of length 0 were skipped above, so shortest is at least 1 and this cannot wrap around.
    // A width of 0 means the frames carry a variant number and no counter.
    const std::size_t width = shortest - 1;
    // Variant 1's frames are its number and exactly that many counter digits, so variant 10's
    // ("1" then "0" and a counter) are not among them.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string_view n(all[i]->name);
        if (n.starts_with(prefix) && digitsAt(n, prefix.size()) == width) out.push_back(int(i));
    }
    // Summing into a double lets a counter have more digits than an int could hold.
    auto counter = [&](int i) {
        const std::string_view digits =
            std::string_view(all[std::size_t(i)]->name).substr(prefix.size(), width);
        double v = 0;
        for (char c : digits)
            v = v * 10 + (c - '0');
        return v;
    };
    // The atlas may list frames in another order than they play. Frames with equal counters keep
    // their atlas order.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return counter(a) < counter(b); });
    return out;
}

// Adds nothing when no frame matches; loadAnims relies on that false to know where the variants
// stop.
bool NoteSplash::addAnimAndCheck(const std::string& name, const std::string& prefix, double frameRate,
                                 bool loop) {
    std::vector<int> own = variantFrames(frames_.get(), prefix);
    if (own.empty()) return false;
    animation()->add(name, own, frameRate, loop);
    return true;
}

// The order of steps matters: loadAnims must run before the random pick because it sets maxAnims,
// and the animation must be playing before its rate can be changed.
void NoteSplash::setupNoteSplash(double px, double py, int direction, Note* note) {
    setPosition(px - Note::swagWidth * 0.95, py - Note::swagWidth);
    aliveTime = 0;

    std::string texture;
    // The note's own texture comes first, then the chart's skin, then the player's default.
    if (note && note->noteSplashData->texture.isString())
        texture = note->noteSplashData->texture.asString();
    else
        texture = chartSplashSkin().value_or(defaultSkin());

    const SplashConfigRecord* config = nullptr;
    // On a repeat of the same texture the atlas work is skipped, and the settings are looked up
    // again by name because another splash may have emptied the cache.
    if (!_textureLoaded || texture != *_textureLoaded)
        config = loadAnims(texture);
    else
        config = _configLoaded ? precacheConfig(*_configLoaded) : precacheConfig("");

    // A source that stays null makes copyValues turn the tint off. That happens when the chart or
    // the note disables the colouring, or when no palette is found below.
    const shaders::RGBPalette* source = nullptr;
    const bool chartDisables = PlayState::SONG && PlayState::SONG.flag("disableNoteRGB");
    if ((!note || note->noteSplashData->useRGBShader) && !chartDisables) {
        if (note && !note->noteSplashData->useGlobalShader) {
            const auto& style = *note->noteSplashData;
            // A colour of -1 means leave that channel alone. The parent is fetched after the
            // setters have run, so the palette they leave in place is the one copied.
            if (note->rgbShader) {
                if (style.r != -1) note->rgbShader->set_r(style.r);
                if (style.g != -1) note->rgbShader->set_g(style.g);
                if (style.b != -1) note->rgbShader->set_b(style.b);
                source = note->rgbShader->parent.get();
            }
        } else if (direction >= 0 && direction < int(Note::globalRgbShaders.size())) {
            // Reached without a note, or with one that asks for the shared palette of its lane.
            source = Note::globalRgbShaders[std::size_t(direction)].get();
        }
    }

    set_alpha(ClientPrefs::data->splashAlpha);
    if (note) set_alpha(note->noteSplashData->a);
    rgbShader->copyValues(source);

    // A pixel stage or the player's setting overrules the note, so the next check has to come
    // after this one.
    if (note) antialiasing = note->noteSplashData->antialiasing;
    if (PlayState::get_isPixelStage() || !ClientPrefs::data->antialiasing) antialiasing = false;

    // Stores the name asked for, not the fallback that may have been loaded, so a missing skin is
    // not searched for again at every set-up.
    _textureLoaded = texture;
    offset->set(10, 10);

    const int variant = flixel::FlxG::random->int_(1, maxAnims);
    animation()->play("note" + std::to_string(direction) + "-" + std::to_string(variant), true);

    int minFps = kDefaultMinFps, maxFps = kDefaultMaxFps;
    if (config) {
        // A configuration without offset lines adds nothing.
        if (!config->offsets.empty()) {
            // Offsets run lane by lane, then variant by variant. Direction 2 with variant 2 gives
            // 2 + 1 * 4 = 6: the seventh pair of eight, or index 2 when the file has only four.
            const std::size_t k =
                std::size_t(std::abs(direction + (variant - 1) * 4)) % config->offsets.size();
            const core::SharedList<double> pair = config->offsets.at(int(k));
            offset->x += pair.at(0);
            offset->y += pair.at(1);
        }
        minFps = config->minFps;
        maxFps = config->maxFps;
    } else {
        // The offset becomes 10 - 58 = -48 and 10 - 55 = -45. Flixel subtracts the offset when
        // drawing, so the splash moves right and down.
        offset->x -= 58;
        offset->y -= 55;
    }
    // curAnim can be null when the skin had no matching animation.
    if (animation()->curAnim) animation()->curAnim->set_frameRate(flixel::FlxG::random->int_(minFps, maxFps));
}

// A splash without any animation would never report finished, so the timer ends it after
// buggedKillTime seconds.
void NoteSplash::update(float elapsed) {
    aliveTime += elapsed;
    const auto& current = animation()->curAnim;
    if ((current && current->finished) || (!current && aliveTime >= buggedKillTime)) kill();
    flixel::FlxSprite::update(elapsed);
}

// Pointers handed out by precacheConfig end here, and the next request for any skin reads its file
// again.
void NoteSplash::destroy() {
    configs.clear();
    withoutConfig_.clear();
    flixel::FlxSprite::destroy();
}

// The stored generation can stay as it is, since an emptied set holds nothing that could be out of
// date.
void NoteSplash::resetForTests() {
    configs.clear();
    withoutConfig_.clear();
    aliveTime = 0;
    buggedKillTime = 0.5;
}

// Reading configs from a script builds a new map each time, so adding or removing skins there does
// not touch the cache. A direction that is not a number becomes 0, and such a rate becomes 24.
REFLECT(objects::NoteSplash, "objects.NoteSplash", flixel::FlxSprite)
    .ctor<double, double>(0)
    .staticField("defaultNoteSplash", &NoteSplash::defaultNoteSplash, core::ReadOnly)
    .staticProperty("configs",
                    [] {
                        auto map = core::Value::map(core::Value::MapKeys::String);
                        for (const auto& [skin, config] : NoteSplash::configs)
                            map.asMap().set(skin, config.toValue());
                        return map;
                    })
    .staticField("aliveTime", &NoteSplash::aliveTime)
    .staticField("buggedKillTime", &NoteSplash::buggedKillTime)
    .staticMethod("precacheConfig",
                  [](const std::string& skin) {
                      const SplashConfigRecord* config = NoteSplash::precacheConfig(skin);
                      return config ? config->toValue() : core::Value();
                  })
    .staticMethod("getSplashSkinPostfix", &NoteSplash::getSplashSkinPostfix)
    .field("rgbShader", &NoteSplash::rgbShader)
    .field("idleAnim", &NoteSplash::idleAnim)
    .property("_textureLoaded",
              [](NoteSplash& s) { return s._textureLoaded ? core::Value(*s._textureLoaded) : core::Value(); })
    .property("_configLoaded",
              [](NoteSplash& s) { return s._configLoaded ? core::Value(*s._configLoaded) : core::Value(); })
    .field("maxAnims", &NoteSplash::maxAnims)
    .method("setupNoteSplash",
            [](NoteSplash& s, double x, double y, const core::Value& direction, Note* note) {
                s.setupNoteSplash(x, y, direction.isNumber() ? direction.toInt() : 0, note);
            })
    .method("loadAnims",
            [](NoteSplash& s, const std::string& skin, const core::Value& animName) {
                const SplashConfigRecord* config = s.loadAnims(
                    skin, animName.isString() ? std::optional(animName.asString()) : std::nullopt);
                return config ? config->toValue() : core::Value();
            })
    .method("addAnimAndCheck", [](NoteSplash& s, const std::string& name, const std::string& prefix,
                                  const core::Value& rate, const core::Value& loop) {
        return s.addAnimAndCheck(name, prefix, rate.isNumber() ? rate.asFloat() : 24, loop.truthy());
    });

} // namespace objects
