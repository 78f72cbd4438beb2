/*
 * Checks that a LogCapture collects log lines with their levels while it lives, and that a nested
 * one takes over until it is destroyed.
 */
#include "Trace.hpp"

#include <gtest/gtest.h>

TEST(Trace, CaptureRecordsLinesWithLevelsAndSourcePosition) {
    core::LogCapture capture;
    core::trace("hello");
    // Must stay directly below the trace call, since the expected text is built from that call's
    // line number.
    int line = __LINE__ - 1;
    core::println("plain line");
    core::logWarn("careful");
    core::logError("broken");
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "TraceTest.cpp:" + std::to_string(line) + ": hello");
    // Unlike trace, println adds no source position.
    EXPECT_EQ(lines[1].text, "plain line");
    EXPECT_EQ(capture.texts(core::LogLevel::Warn), std::vector<std::string>{"careful"});
    EXPECT_EQ(capture.texts(core::LogLevel::Error), std::vector<std::string>{"broken"});
    {
        core::LogCapture inner;
        core::println("inner only");
        EXPECT_TRUE(inner.contains("inner"));
    }
    core::println("outer again");
    EXPECT_FALSE(capture.contains("inner only"));
    EXPECT_TRUE(capture.contains("outer again"));
}
