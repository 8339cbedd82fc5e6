#!/usr/bin/env bash
# The demo in a real window: a Release corplayer with its test mode plays
# tests/e2e/pacing.script in real time under Xvfb (SDL's X11 driver, GLX,
# its input through the X server) for 20 s: through the hall into the study
# and into the menu and back. It passes when the frames were paced to the
# display, 57 to 63 a second, and nothing was logged at error level.
#   tools/check-window-pacing.sh [build folder]    (default build/pacing)
# CORV_WERROR=ON (as .ci/run sets it) makes the build's warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/pacing}
launcher=()
if command -v ccache > /dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORV_TESTS=OFF -DCORV_TEST_MODE=ON \
  -DCORV_WERROR="${CORV_WERROR:-OFF}" "${launcher[@]}" > /dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target corplayer demo_game

sandbox=$(mktemp -d)
trap '[ -n "${KEEP_SANDBOX:-}" ] || rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/bin" "$sandbox/home" "$sandbox/run"
chmod 700 "$sandbox/run"
cp "$build/entry/corplayer" "$build/demo/game.ceb" "$sandbox/bin/"
results="$sandbox/results.txt"
status=0
(cd "$sandbox/bin" && env -i PATH="$PATH" HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/home/data" \
    XDG_CONFIG_HOME="$sandbox/home/config" XDG_CACHE_HOME="$sandbox/home/cache" XDG_RUNTIME_DIR="$sandbox/run" \
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy CORPLAYER_TEST_SCRIPT="$root/tests/e2e/pacing.script" \
    CORPLAYER_TEST_RESULTS="$results" \
    xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" timeout --preserve-status -s TERM -k 30 20 ./corplayer -w) || status=$?
log=$(find "$sandbox/home" -name messages.log | head -n 1)
fail() {
  echo "window pacing: FAILED - $*"
  [ -n "$log" ] && tail -n 30 "$log"
  exit 1
}
[ "$status" -eq 0 ] || fail "corplayer ended with status $status"
[ -f "$results" ] || fail "no results"
grep -q '^ended after frame' "$results" || fail "the test mode did not end its run"
if grep -q '^error ' "$results"; then fail "lines at error level: $(grep '^error ' "$results")"; fi
grep -q '^frame 680 value Game GameCurrentScene = Study$' "$results" || fail "the study was not reached"
grep -q '^frame 950 value Game GameCurrentScene = Menu$' "$results" || fail "the menu was not reached"
grep -q '^frame 1050 value Game GameCurrentScene = Study$' "$results" || fail "the menu did not go back"
line=$(grep 'since the frame pacing was chosen' "$log" | tail -n 1)
[ -n "$line" ] || fail "no frame count in the log"
frames=$(sed -E 's/.*Shown ([0-9]+) frames.*/\1/' <<< "$line")
ms=$(sed -E 's/.* in ([0-9]+) msec since.*/\1/' <<< "$line")
rate=$(awk -v f="$frames" -v m="$ms" 'BEGIN { printf "%.1f", f * 1000 / m }')
echo "window pacing: $frames frames in $ms ms, $rate a second ($(grep 'Frame pacing:' "$log" | tail -n 1 | sed 's/^[^ ]* //'))"
awk -v r="$rate" 'BEGIN { exit !(r >= 57 && r <= 63) }' || fail "$rate frames a second, not 57 to 63"
echo "window pacing: ok"
