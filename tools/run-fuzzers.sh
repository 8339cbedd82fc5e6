#!/usr/bin/env bash
# Builds the fuzz targets (clang, `make fuzz`), writes their seeds and runs
# the fuzzer of each reader, picture decoder, the Nemra lexer and parser, the
# Nemra syntax-tree reader, the compile of Nemra scripts past the parser, the
# component, audio-bus settings and font readers, the skeleton readers and
# the skin style sheet for a while:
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
# Recipes of large XML texts (first byte 0x10; see fuzz/fuzz_xml.cpp): levels
# that open and close across the stretches' starts, at and past the limit, a
# comment over a start, the head scan while the text arrives.
printf '\x10\x00\x00\x4f\xc3\x05<f/>\n\xe6\x03\x03<b>\xe6\x03\x04</b>' >"$out/corpus/xml/grown-wide.bin"
printf '\x10\x01\x13\x4f\xc3\x05<f/>\n\xe7\x03\x03<b>\xe7\x03\x04</b>' >"$out/corpus/xml/grown-deep.bin"
printf '\x10\x03\x00\x00\x00\x04<!--\x87\x13\x03<c>\x00\x00\x03-->\x9f\x86\x05<f/>\n' \
  >"$out/corpus/xml/grown-comment.bin"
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
mkdir -p "$out/corpus/nemratree"
printf '\xff\x06\x00\x00\x00\x04\x03\x00\x00\x00\x04\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x46\x00\x00\x00\x00\x00\x01\x02\x07\x00\x00\x00\x08\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x6e\x00\x00\x00\x00\x00\x00\x00\x00\x00\x16\x05\x00\x00\x00\x06\x00\x00\x00\x02\x0e\x09\x00\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x78\x1b\x0b\x00\x00\x00\x0c\x00\x00\x00\x00\x00\x00\x00\x0b\x0f\x00\x00\x00\x10\x00\x00\x00\x03\x00\x00\x00\x00\x0f\x0d\x00\x00\x00\x0e\x00\x00\x00\x01\x00\x00\x00\x6e\x00\x00\x00\x00\x00\x1a\x21\x00\x00\x00\x22\x00\x00\x00\x22\x11\x00\x00\x00\x12\x00\x00\x00\x01\x00\x00\x00\x66\x0c\x00\x03\x00\x00\x00\x46\x6f\x6f\x00\x0f\x13\x00\x00\x00\x14\x00\x00\x00\x01\x00\x00\x00\x78\x00\x16\x25\x00\x00\x00\x26\x00\x00\x00\x01\x15\x23\x00\x00\x00\x24\x00\x00\x00\x10\x1b\x00\x00\x00\x1c\x00\x00\x00\x00\x15\x00\x00\x00\x16\x00\x00\x00\x0f\x17\x00\x00\x00\x18\x00\x00\x00\x01\x00\x00\x00\x66\x00\x2d\x19\x00\x00\x00\x1a\x00\x00\x00\x03\x00\x00\x00\x42\x61\x72\x01\x00\x00\x00\x00\x00\x02\x0b\x1f\x00\x00\x00\x20\x00\x00\x00\x01\x00\x00\x00\x00\x09\x1d\x00\x00\x00\x1e\x00\x00\x00\x00\x01\x00\x00\x00\x73\x00\x00\x00\x64' \
  >"$out/corpus/nemratree/function.tree"
printf '\x18\x17\x15\x64' >"$out/corpus/nemratree/version0.tree"
printf '\xff\x03\x00\x00\x00\x08\x01\x00\x00\x00S\x01\x00\x00\x00\x00\x00\x64\x64\x64\x64\x01\x04\x00\x00\x00Base\x00' \
  >"$out/corpus/nemratree/version3.tree"
# The module envelope: one written from the tree seed, and a header only.
mkdir -p "$out/corpus/nemramodule"
python3 -c 'import sys,zlib,struct; d=open(sys.argv[1],"rb").read(); sys.stdout.buffer.write(struct.pack("<I",len(d))+zlib.compress(d))' \
  "$out/corpus/nemratree/function.tree" >"$out/corpus/nemramodule/function.env"
