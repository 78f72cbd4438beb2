#include <gtest/gtest.h>

#include "core/Error.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include <string>

using flxanimate::FlxAnimate;

namespace {

const std::string kSprites = R"({"sprites": [{"name": "red", "x": 0, "y": 0, "w": 16, "h": 16}]})";

std::string withMatrix(const std::string& matrix) {
    return R"({"timeline": {"layers": [{"keyframes": [{"elements": [{"sprite": "red", "matrix": [)" + matrix +
           R"(]}]}]}]}})";
}

core::Ref<flixel::graphics::FlxGraphic> sheet() {
    return flixel::graphics::FlxGraphic::fromRectangle(32, 32, 0xFFFFFFFF, true);
}

} // namespace

// Matrix entries that are numbers but place the picture beyond any size a sprite can have are
// refused as the loader refuses other content it cannot draw, and the player keeps what it had.
TEST(AtlasNumbers, AFrameTooLargeToDrawIsRefused) {
    const struct {
        const char* what;
        std::string animation;
    } cases[] = {
        {"scaled by 1e300", withMatrix("1e300, 0, 0, 1, 0, 0")},
        {"moved by -1e300 and back by 1e300", R"({"timeline": {"layers": [{"keyframes": [{"elements": [
            {"sprite": "red", "matrix": [1, 0, 0, 1, -1e300, 0]},
            {"sprite": "red", "matrix": [1, 0, 0, 1, 1e300, 0]}]}]}]}})"},
        {"tall by 1e300", withMatrix("1, 0, 0, 1e300, 0, 0")},
        // Each matrix alone is finite; nested, they multiply out past every double.
        {"nested past every number", R"({"timeline": {"layers": [{"keyframes": [{"elements": [
            {"symbol": "outer", "matrix": [1e200, 0, 0, 1e200, 0, 0]}]}]}]},
            "symbols": {"outer": {"layers": [{"keyframes": [{"elements": [
                {"sprite": "red", "matrix": [1e200, 0, 0, 1e200, 0, 0]}]}]}]}}})"},
    };
    FlxAnimate player;
    player.loadAtlasEx(sheet(), kSprites, withMatrix("2, 0, 0, 2, 0, 0"));
    ASSERT_EQ(player.frameWidth, 32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(player.loadAtlasEx(sheet(), kSprites, c.animation), core::Error);
        EXPECT_EQ(player.frameWidth, 32);
        EXPECT_EQ(player.frameHeight, 32);
    }
    // A large frame that a sprite can still have loads.
    player.loadAtlasEx(sheet(), kSprites, withMatrix("1000, 0, 0, 1, -5000, 0"));
    EXPECT_EQ(player.frameWidth, 16000);
    EXPECT_EQ(player.frameHeight, 16);
}
