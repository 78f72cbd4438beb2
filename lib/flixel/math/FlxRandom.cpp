/*
 * Produces repeatable random numbers from a single seed and exposes them to scripts. Every draw
 * goes through generate, which advances the one state shared by all the methods, so the order and
 * number of calls decide what comes next. The integer, float and normal draws scale that state to
 * a fraction of MODULUS; bool_ and weightedPick build on float_. The script binding fills in
 * defaults for arguments that are missing or null.
 */
#include "flixel/math/FlxRandom.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_set>

namespace flixel::math {

namespace {
std::int32_t entropySeed() {
    std::random_device device;
    // Clearing the top bit keeps the seed from being negative; rangeBound would turn every
    // negative seed into 1.
    return static_cast<std::int32_t>(device() & 0x7FFFFFFF);
}
} // namespace

FlxRandom::FlxRandom() {
    setInitialSeed(entropySeed());
}

FlxRandom::FlxRandom(std::int32_t seed) {
    setInitialSeed(seed);
}

// Zero has to be kept out because multiplying it gives zero again and the sequence would stand
// still. Seeds of -5, 0 and 1 all start the same sequence.
std::int64_t FlxRandom::rangeBound(std::int64_t seed) {
    return std::clamp<std::int64_t>(seed, 1, MODULUS - 1);
}

void FlxRandom::setInitialSeed(std::int32_t seed) {
    state_ = rangeBound(seed);
    // Stores the clamped seed, so reading it back may give a different number from the one passed
    // in.
    initialSeed_ = static_cast<std::int32_t>(state_);
}

// Moves the sequence only; the initial seed stays as recorded.
void FlxRandom::setCurrentSeed(std::int32_t seed) {
    state_ = rangeBound(seed);
}

// Picks a fresh seed and restarts from it, rather than replaying the old one.
std::int32_t FlxRandom::resetInitialSeed() {
    setInitialSeed(entropySeed());
    return initialSeed_;
}

std::int64_t FlxRandom::generate() {
    state_ = (state_ * MULTIPLIER) % MODULUS;
    return state_;
}

std::int32_t FlxRandom::int_(std::int32_t min, std::int32_t max, std::span<const std::int32_t> excludes) {
    // Returns without a draw, so the sequence does not advance, and without looking at the
    // excludes.
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    // 64 bits: the default range is wider than an int.
    const std::int64_t width = static_cast<std::int64_t>(max) - min + 1;
    auto draw = [&]() {
        // The state stays below MODULUS, so the fraction is meant to fall short of 1. For 1 to 6
        // the width is 6, and a fraction of 0.5 gives 1 + 3 = 4.
        const double unit = static_cast<double>(generate()) / static_cast<double>(MODULUS);
        std::int64_t v = static_cast<std::int64_t>(min) +
                         static_cast<std::int64_t>(std::floor(unit * static_cast<double>(width)));
        // Keeps a product that was rounded up to the full width from passing max.
        return static_cast<std::int32_t>(std::min<std::int64_t>(v, max));
    };
    if (excludes.empty()) return draw();

    auto excluded = [&](std::int32_t v) {
        return std::find(excludes.begin(), excludes.end(), v) != excludes.end();
    };
    // Collecting into a set drops duplicates and values outside the range, so its size is the true
    // number of blocked results. For 1 to 3 with excludes 1, 1 and 9 that is one.
    std::unordered_set<std::int32_t> inRange;
    for (std::int32_t e : excludes)
        if (e >= min && e <= max) inRange.insert(e);
    // With every value blocked the loop below would never end, so min is returned even though it
    // is excluded.
    if (static_cast<std::int64_t>(inRange.size()) >= width) return min;
    std::int32_t v;
    // Each rejected value uses up a draw, so excludes also change what later calls return.
    do
        v = draw();
    while (excluded(v));
    return v;
}

double FlxRandom::float_(double min, double max, std::span<const double> excludes) {
    auto draw = [&]() {
        // Drawn before the equality test, so a call with equal bounds and no excludes still
        // advances the sequence, unlike int_.
        const double unit = static_cast<double>(generate()) / static_cast<double>(MODULUS);
        if (min == max) return min;
        const double lo = std::min(min, max), hi = std::max(min, max);
        return lo + unit * (hi - lo);
    };
    if (excludes.empty()) return draw();
    if (min == max) return min;
    // A float range can't be exhausted by a finite list, but bound the retries anyway.
    double v = draw();
    // After 1000 retries the last value is returned, even if it is on the list.
    for (int tries = 0; tries < 1000 && std::find(excludes.begin(), excludes.end(), v) != excludes.end();
         ++tries)
        v = draw();
    return v;
}

// `chance` is a percentage. The draw is never negative, so a chance of 0 or less always gives
// false.
bool FlxRandom::bool_(double chance) {
    return float_(0, 100) < chance;
}

double FlxRandom::floatNormal(double mean, double stdDev) {
    // Box-Muller; generate() never returns 0, so the log is finite.
    const double u1 = static_cast<double>(generate()) / static_cast<double>(MODULUS);
    // Each call uses two draws, and separate statements fix which of them comes first.
    const double u2 = static_cast<double>(generate()) / static_cast<double>(MODULUS);
    return mean + stdDev * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
}

// Walks the weights, taking each one off the pick until the rest falls inside a weight. With 1, 0,
// 3 and a pick of 2.5, the first leaves 1.5, the zero is skipped, and 1.5 < 3 selects index 2.
int FlxRandom::weightedPick(std::span<const double> weights) {
    double total = 0;
    for (double w : weights)
        if (w > 0) total += w;
    // An empty list, or one without a positive weight, gives index 0 without a draw.
    if (total <= 0) return 0;
    double pick = float_(0, total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        if (pick < weights[i]) return static_cast<int>(i);
        pick -= weights[i];
    }
    // Reached when rounding in the subtractions leaves a remainder past the last weight.
    return static_cast<int>(weights.size()) - 1;
}

} // namespace flixel::math

