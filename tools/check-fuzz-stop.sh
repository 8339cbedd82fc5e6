#!/usr/bin/env bash
# Stops the fuzz targets that read their input from a file (the picture
# decoders and the font reader) by a signal at random moments of their
# first seconds and counts what they leave in the temporary folder, which
# should be nothing: tools/check-fuzz-stop.sh [tries] [signal] [seconds].
# Each try runs one target, round by round, with TMPDIR set to a folder of
# its own, sends the signal a random delay of 0 to [seconds] (3 by
# default) after the target has started and waits for the end. Needs `make fuzz` first. Exits 1 when a
# try left anything behind, did not end or found a fault (its input is kept
# in build/fuzz/stop-check/run-N).
set -euo pipefail
cd "$(dirname "$0")/.."
tries="${1:-20}"
signal="${2:-INT}"
window="${3:-3}"
out=build/fuzz
for target in png webp jpeg pcx gif font; do
  [ -x "$out/fuzz/fuzz_$target" ] || { echo "no $out/fuzz/fuzz_$target: run make fuzz" >&2; exit 2; }
done
# The seeds, written once, are copied for each try: a run adds to its corpus.
seeds="$out/stop-check/seeds"
if [ ! -d "$seeds/font" ]; then
  mkdir -p "$seeds"/{png,webp,jpeg,pcx,gif,font}
  "$out/fuzz/fuzz_picture_seeds" "$seeds/png" "$seeds/webp" "$seeds/jpeg" "$seeds/pcx" "$seeds/gif" >/dev/null 2>&1
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$seeds/font/"
fi
targets=(png webp jpeg pcx gif font)
left=0
failed=0
for ((i = 0; i < tries; ++i)); do
  target="${targets[$((i % ${#targets[@]}))]}"
  run="$out/stop-check/run-$i"
  rm -rf "$run"
  mkdir -p "$run/tmp"
  cp -r "$seeds/$target" "$run/corpus"
  delay=$(awk -v seed="$RANDOM$i" -v w="$window" 'BEGIN { srand(seed); printf "%.3f", rand() * w }')
  # A script's background job starts with SIGINT ignored; a Ctrl-C reaches a
  # program whose SIGINT is as it was at its start, the default.
  TMPDIR="$PWD/$run/tmp" ASAN_OPTIONS=detect_leaks=0 env --default-signal=INT,TERM "$out/fuzz/fuzz_$target" \
    -max_total_time=60 -max_len=16384 -artifact_prefix="$run/" "$run/corpus" >"$run/log" 2>&1 &
  pid=$!
  # Until env has started the target, the job's SIGINT is still ignored and
  # a signal sent then is lost: the delay counts from the target's start.
  binary=$(readlink -f "$out/fuzz/fuzz_$target")
  for ((start = 0; start < 500; ++start)); do
    [ "$(readlink /proc/$pid/exe 2>/dev/null)" = "$binary" ] && break
    sleep 0.01
  done
  sleep "$delay"
  kill -s "$signal" "$pid" 2>/dev/null || true
  status=0
  # A run that does not end within 20 s is a failure of its own.
  for ((wait = 0; wait < 200; ++wait)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -s KILL "$pid" 2>/dev/null || true
    status=hung
  fi
  wait "$pid" 2>/dev/null || true
  found=$(find "$run/tmp" -mindepth 1 | wc -l)
  # An input that crashed the target is kept in the run's folder.
  if compgen -G "$run/crash-*" >/dev/null || compgen -G "$run/oom-*" >/dev/null; then
    echo "try $i: fuzz_$target found a fault, kept in $run" >&2
    status=hung
  fi
  inputs=$(grep -c -E '^#[0-9]+' "$run/log" || true)
  printf 'try %2d  fuzz_%-5s  SIG%s after %5ss  %s  left in the temporary folder: %d\n' "$i" "$target" "$signal" \
    "$delay" "$([ "$status" = hung ] && echo 'DID NOT END' || echo "status lines $inputs")" "$found"
  if [ "$found" -ne 0 ]; then
    left=$((left + 1))
    find "$run/tmp" -mindepth 1 | sed 's/^/    /'
  fi
  [ "$status" = hung ] && failed=$((failed + 1))
  [ "$found" -eq 0 ] && [ "$status" != hung ] && rm -rf "$run"
done
echo "$tries tries: $left left something behind, $failed did not end or found a fault"
[ "$left" -eq 0 ] && [ "$failed" -eq 0 ]