printf '\x05\x00\x00\x00\x78\x9c\xfb\xcf\xc0\xc0\xc0\x00\x00\x03\x05\x01\x00' >"$out/corpus/nemramodule/header.env"
mkdir -p "$out/corpus/nemrasource"
cp "$out/corpus/nemra_parser/"*.nemra "$out/corpus/nemrasource/"
# Scripts past the parser start from the script cases of the tests (each
# also run from a static initialiser), the test corpora and two scripts of
# the library's faults: block-valued natives used as values, function
# literals handed to natives, struct arrays, texts of numbers.
mkdir -p "$out/corpus/nemrascript"
"$out/fuzz/fuzz_nemrascript_seeds" "$out/corpus/nemrascript"
for script in tests/nemra/analysis/corpus/*.nr tests/nemra/check/corpus/*.nr tests/nemra/treecreator/corpus/*.nr; do
  cp "$script" "$out/corpus/nemrascript/$(basename "$(dirname "$(dirname "$script")")")-$(basename "$script")"
done
cat >"$out/corpus/nemrascript/natives.nr" <<'NEMRA'
class Probe {
  static string Show(vec2 v) { return v.ToString(); }
  static {
    string t = "  a b  ".Trimmed; string u = "[" + " x ".Trimmed + "]" + "${" y ".Trimmed}";
    vec2 v = new vec2(3.0, 4.0); vec2 n = v.Normalized; string s = Show(v.Normalized) + (v.Normalized + v).ToString();
    Regex r = new Regex("[a-z]", ""); string m = r.Map("a1bc", (Regex x) => "<" + x.GroupText(0) + ">");
    string d = "${Json.Deserialize("{}") == null} ${Json.Deserialize("{}") == null}";
    DateTime when = new DateTime(2024, 2, 30); int day = (new DateTime(2024, 1, 1)).Day;
    mat4 a = mat4.Scale(2.0, 2.0, 2.0); mat4 b = new mat4(); b = a; b2AABB box = new b2AABB(new vec2(), new vec2(1.0, 1.0));
  }
}
NEMRA
cat >"$out/corpus/nemrascript/values.nr" <<'NEMRA'
struct Point { int x; int y; }
enum Level { Low, Mid, High }
class Probe {
  static {
    string f = "${2.5} ${(123456789.0).ToString()} ${default(float)}";
    Point[] ps = [new Point(3, 4)]; Point first = ps[0]; first.x = 30; int x = ps[0].x;
    int mid = Level["Mid"]; int none = Level["None"];
    int sum = 0; for i in false ? 1 : 2 ... 4 { sum += i; }
    int[] a = [0, 1, 2, 3, 4]; int[] tail = a[2...]; int[] last = a[-2...-1]; string text = "01234"[2...];
    long l = 5000000000L; float g = l.ToString().Len; double q = Math.Pow(2.0d, 10.0d) % 3.0d;
    b2World w = b2World.Instance; vec2 gravity = w.Gravity;
  }
}
NEMRA
# Components: the first byte picks the kind (0 transform, 1 body, 2 box,
# 3 circle, 4 edge chain; +5 the fixture's text is the body's too).
mkdir -p "$out/corpus/components"
printf "\x00{'pos':{'x':10,'y':-4},'rot':0.25,'sc':2}" >"$out/corpus/components/transform"
printf "\x01{'fr':true,'ld':0.5,'ad':0.5,'gs':1}" >"$out/corpus/components/body"
printf "\x02{'b':{'x':-20,'y':-20,'w':40,'h':40},'d':1,'fr':0.6,'r':0.1}" >"$out/corpus/components/box"
printf "\x03{'rd':12,'p':{'x':5,'y':0},'d':2,'s':true}" >"$out/corpus/components/circle"
printf "\x04{'p':[0,0,100,0,100,100],'fr':0.8}" >"$out/corpus/components/edges"
# Bus settings: the first byte is the bus type.
mkdir -p "$out/corpus/bussettings"
printf "\x00[{'type':'mix','volume':0.5,'pan':-0.25,'loops':2,'looping':true}]" >"$out/corpus/bussettings/mix"
printf "\x02[{'type':'random','random':1,'ctype':2,'pitchr':0.5,'volr':0.2,'dontrp':1}]" \
  >"$out/corpus/bussettings/random"
printf "\x03[{'type':'sound','src':'a.wav','volume':1,'automation':[{'sx':0,'t':1,'c':[0,1],'cv':[0,1]}]}]" \
  >"$out/corpus/bussettings/sound"
printf "\x04[{'type':'sync','tracks':[{'p':0,'l':2,'i':0}],'markers':[{'bar':1,'beat':2}]}]" \
  >"$out/corpus/bussettings/sync"
printf "\x01[{'type':'mixer','volume':0.8}]" >"$out/corpus/bussettings/mixer"
printf "\x07[{'type':'effect','effect':1,'settings':{'1':0.5}}]" >"$out/corpus/bussettings/effect"
mkdir -p "$out/corpus/font"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$out/corpus/font/"
# A skeleton of every part the reader knows, with its atlas after a 0x01.
mkdir -p "$out/corpus/spine"
printf '%s\x01%s' \
  '{"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"},{"name":"a","parent":"root","length":10,"transform":"noScale"},{"name":"b","parent":"a","x":10,"length":10},{"name":"t","parent":"root","x":15,"y":5}],"slots":[{"name":"r","bone":"a","attachment":"box","dark":"102030"},{"name":"m","bone":"b","attachment":"mesh"},{"name":"p","bone":"root","attachment":"path"}],"ik":[{"name":"k","bones":["a","b"],"target":"t","softness":2,"stretch":true}],"transform":[{"name":"f","bones":["t"],"target":"root","local":true,"rotateMix":0.5}],"path":[{"name":"w","bones":["b"],"target":"p","rotateMode":"chainScale"}],"skins":[{"name":"default","attachments":{"r":{"box":{"width":8,"height":8}},"m":{"mesh":{"type":"mesh","path":"box","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[1,1,0,0,1,2,0,5,0,0.5,1,5,5,0.5,1,2,0,9,1],"hull":3},"linked":{"type":"linkedmesh","parent":"mesh","path":"box"}},"p":{"path":{"type":"path","vertexCount":6,"vertices":[0,0,1,1,2,2,3,3,4,4,5,5],"lengths":[5,9]}}}}],"events":{"e":{"int":1}},"animations":{"go":{"bones":{"a":{"rotate":[{"time":0,"curve":0.25,"c3":0.75},{"time":1,"angle":90}],"scale":[{"time":0.5,"x":2,"curve":"stepped"},{"time":1}]}},"slots":{"r":{"color":[{"time":0,"color":"ff0000ff"},{"time":1,"color":"00ff0080"}],"twoColor":[{"time":0,"light":"ffffffff","dark":"000000"}],"attachment":[{"time":0.5,"name":null}]}},"deform":{"default":{"m":{"mesh":[{"time":0,"offset":1,"vertices":[3,4]},{"time":1}]}}},"ik":{"k":[{"time":0,"mix":0.5,"bendPositive":false}]},"transform":{"f":[{"time":0,"shearMix":0}]},"path":{"w":{"position":[{"time":0,"position":0.5}],"mix":[{"time":1}]}},"drawOrder":[{"time":0.5,"offsets":[{"slot":"r","offset":2}]}],"events":[{"time":0.2,"name":"e"}]}}}' \
  '
page.png
size: 16,16
format: RGBA8888
filter: Linear,Linear
repeat: none
box
  rotate: true
  xy: 0, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
' >"$out/corpus/spine/skeleton.json"
# Bones far out, each showing one region: one at x = 1e19, beyond the int
# range, and two at x = -2e9 and 2e9, whose bounds are wider than it.
box_atlas=$'\npage.png\nsize: 64,64\nbox\n  xy: 0, 0\n  size: 40, 20\n'
box='{"box":{"width":40,"height":20}}'
printf '%s\x01%s' '{"bones":[{"name":"root","x":1e19}],"slots":[{"name":"s","bone":"root","attachment":"box"}],"skins":[{"name":"default","attachments":{"s":'"$box"'}}],"animations":{"idle":{}}}' \
  "$box_atlas" >"$out/corpus/spine/far-bone.json"
printf '%s\x01%s' '{"bones":[{"name":"root"},{"name":"l","parent":"root","x":-2e9},{"name":"r","parent":"root","x":2e9}],"slots":[{"name":"s","bone":"l","attachment":"box"},{"name":"t","bone":"r","attachment":"box"}],"skins":[{"name":"default","attachments":{"s":'"$box"',"t":'"$box"'}}],"animations":{"idle":{}}}' \
  "$box_atlas" >"$out/corpus/spine/wide-bones.json"
mkdir -p "$out/corpus/skin_css"
printf '* { color: #fff; }\nbutton, label:hover { padding: 2px 6px; background: #102030 url(x.png) no-repeat; }\n/*/ c */\nbutton { &:hover { color: #aabbccdd; } border: 1px solid #000; }\ncheckbox glyph:checked { ninerect: 4 6; background-image: linear-gradient(#000, #fff); }\nscript { keyword: #ff8000; }\nglobal { font-family: DINPro-Light; font-size: 12px; }\n' \
  >"$out/corpus/skin_css/skin.css"
# Known reports inside the dependencies (fuzz/ubsan.supp).
export UBSAN_OPTIONS="suppressions=$PWD/fuzz/ubsan.supp"
status=0
for target in cbin xml chunked png webp jpeg pcx gif shaderbinary nemra_lexer nemra_parser nemratree components bussettings font spine nemramodule nemrasource nemrascript skin_css; do
  echo "== fuzz_$target for ${seconds}s"
  # Font files are large: DejaVu Sans is about 740 KB.
  max_len=16384
  extra=()
  if [ "$target" = font ]; then max_len=1048576; fi
  # A script may loop for ever, as a game's may: such an input is no fault
  # of the compiler, so the script fuzzer runs in a child process that a
  # timeout ends and goes on after it. Its game registry lives across the
  # inputs (the registration is costly), and the objects' pointers sit in
  # packed field storage where the leak checker does not see them.
  leaks=1
  if [ "$target" = nemrascript ]; then extra=(-fork=1 -ignore_timeouts=1 -timeout=10 -detect_leaks=0); leaks=0; fi
  ASAN_OPTIONS="detect_leaks=$leaks" "$out/fuzz/fuzz_$target" "${extra[@]}" -max_total_time="$seconds" \
    -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" >"$out/fuzz_$target.log" 2>&1 || status=1
  grep -E "^Done|ERROR|SUMMARY" "$out/fuzz_$target.log" || true
done
exit $status
