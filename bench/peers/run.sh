#!/usr/bin/env bash
# Runs the side-by-side benchmarks and prints one table each. Usage: run.sh <build folder>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
peers="$build/peers"

display() {
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$@"
}

# Lines are told by their first word: a LÖVE run also prints its "love-loop" line, which "^love"
# took for a frame time. Each figure is the median of several runs (PEER_RUNS, at least 5),
# alternating sides, with the spread beside it: one lucky or unlucky run (a LÖVE run once gave
# 1.7 ms where the others gave 9-10) moves neither the figure nor the ratio.
runs=${PEER_RUNS:-5}
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 5 ]; then runs=5; fi
# Reads "ms [more]" lines; prints "median min max [more of the median run]". An even count takes the
# mean of the middle two.
median() {
  sort -g -k1,1 | awk '
    { ms[NR] = $1; $1 = ""; rest[NR] = substr($0, 2) }
    END {
      if (NR == 0) { print "- - -"; exit }
      lo = int((NR + 1) / 2); hi = int(NR / 2) + 1
      printf "%.3f %s %s %s\n", (ms[lo] + ms[hi]) / 2, ms[1], ms[NR], rest[lo]
    }'
}
spread() { printf "%s-%s" "$1" "$2"; }

echo "== Sprites: ms per frame, 1280x720 window, Mesa software GL, 60 warm-up + 300 frames, median of $runs (min-max) =="
printf "%8s %10s %17s %10s %17s %8s %14s\n" N ours "ours spread" love "love spread" ratio "draw calls"
for n in 1000 5000 20000; do
  o=""; l=""
  for ((r = 1; r <= runs; r++)); do
    o+=$(display "$peers/peer_sprites" "$n" 2>/dev/null | awk '$1 == "ours" {print $3, $4}')$'\n'
    l+=$(PEER_N=$n display love "$here/love" 2>/dev/null | awk '$1 == "love" {print $3, $4}')$'\n'
  done
  read -r oms omin omax ocalls <<<"$(sed '/^$/d' <<<"$o" | median)"
  read -r lms lmin lmax lcalls <<<"$(sed '/^$/d' <<<"$l" | median)"
  ratio=$(awk -v a="$oms" -v b="$lms" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }')
  printf "%8s %10s %17s %10s %17s %8s %14s\n" "$n" "$oms" "$(spread "$omin" "$omax")" "$lms" \
    "$(spread "$lmin" "$lmax")" "$ratio" "${ocalls:--} / ${lcalls:--}"
done
echo "notes: both draw one textured quad per sprite from one atlas and present every frame;"
echo "       ours runs the framework's whole frame (state update, cameras, batching), LÖVE a custom love.run;"
echo "       the ratio is of the medians."
echo

echo "== Sprites, own share: CPU ms per frame without drawing, 5000 sprites, median of $runs (min-max) =="
printf "%24s %24s %24s\n" "ours null" "love loop" "love bare"
on=""; ll=""; lb=""
for ((r = 1; r <= runs; r++)); do
  on+=$("$peers/peer_sprites" --null 5000 2>/dev/null | awk '$1 == "ours-null" {print $3}')$'\n'
  ll+=$(PEER_N=5000 display love "$here/love" 2>/dev/null | awk '$1 == "love-loop" {print $3}')$'\n'
  lb+=$(PEER_NODRAW=1 PEER_N=5000 love "$here/love" 2>/dev/null | awk '$1 == "love-nodraw" {print $3}')$'\n'
done
cell() { read -r m lo hi _ <<<"$(sed '/^$/d' <<<"$1" | median)"; printf "%s (%s)" "$m" "$(spread "$lo" "$hi")"; }
printf "%24s %24s %24s\n" "$(cell "$on")" "$(cell "$ll")" "$(cell "$lb")"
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
