#pragma once

#include "platform/time/Clock.hpp"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace backend {

// The last line of defence: an error nothing caught (a top-level catch, std::terminate or a
// fatal signal) becomes a crash dump "crash/QuarvEngine_<date>.txt", the same text on the
// console and in a message box, rich presence is shut down and the process ends with code 1.
//
// The stack is the one recorded where the error was raised: core::Error records it when it is
// made (the capture hook installed here), std::terminate runs before anything is unwound, and a
// signal handler runs on the faulting frame.
class CrashHandler {
public:
    struct Frame {
        // Frames with a source position go into the dump; the others only to the console.
        bool hasPosition = false;
        std::string file;
        int line = 0;
        std::string text; // function or address, for frames without a position
    };

    // Where the dump goes, relative to the working folder.
    static std::string crashFolder;
    // Injected by tests: the time the dump is named after, the message box, the exit.
    static std::function<platform::LocalTime()> localTime;
    static std::function<void(const std::string& message, const std::string& title)> showAlert;
    static std::function<void(int code)> exitProcess;
    // Closing lines of every dump.
    static const char* const closingText;

    // Installs the terminate and fatal-signal handlers and the error stack capture. Idempotent.
    static void install();

    // The stack of the caller, innermost first, without this handler's own frames.
    static std::vector<Frame> captureStack();
    // Frames to text and back (core::Error keeps its stack as text).
    static std::string encodeStack(const std::vector<Frame>& frames);
    static std::vector<Frame> decodeStack(const std::string& text);

    // "2025-01-31_09'05'03"
    static std::string dateText(const platform::LocalTime& time);
    // The stack lines, an empty line, "Uncaught Error: " + error and the closing text (no final
    // newline). Frames without a position are left out.
    static std::string crashMessage(const std::vector<Frame>& stack, const std::string& errorText);

    // Reports and ends the process (exitProcess is called with 1; it returns only when a test
    // replaced it). Every step is guarded: a dump that cannot be written still prints, shows the
    // box and exits.
    static void onCrash(const std::string& errorText, const std::vector<Frame>& stack);
    // The same for the exception being handled (a top-level catch): its recorded stack when it
    // is a core::Error, the current one otherwise.
    static void onCrash(std::exception_ptr error);

    static void resetForTests();
};

} // namespace backend
