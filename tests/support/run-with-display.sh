#!/usr/bin/env bash
# Runs a test binary with a display on the software GL driver: under a virtual
# X server when xvfb-run exists, else with whatever display is already there.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
fi
exec "$@"
