#!/usr/bin/env bash
# Runs the side-by-side benchmarks and prints one table each. Usage: run.sh <build folder>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
peers="$build/peers"

display() {
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$@"
}

echo "== Sprites: ms per frame, 1280x720 window, Mesa software GL, 60 warm-up + 300 frames, best of 3 =="
printf "%8s %12s %12s %8s %14s\n" N ours love ratio "draw calls"
# Best of three runs each, alternating, so a busy moment of the machine hurts neither side alone.
best() { sort -n -k1,1 | head -1; }
for n in 1000 5000 20000; do
  o=$(for r in 1 2 3; do display "$peers/peer_sprites" "$n" 2>/dev/null | awk '/^ours/ {print $3, $4}'; done | best)
  l=$(for r in 1 2 3; do PEER_N=$n display love "$here/love" 2>/dev/null | awk '/^love/ {print $3, $4}'; done | best)
  read -r oms ocalls <<<"$o"
  read -r lms lcalls <<<"$l"
  ratio=$(awk -v a="$oms" -v b="$lms" 'BEGIN { printf "%.2f", a / b }')
  printf "%8s %12s %12s %8s %14s\n" "$n" "$oms" "$lms" "$ratio" "$ocalls / $lcalls"
done
echo "notes: both draw one textured quad per sprite from one atlas and present every frame;"
echo "       ours runs the framework's whole frame (state update, cameras, batching), LÖVE a custom love.run."
echo

echo "== Sprites, own share: CPU ms per frame without drawing, 5000 sprites, best of 3 =="
printf "%12s %12s %12s\n" "ours null" "love loop" "love bare"
on=$(for r in 1 2 3; do "$peers/peer_sprites" --null 5000 2>/dev/null | awk '/^ours-null/ {print $3}'; done | best)
ll=$(for r in 1 2 3; do PEER_N=5000 display love "$here/love" 2>/dev/null | awk '/^love-loop/ {print $3}'; done | best)
lb=$(for r in 1 2 3; do PEER_NODRAW=1 PEER_N=5000 love "$here/love" 2>/dev/null | awk '/^love-nodraw/ {print $3}'; done | best)
printf "%12s %12s %12s\n" "$on" "$ll" "$lb"
echo "notes: ours null is the whole frame on the null renderer (update, culling, quads, batching; no GL);"
echo "       love loop is LÖVE's per-sprite loop with its draw calls, before the present (wall time, GL window);"
echo "       love bare is the same Lua loop without the draw calls or a window."
echo

echo "== Mixing: 16 voices of one 44.1 kHz stereo Ogg, pitch 0.5-2.0, 10 s of output (multiple of real time, best of 3) =="
m=$("$peers/peer_mix")
ours=$(awk '/^mix ours/ {print $3}' <<<"$m")
oal=$(awk '/^mix openal/ {print $3}' <<<"$m")
printf "%12s %12s %8s\n" ours "OpenAL Soft" ratio
printf "%12s %12s %8s\n" "$ours" "$oal" "$(awk -v a="$ours" -v b="$oal" 'BEGIN { printf "%.2f", a / b }')"
echo "notes: OpenAL Soft renders through its loopback device (alcRenderSamplesSOFT) with its default resampler."
echo

echo "== Script calls: add(a, b) called 1,000,000 times from a Lua loop (ns per call, best of 3) =="
c=$("$peers/peer_luacall")
ours=$(awk '/^luacall ours/ {print $3}' <<<"$c")
bare=$(awk '/^luacall bare/ {print $3}' <<<"$c")
printf "%12s %12s %8s\n" ours "bare C" ratio
printf "%12s %12s %8s\n" "$ours" "$bare" "$(awk -v a="$ours" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')"
echo "notes: ours goes through Lua_helper.add_callback and the game's dispatcher (name lookup, argument"
echo "       conversion to host values, result push); bare is lua_pushcfunction in the same LuaJIT."
