#!/usr/bin/env bash
# Regenerates every generated file of the tree into a temporary folder and
# fails on any difference from the checked-in copy, so the generators' inputs
# in tools/ stay the truth. Run by `make test` (a CTest test) and by hand.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

status=0
# compare <generated folder> <checked-in folder> <file>...
compare() {
  local generated="$1" checked="$2"
  shift 2
  for f in "$@"; do
    if ! diff -u "$checked/$f" "$generated/$f"; then
      echo "check-generated: ${checked#"$root"/}/$f differs from what its generator writes" >&2
      status=1
    fi
  done
}

mkdir "$out/schema"
python3 "$root/tools/gen_schema.py" "$out/schema"
compare "$out/schema" "$root/data/schema" NameDictionary.cpp SchemaTables.cpp SchemaIds.h SchemaValues.h

mkdir "$out/movie"
python3 "$root/tools/gen_language_codes.py" "$out/movie"
compare "$out/movie" "$root/sound/movie" LanguageCodes.cpp

mkdir "$out/utf8"
python3 "$root/tools/gen_unicode_tables.py" "$out/utf8"
compare "$out/utf8" "$root/lua/host" Utf8PropertyTables.cpp

if [ "$status" -ne 0 ]; then
  echo "check-generated: edit the generator's input (tools/schema.txt, or iso-codes for the language codes," \
    "unicode-data for the utf8 tables) and rerun its generator (tools/gen_schema.py, tools/gen_language_codes.py," \
    "tools/gen_unicode_tables.py)" >&2
  exit 1
fi
echo "check-generated: data/schema/ matches tools/schema.txt, sound/movie/LanguageCodes.cpp iso-codes," \
  "lua/host/Utf8PropertyTables.cpp unicode-data"
