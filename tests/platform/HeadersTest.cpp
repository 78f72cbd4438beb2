// Every public header compiles on its own and together.
#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/audio/null/NullAudioDevice.hpp"
#include "platform/audio/sdl/SDLAudioDevice.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/gl/GLRenderer.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/system/Thread.hpp"
#include "platform/time/FramePacer.hpp"
#include "platform/time/RealClock.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/null/NullWindow.hpp"
#include "platform/window/sdl/SDLWindow.hpp"

#include <gtest/gtest.h>

// Goes from code to name and back. Two codes sharing a name would fail here, because a name can
// lead back to just one of them.
TEST(KeyCodes, NamesAndCodesRoundTrip) {
    for (int code : platform::allKeyCodes()) {
        auto name = platform::keyName(code);
        ASSERT_TRUE(name.has_value()) << code;
        EXPECT_EQ(platform::keyCodeFromName(*name), code);
    }
    // Fixes the table at 99 codes, so adding or removing a key means changing this number too.
    EXPECT_EQ(platform::allKeyCodes().size(), 101u - 2u);
}
