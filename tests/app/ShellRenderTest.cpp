/*
 * Runs the game binary as a child process and judges it by its exit status, its output and the
 * picture it saves, then checks the screen fade in process through a test display. The two process
 * tests build one shell command, give the game a temporary data folder, wait for it to end and
 * only then read the files it left there. They skip when the binary has not been built. The fade
 * test keeps one display open and advances it in timed steps, so each check depends on the time
 * already run.
 */
#include "backend/ShellFixture.hpp"

#include "backend/MusicBeatState.hpp"

#include "flixel/FlxSprite.hpp"

#include "platform/graphics/Image.hpp"

#include "support/Display.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

namespace {

using test::Rgb;

Rgb at(const platform::Image& image, int x, int y) {
    // Pixels are four bytes each in rows without padding. In an image 1280 wide, x 10 and y 3
    // start at byte (3 * 1280 + 10) * 4 = 15400. The cast widens y before the multiplication.
    const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}
bool isBlack(Rgb c) { return c.r < 16 && c.g < 16 && c.b < 16; }

TEST(ShellRender, TheGameOpensItsWindowOnTheWarningWithTheOverlay) {
    const std::string exe = std::string(ZELQ_BINARY_DIR) + "/ZELQBrimvale";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "the game is not built";
    test::TempDir dir;
    const std::string shot = dir.file("shot.png");
    // The paths are in single quotes so that spaces don't split them. Both output streams go to a
    // file in the temporary folder.
    const std::string command = "cd '" + std::string(ZELQ_SOURCE_DIR) + "' && XDG_DATA_HOME='" + dir.path() +
                                "' '" + exe + "' --frames 90 --screenshot '" + shot + "' > '" + dir.file("out.txt") +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << command;
    std::string error;
    platform::Image image = platform::Image::load(shot, &error);
    ASSERT_EQ(image.width, 1280) << error;
    ASSERT_EQ(image.height, 720);

    // Some light text in the overlay's corner, and, since the save is fresh, the flashing-lights
    // warning's lines across the middle with black below them.
    auto lightIn = [&image](int x0, int y0, int x1, int y1) {
        // The right and bottom bounds are exclusive. All three channels must pass 160, so strongly
        // coloured pixels don't count as light text.
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb c = at(image, x, y);
                if (c.r > 160 && c.g > 160 && c.b > 160) ++count;
            }
        return count;
    };
    // The counter turns red when the frame rate falls under half the target (a busy machine).
    int counter = 0;
    // Only the red channel is tested here, so the counter's text is counted whether it is white or
    // red.
    for (int y = 3; y < 40; ++y)
        for (int x = 10; x < 160; ++x)
            counter += at(image, x, y).r > 160;
    EXPECT_GT(counter, 30);
    EXPECT_GT(lightIn(240, 330, 1270, 390), 1500);
    EXPECT_GT(lightIn(500, 190, 780, 230), 300);
    EXPECT_EQ(lightIn(0, 600, 1280, 720), 0);
}

TEST(ShellRender, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const std::string exe = std::string(ZELQ_BINARY_DIR) + "/ZELQBrimvale";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "the game is not built";
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("folder"));
    // Two ways for the write to fail: the parent folder does not exist, or the path names a
    // folder.
    for (const std::string& shot : {dir.file("missing/shot.png"), dir.file("folder")}) {
        const std::string out = dir.file("out.txt");
        const std::string command = "cd '" + std::string(ZELQ_SOURCE_DIR) + "' && XDG_DATA_HOME='" +
                                    dir.path() + "' '" + exe + "' --frames 2 --screenshot '" + shot +
                                    "' > '" + out + "' 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so a normal exit has to be
        // established before WEXITSTATUS means anything.
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 1) << command;
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("could not write the screenshot " + shot), std::string::npos) << text;
    }
}

// A state that covers the whole 1280x720 screen with one ARGB colour, so a single pixel tells
// which state is showing and how far the fade has come.
struct Filled : backend::MusicBeatState {
    explicit Filled(std::uint32_t color) : color(color) {}
    std::uint32_t color;
    void create() override {
        auto fill = core::make<flixel::FlxSprite>();
        fill->makeGraphic(1280, 720, flixel::util::FlxColor(color));
        add(fill);
        backend::MusicBeatState::create();
    }
};

TEST(ShellRender, TheFadeCoversTheOldScreenAndUncoversTheNewOne) {
    test::Display display;
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<Filled>(0xFFFF0000u)); }))
        GTEST_SKIP() << display.error();
    display.run(1.0);
    EXPECT_EQ(display.pixel(640, 5).r, 255);
    EXPECT_EQ(display.pixel(640, 700).r, 255);

    backend::MusicBeatState::switchState(core::make<Filled>(0xFF00FF00u));
    display.run(0.3); // the black comes down from the top
    EXPECT_TRUE(isBlack(display.pixel(640, 5)));
    EXPECT_GT(display.pixel(640, 700).r, 200); // only the clear end of the edge is there yet

    // This ends 1.1 s after the switch was asked for, about 0.5 s into the uncovering: the top is
    // already green while the bottom is still dark.
    display.run(0.8); // switched after 0.6 s; the new screen is being uncovered from the top
    EXPECT_GT(display.pixel(640, 5).g, 200);
    EXPECT_LT(display.pixel(640, 700).g, 100);

    display.run(1.0);
    EXPECT_GT(display.pixel(640, 700).g, 200);
    // Red at exactly zero shows that nothing of the old state is left under the new one.
    EXPECT_EQ(display.pixel(640, 700).r, 0);
}

} // namespace