using flixel::math::FlxRandom;

namespace {
// Anything but an array gives an empty list, so an omitted argument means no excludes.
std::vector<std::int32_t> intList(const core::Value& v) {
    std::vector<std::int32_t> out;
    if (v.isArray())
        for (const core::Value& item : v.asArray().items)
            out.push_back(item.toInt());
    return out;
}
std::vector<double> floatList(const core::Value& v) {
    std::vector<double> out;
    if (v.isArray())
        for (const core::Value& item : v.asArray().items)
            out.push_back(item.toFloat());
    return out;
}
const core::Value& arg(core::Args a, std::size_t i) {
    // Static because a reference to it is returned; it stands in for arguments that were not
    // passed, so omitted and null are handled alike.
    static const core::Value none;
    return i < a.size() ? a[i] : none;
}
} // namespace

REFLECT(FlxRandom, "flixel.math.FlxRandom")
    .ctorFn([](core::Args a) -> core::Value {
        // Without a numeric first argument the generator seeds itself from entropy.
        if (!a.empty() && a[0].isNumber()) return core::make<FlxRandom>(a[0].toInt());
        return core::make<FlxRandom>();
    })
    .property("initialSeed", &FlxRandom::initialSeed, &FlxRandom::setInitialSeed)
    .property("currentSeed", &FlxRandom::currentSeed, &FlxRandom::setCurrentSeed)
    .method("resetInitialSeed", &FlxRandom::resetInitialSeed)
    .method("int",
            [](FlxRandom& r, core::Args a) {
                const std::int32_t mn = arg(a, 0).isNull() ? 0 : arg(a, 0).toInt();
                const std::int32_t mx = arg(a, 1).isNull() ? 2147483647 : arg(a, 1).toInt();
                const auto ex = intList(arg(a, 2));
                return r.int_(mn, mx, ex);
            })
    .method("float",
            [](FlxRandom& r, core::Args a) {
                const double mn = arg(a, 0).isNull() ? 0.0 : arg(a, 0).toFloat();
                const double mx = arg(a, 1).isNull() ? 1.0 : arg(a, 1).toFloat();
                const auto ex = floatList(arg(a, 2));
                return r.float_(mn, mx, ex);
            })
    .method("bool", [](FlxRandom& r,
                       core::Args a) { return r.bool_(arg(a, 0).isNull() ? 50.0 : arg(a, 0).toFloat()); })
    .method("sign", [](FlxRandom& r,
                       core::Args a) { return r.sign(arg(a, 0).isNull() ? 50.0 : arg(a, 0).toFloat()); })
    .method("floatNormal",
            [](FlxRandom& r, core::Args a) {
                return r.floatNormal(arg(a, 0).isNull() ? 0.0 : arg(a, 0).toFloat(),
                                     arg(a, 1).isNull() ? 1.0 : arg(a, 1).toFloat());
            })
    .method("weightedPick", [](FlxRandom& r, const core::Value& w) { return r.weightedPick(floatList(w)); })
    .method("getObject",
            [](FlxRandom& r, core::Args a) -> core::Value {
                const core::Value& list = arg(a, 0);
                if (!list.isArray() || list.length() == 0) return {};
                const auto& items = list.asArray().items;
                const core::Value& weights = arg(a, 1);
                // Non-empty weights take priority, and the start and end arguments are then
                // ignored.
                if (weights.isArray() && weights.length() > 0) {
                    int i = r.weightedPick(floatList(weights));
                    // The weight list may be longer than the item list, so an index past the items
                    // gives null.
                    return i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)]
                                                              : core::Value();
                }
                const int start = arg(a, 2).isNull() ? 0 : arg(a, 2).toInt();
                const int end = arg(a, 3).isNull() ? -1 : arg(a, 3).toInt();
                const core::Value* picked = r.getObject(items, start, end);
                // The pick comes back as a pointer, where null means nothing was picked.
                return picked ? *picked : core::Value();
            })
    .method("shuffle", [](FlxRandom& r, const core::Value& list) {
        // The array's own items are passed on, not a copy, and the caller gets its list back; a
        // value that is not an array is returned untouched.
        if (list.isArray()) r.shuffle(list.asArray().items);
        return list;
    });
