#!/usr/bin/env bash
# Builds the fuzz targets (clang, `make fuzz`), writes their seeds and runs
# the fuzzer of each reader, picture decoder and the Nemra lexer and parser
# for a while:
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
# The parser starts from the lexer's scripts and a snippet of statements.
mkdir -p "$out/corpus/nemra_parser"
cp "$out/corpus/nemra_lexer/"*.nemra "$out/corpus/nemra_parser/"
printf 'enum E { A, B = 2 }\nsealed class C<T> : B<T> {\n  int P { get; set; } = 1;\n  C(int a) : B(a) { }\n  void F(ref int x) {\n    for (int i = 0; i < x; i++) { if i %% 2 == 0 { continue; } }\n    switch x { case 1, E.A: y(); default: z(); }\n    var f = [weak self] (int a) => a ? b : c ?? d ... e;\n    a.b(c)[d]?.e = new T(1) { v = [k: 1] };\n  }\n}\n' \
  >"$out/corpus/nemra_parser/classes.nemra"
printf 'x = 1 + 2 * 3;\nyield return a.F<int>(b...);\nwhile n > 0 { n -= 1; }\ndo { } while a;\nfor item in list { }\n' \
  >"$out/corpus/nemra_parser/snippet.nemra"
status=0
for target in cbin xml chunked png webp jpeg pcx gif shaderbinary nemra_lexer nemra_parser; do
  echo "== fuzz_$target for ${seconds}s"
  "$out/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" >"$out/fuzz_$target.log" 2>&1 || status=1
  grep -E "^Done|ERROR|SUMMARY" "$out/fuzz_$target.log" || true
done
exit $status
