#pragma once

namespace openfl::display {
class Stage;
}

namespace openfl {

// The program-level helpers scripts know as "openfl.Lib".
class Lib {
public:
    // Milliseconds since the program started, from the platform clock (the test
    // clock in tests); never negative.
    static int getTimer();
    // The root of the display list.
    static display::Stage& current();
};

} // namespace openfl
