#!/usr/bin/env bash
# Prints the engine's OpenAL layer against OpenAL Soft on the mixer
# benchmarks: for each case the CPU time per 256-frame block of its fastest
# run over all the given result files, and the ratio (below 1.0: the engine's
# layer is faster). The files are Google Benchmark CSV output.
# Usage: tools/bench-ratio.sh ENGINE.csv... -- OPENAL_SOFT.csv...
set -euo pipefail
ours=()
base=()
side=ours
for f in "$@"; do
  if [ "$f" = "--" ]; then side=base; continue; fi
  [ -s "$f" ] || continue
  if [ $side = ours ]; then ours+=("$f"); else base+=("$f"); fi
done
if [ ${#ours[@]} -eq 0 ] || [ ${#base[@]} -eq 0 ]; then
  echo "bench-ratio: no results of the mixer benchmarks (filtered out?)"
  exit 0
fi
awk -F, -v engineFiles=${#ours[@]} '
  FNR == 1 { file++ }
  /^"BM_Mix\/.*_min"/ {
    name = $1
    gsub(/"/, "", name)
    sub(/\/repeats:[0-9]+_min$/, "", name)
    sub(/^BM_Mix\//, "", name)
    t = $4 + 0
    if (file <= engineFiles) {
      if (!(name in ours) || t < ours[name]) ours[name] = t
    } else {
      if (!(name in base) || t < base[name]) base[name] = t
    }
    if (!(name in seen)) { seen[name] = 1; order[++n] = name }
  }
  END {
    print "== OpenAL layer vs OpenAL Soft 1.19: CPU ns per 256-frame block, fastest run"
    printf "%-24s %12s %12s %7s\n", "case", "engine", "OpenAL Soft", "ratio"
    for (i = 1; i <= n; i++) {
      k = order[i]
      if ((k in ours) && (k in base) && base[k] > 0) {
        printf "%-24s %12.0f %12.0f %6.2fx\n", k, ours[k], base[k], ours[k] / base[k]
      }
    }
  }' "${ours[@]}" "${base[@]}"
