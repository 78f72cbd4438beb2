/*
 * Checks the platform layer on backends that need no screen, sound card or real time: clock, frame
 * pacer, key and gamepad tables, null window and headless app. Time is a TestClock that moves when
 * a test advances it, and ScopedClock makes it the current clock. The scope is set up before the
 * window or app is created, since event timestamps and sound positions are expected to follow that
 * clock.
 */
#include <gtest/gtest.h>

#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/time/FramePacer.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

using namespace platform;

TEST(Clock, TestClockStepsAndGivesWallTime) {
    // The first argument is the running time, the second the UTC time, both in milliseconds. Three
    // days after the epoch, a Thursday, gives weekday 0, so weekdays count from Sunday.
    TestClock clock(0, 86400000LL * 3); // 1970-01-04, a Sunday
    ScopedClock scope(clock);
    EXPECT_EQ(&currentClock(), &clock);
    clock.advance(1500.5);
    EXPECT_DOUBLE_EQ(currentClock().nowMs(), 1500.5);
    // The fraction is dropped: 1500.5 becomes 1500, and the formatted time shows one full second.
    EXPECT_EQ(currentClock().nowMsInt(), 1500);
    EXPECT_EQ(clock.utcMs(), 86400000LL * 3 + 1500);
    LocalTime lt = clock.localTime();
    EXPECT_EQ(lt.weekday, 0);
    EXPECT_EQ(lt.format(), "1970-01-04 00:00:01");
    // The offset changes local time alone; the clock has not moved, so 00:00:01 becomes 01:30:01.
    clock.setUtcOffsetMinutes(90);
    EXPECT_EQ(clock.localTime().format(), "1970-01-04 01:30:01");
}

TEST(Clock, FramePacerNeverWaitsOnATestClock) {
    TestClock clock;
    FramePacer pacer(clock);
    // Rates are held between 60 and 240: 500 becomes 240 and 10 becomes 60. Zero is a value of its
    // own and must not be raised to 60.
    pacer.setFrameRate(500);
    EXPECT_EQ(pacer.frameRate(), 240);
    pacer.setFrameRate(10);
    EXPECT_EQ(pacer.frameRate(), 60);
    pacer.setFrameRate(0);
    EXPECT_EQ(pacer.frameRate(), 0);
    pacer.setFrameRate(144);
    // At 144 frames a second a real wait would be about 6.9 ms. A test clock stands still until
    // advanced, so waiting on it could not end by itself.
    EXPECT_DOUBLE_EQ(pacer.waitForNextFrame(), 0.0);
}

