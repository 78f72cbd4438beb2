#include "ApplicationMain.hpp"

// --headless runs without a window or audio device; --frames N runs N frames and exits with 0;
// --screenshot FILE.png (with --frames, and a window) saves the window after those frames, and
// exits with 1 when it cannot. Bad switches give the usage and exit with 2.
int main(int argc, char** argv) {
    return ApplicationMain::main(argc, argv);
}
