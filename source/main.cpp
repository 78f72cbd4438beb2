#include "ApplicationMain.hpp"

// --headless runs without a window or audio device; --frames N runs N frames and exits with 0;
// --screenshot FILE.png saves the window after those frames.
int main(int argc, char** argv) { return ApplicationMain::main(argc, argv); }