TEST(KeyCodes, ScancodesMapOntoTheFrameworkNumbering) {
    // Several scancodes may share a code, as both shift keys give 16, so a code cannot be turned
    // back into one particular key.
    struct {
        int scancode, code;
        const char* name;
    } cases[] = {
        {SDL_SCANCODE_A, 65, "A"},           {SDL_SCANCODE_Z, 90, "Z"},
        {SDL_SCANCODE_0, 48, "ZERO"},        {SDL_SCANCODE_LSHIFT, 16, "SHIFT"},
        {SDL_SCANCODE_RSHIFT, 16, "SHIFT"},  {SDL_SCANCODE_RCTRL, 17, "CONTROL"},
        {SDL_SCANCODE_LALT, 18, "ALT"},      {SDL_SCANCODE_RETURN, 13, "ENTER"},
        {SDL_SCANCODE_LEFT, 37, "LEFT"},     {SDL_SCANCODE_DOWN, 40, "DOWN"},
        {SDL_SCANCODE_F1, 112, "F1"},        {SDL_SCANCODE_F12, 123, "F12"},
        {SDL_SCANCODE_KP_0, 96, "NUMPADZERO"}, {SDL_SCANCODE_KP_DIVIDE, 111, "NUMPADSLASH"},
        {SDL_SCANCODE_SEMICOLON, 186, "SEMICOLON"}, {SDL_SCANCODE_EQUALS, 187, "PLUS"},
        {SDL_SCANCODE_GRAVE, 192, "GRAVEACCENT"}, {SDL_SCANCODE_APOSTROPHE, 222, "QUOTE"},
        {SDL_SCANCODE_PRINTSCREEN, 301, "PRINTSCREEN"}, {SDL_SCANCODE_APPLICATION, 302, "MENU"},
        {SDL_SCANCODE_SCROLLLOCK, 145, "SCROLL_LOCK"}, {SDL_SCANCODE_PAUSE, 19, "BREAK"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(keyCodeFromScancode(c.scancode), c.code) << c.name;
        EXPECT_EQ(keyName(c.code), c.name);
    }
    // Keys outside the table and negative scancodes give NONE instead of reading out of range.
    EXPECT_EQ(keyCodeFromScancode(SDL_SCANCODE_F13), Key::NONE);
    EXPECT_EQ(keyCodeFromScancode(-5), Key::NONE);
    // An unknown code or name yields an empty optional, while "ANY" is a known name with a
    // negative code. Callers therefore cannot take a negative value as "not found".
    EXPECT_FALSE(keyName(3).has_value());
    EXPECT_EQ(keyCodeFromName("ANY"), -2);
    EXPECT_FALSE(keyCodeFromName("a").has_value()); // exact upper-case names only
}

TEST(KeyCodes, GamepadIdsAndNames) {
    EXPECT_EQ(padButtonFromSdl(SDL_CONTROLLER_BUTTON_A), PadButton::A);
    EXPECT_EQ(padButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 14);
    EXPECT_EQ(padButtonFromName("LEFT_ANALOG_STICK"), 19);
    EXPECT_EQ(padButtonName(41), "RIGHT_STICK_DIGITAL_LEFT");
    // "NONE" is a name in the table and stands for -1.
    EXPECT_EQ(padButtonFromName("NONE"), -1);
}

TEST(NullWindow, InjectedEventsComeBackInOrderWithTimestamps) {
    TestClock clock(100);
    ScopedClock scope(clock);
    NullWindow w;
    w.injectKeyDown(Key::A);
    // Moves time between injections: the first event must keep 100 and the second get 105, so the
    // stamp is taken on injection and not on polling.
    clock.advance(5);
    w.injectKeyDown(Key::A, true);
    w.injectText("a");
    w.injectKeyUp(Key::A);
    int pad = w.connectGamepad("Virtual Pad");
    w.injectPadButton(pad, PadButton::START, true);
    w.resize(640, 360);
    std::vector<Event> events;
    w.pollEvents(events);
    // Connecting the pad and resizing queue events too, which makes seven with the four key and
    // text events and the pad button. The assertion guards the indexing below.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].timestampMs, 100.0);
    // Keys are injected by key code, but the event also carries the matching scancode.
    EXPECT_EQ(events[0].scancode, SDL_SCANCODE_A);
    EXPECT_FALSE(events[0].repeat);
    EXPECT_TRUE(events[1].repeat);
    EXPECT_EQ(events[1].timestampMs, 105.0);
    EXPECT_EQ(events[2].text, "a");
    EXPECT_EQ(events[3].type, EventType::KeyUp);
    EXPECT_EQ(events[4].type, EventType::GamepadAdded);
    EXPECT_EQ(events[4].padName, "Virtual Pad");
    EXPECT_EQ(events[5].padButton, PadButton::START);
    EXPECT_EQ(w.width(), 640);
    // Emptied by hand, so anything found after the second poll would have been left in the queue
    // by the first.
    events.clear();
    w.pollEvents(events);
    EXPECT_TRUE(events.empty());
}

TEST(App, HeadlessBackendHasEveryServiceAndNoDevice) {
    TestClock clock;
    ScopedClock scope(clock);
    // The switch is global and is read while the app is created. It is turned off before the first
    // assertion so that a failure cannot leave it on for later tests; the app itself stays
    // headless.
    setHeadless(true);
    auto app = App::create();
    setHeadless(false);
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->headless());
    EXPECT_EQ(App::current(), app.get());
    EXPECT_TRUE(app->renderer().isNull());
    EXPECT_FALSE(app->window().hasGL());
    EXPECT_EQ(app->window().width(), 1280);
    EXPECT_EQ(app->window().height(), 720);
    EXPECT_TRUE(app->audio().isNull());
    EXPECT_EQ(app->displayInfo().refreshRate(), 60);
    EXPECT_GT(app->memory().residentBytes(), 0u);

    app->clipboard().setText("copied");
    EXPECT_EQ(app->clipboard().text(), "copied");
    // The message comes first and the title second, which the check on the title pins down.
    app->alerts().alert("Something broke", "Error on lua script!");
    // A reference cast throws if the headless app holds another kind of alerts.
    auto& alerts = dynamic_cast<RecordingAlerts&>(app->alerts());
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].title, "Error on lua script!");
    EXPECT_TRUE(app->desktop().openURL("example.com"));
    // Opening the link goes through the app's own launcher, so it shows up there as one call.
    EXPECT_EQ(dynamic_cast<RecordingLauncher&>(app->launcher()).calls().size(), 1u);

    // sound follows the test clock
    auto src = app->mixer().createSource(SoundBuffer::fromPcm(44100, 1, std::vector<std::int16_t>(44100)));
    // The buffer lasts one second, so it is still playing at 300 ms. Nothing calls the mixer here;
    // advancing the clock is enough to move the sound.
    src->play();
    clock.advance(300);
    EXPECT_NEAR(src->positionMs(), 300.0, 1e-6);
}
