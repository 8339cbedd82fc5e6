#!/usr/bin/env python3
"""Generates sound/movie/LanguageCodes.cpp, the ISO 639-2 table through which
the movie player compares the language tags of streams with the player's
language settings, from the iso-codes package's iso_639-2.json.

    tools/gen_language_codes.py [output folder] [iso_639-2.json]

The output folder defaults to the tree's sound/movie, the input to
/usr/share/iso-codes/json/iso_639-2.json (Debian's iso-codes). The generated
C++ is part of the repository; the build never runs this script, and
tools/check-generated.sh (run by `make test`) fails when the checked-in file
differs from what it writes.
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_INPUT = Path("/usr/share/iso-codes/json/iso_639-2.json")


def fail(message):
    sys.stderr.write("gen_language_codes: %s\n" % message)
    sys.exit(1)


def c_string(text):
    # Names are ASCII in iso-codes' English column; anything else is escaped
    # as UTF-8 bytes so the file stays plain ASCII.
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def main():
    out_folder = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "sound" / "movie"
    source = Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_INPUT
    if not source.is_file():
        fail("%s not found (the iso-codes package)" % source)
    rows = json.loads(source.read_text(encoding="utf-8")).get("639-2")
    if not isinstance(rows, list) or not rows:
        fail("%s holds no \"639-2\" list" % source)
    lines = []
    for row in rows:
        name = row.get("name")
        terminologic = row.get("alpha_3")
        if not name or not terminologic:
            fail("a row without name or alpha_3: %r" % row)
        bibliographic = row.get("bibliographic", terminologic)
        alpha2 = row.get("alpha_2", "")
        lines.append("    {%s, %s, %s, %s}," % (c_string(name), c_string(bibliographic), c_string(alpha2),
                                               c_string(terminologic)))
    text = "\n".join([
        "// The ISO 639-2 languages: English name, bibliographic code, ISO 639-1",
        "// code (empty when there is none) and terminologic code, in the order of",
        "// iso-codes. Written by tools/gen_language_codes.py; do not edit.",
        "",
        '#include "sound/movie/LanguageCodes.h"',
        "",
        "const TLanguageCodeRow kLanguageCodeRows[] = {",
    ] + lines + [
        "};",
        "",
        "const size_t kLanguageCodeRowCount = sizeof(kLanguageCodeRows) / sizeof(kLanguageCodeRows[0]);",
        "",
    ])
    out_folder.mkdir(parents=True, exist_ok=True)
    (out_folder / "LanguageCodes.cpp").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
