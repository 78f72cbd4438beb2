#pragma once

#include "core/Value.hpp"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace flixel::math {

// Seedable random numbers (FlxG.random). A Park-Miller "minimal standard"
// generator (multiplier 48271, modulus 2^31 - 1), so a seed gives the same
// sequence on every run and platform.
class FlxRandom : public core::Object {
  public:
    static constexpr std::int64_t MODULUS = 2147483647;
    static constexpr std::int64_t MULTIPLIER = 48271;

    // Without a seed the generator starts from the system's entropy.
    FlxRandom();
    explicit FlxRandom(std::int32_t seed);

    // The seed the sequence started from; setting it restarts the sequence.
    std::int32_t initialSeed() const noexcept { return initialSeed_; }
    void setInitialSeed(std::int32_t seed);
    // The generator's state now; setting it jumps to another point of a sequence.
    std::int32_t currentSeed() const noexcept { return static_cast<std::int32_t>(state_); }
    void setCurrentSeed(std::int32_t seed);
    // Picks a fresh seed from the system's entropy and returns it.
    std::int32_t resetInitialSeed();

    // Uniform in [min, max], both included; the bounds may come in either
    // order. Values listed in `excludes` are never returned (when every value
    // is excluded, min is returned rather than looping forever).
    std::int32_t int_(std::int32_t min = 0, std::int32_t max = 2147483647,
                      std::span<const std::int32_t> excludes = {});
    // Uniform in [min, max); `excludes` are skipped the same way.
    double float_(double min = 0, double max = 1, std::span<const double> excludes = {});
    // True with `chance` percent.
    bool bool_(double chance = 50);
    // 1 with `chance` percent, else -1.
    int sign(double chance = 50) { return bool_(chance) ? 1 : -1; }
    // A normally distributed number.
    double floatNormal(double mean = 0, double stdDev = 1);
    // An index weighted by `weights` (non-positive weights are never picked).
    int weightedPick(std::span<const double> weights);

    // A random element of [startIndex, endIndex] (endIndex -1: the last).
    template <class List>
    const typename List::value_type* getObject(const List& items, int startIndex = 0, int endIndex = -1) {
        if (items.empty()) return nullptr;
        const int last = static_cast<int>(items.size()) - 1;
        if (endIndex < 0 || endIndex > last) endIndex = last;
        if (startIndex < 0) startIndex = 0;
        if (startIndex > endIndex) startIndex = endIndex;
        return &items[static_cast<std::size_t>(int_(startIndex, endIndex))];
    }
    // Fisher-Yates, in place.
    template <class List> void shuffle(List& items) {
        const int last = static_cast<int>(items.size()) - 1;
        for (int i = 0; i < last; ++i) {
            const int j = int_(i, last);
            if (j != i) std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        }
    }

    // The next raw state, in [1, MODULUS - 1].
    std::int64_t generate();

  private:
    static std::int64_t rangeBound(std::int64_t seed);
    std::int32_t initialSeed_ = 1;
    std::int64_t state_ = 1;
};

} // namespace flixel::math
