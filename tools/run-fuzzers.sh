#!/usr/bin/env bash
# Builds the fuzz targets (clang, `make fuzz`), writes their seeds and runs
# the fuzzer of each reader, picture decoder, the Nemra lexer and the skin
# style sheet for a while:
# tools/run-fuzzers.sh [seconds per target].
# Crashing inputs land in build/fuzz/artifacts/; commit each as a regression
# test under tests/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
make fuzz
out=build/fuzz
mkdir -p "$out/corpus/cbin" "$out/corpus/xml" "$out/corpus/chunked" "$out/artifacts"
"$out/fuzz/fuzz_seeds" "$out/corpus/cbin" "$out/corpus/xml" "$out/corpus/chunked"
for picture in png webp jpeg pcx gif; do mkdir -p "$out/corpus/$picture"; done
"$out/fuzz/fuzz_picture_seeds" "$out/corpus/png" "$out/corpus/webp" "$out/corpus/jpeg" "$out/corpus/pcx" \
  "$out/corpus/gif"
mkdir -p "$out/corpus/shaderbinary"
printf 'CSBIN\nglsl;vs;22;position;2;4;POSITION;15;void main() {}\nhlsl4;ps;15;#c;0;4;#size;4;2;x\n' \
  >"$out/corpus/shaderbinary/seed.csbin"
mkdir -p "$out/corpus/nemra_lexer"
printf 'class A : B<int> {\n  int x = 0x1F; // c\n  string F(int n) { return "a${n|x2}b $x $$ ${f("q${n}")}" + @"v""w"; }\n}\n' \
  >"$out/corpus/nemra_lexer/class.nemra"
printf '#!x\n/* c */ r = /a[/]b\\//g; y = a[0] / b / c; z = 1.5e-3d >>= 0x1.8p3; w = L"${a{b}c}" ${x|y}}z}' \
  >"$out/corpus/nemra_lexer/mixed.nemra"
mkdir -p "$out/corpus/skin_css"
printf '* { color: #fff; }\nbutton, label:hover { padding: 2px 6px; background: #102030 url(x.png) no-repeat; }\n/*/ c */\nbutton { &:hover { color: #aabbccdd; } border: 1px solid #000; }\ncheckbox glyph:checked { ninerect: 4 6; background-image: linear-gradient(#000, #fff); }\nscript { keyword: #ff8000; }\nglobal { font-family: DINPro-Light; font-size: 12px; }\n' \
  >"$out/corpus/skin_css/skin.css"
status=0
for target in cbin xml chunked png webp jpeg pcx gif shaderbinary nemra_lexer skin_css; do
  echo "== fuzz_$target for ${seconds}s"
  "$out/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" >"$out/fuzz_$target.log" 2>&1 || status=1
  grep -E "^Done|ERROR|SUMMARY" "$out/fuzz_$target.log" || true
done
exit $status
