#!/usr/bin/env python3
"""Generates lua/host/Utf8PropertyTables.cpp, the Unicode data of our "utf8"
library that libutf8proc does not carry: East Asian widths, the binary
properties its pattern classes and widths test, and simple case folding.
Read from Debian's unicode-data:

  EastAsianWidth.txt         W and F (wide), A (ambiguous)
  DerivedCoreProperties.txt  Alphabetic, Lowercase, Uppercase,
                             Default_Ignorable_Code_Point, Grapheme_Extend
  PropList.txt               White_Space, Hex_Digit
  CaseFolding.txt            the C and S mappings (one code point to one)

    tools/gen_unicode_tables.py [output folder] [unicode-data folder]

The output folder defaults to the tree's lua/host, the input to
/usr/share/unicode. The generated C++ is part of the repository; the build
never runs this script, and tools/check-generated.sh (run by `make test`)
fails when the checked-in file differs from what it writes.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_INPUT = Path("/usr/share/unicode")

# Table name in the C++, source file, property value(s) it gathers.
PROPERTIES = [
    ("kEastAsianWideRuns", "EastAsianWidth.txt", ("W", "F")),
    ("kEastAsianAmbiguousRuns", "EastAsianWidth.txt", ("A",)),
    ("kAlphabeticRuns", "DerivedCoreProperties.txt", ("Alphabetic",)),
    ("kLowercaseRuns", "DerivedCoreProperties.txt", ("Lowercase",)),
    ("kUppercaseRuns", "DerivedCoreProperties.txt", ("Uppercase",)),
    ("kDefaultIgnorableRuns", "DerivedCoreProperties.txt", ("Default_Ignorable_Code_Point",)),
    ("kGraphemeExtendRuns", "DerivedCoreProperties.txt", ("Grapheme_Extend",)),
    ("kWhiteSpaceRuns", "PropList.txt", ("White_Space",)),
    ("kHexDigitRuns", "PropList.txt", ("Hex_Digit",)),
]

LINE = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*([A-Za-z_]+)\s*$")


def fail(message):
    sys.stderr.write("gen_unicode_tables: %s\n" % message)
    sys.exit(1)


def data_lines(path):
    if not path.is_file():
        fail("%s not found (the unicode-data package)" % path)
    for raw in path.read_text(encoding="utf-8").splitlines():
        line = raw.split("#", 1)[0].strip()
        if line:
            yield line


def code_points(path, values):
    """The code points whose property value (second field) is one of values."""
    points = set()
    for line in data_lines(path):
        match = LINE.match(line)
        if not match:
            # Lines of other shapes (three fields) name properties we skip.
            continue
        first, last, value = match.groups()
        if value in values:
            start = int(first, 16)
            points.update(range(start, int(last or first, 16) + 1))
    if not points:
        fail("%s has no code point of %s" % (path, "/".join(values)))
    return points


def runs(items):
    """Sorted (code point, value) pairs as runs: first, last, step and the
    value shared by every member; a member lies at first + k * step."""
    out = []
    for point, value in items:
        if out:
            first, last, step, run_value = out[-1]
            gap = point - last
            if run_value == value and ((step == 0 and gap in (1, 2)) or (step and gap == step)):
                out[-1] = (first, point, gap, value)
                continue
        out.append((point, point, 0, value))
    return [(first, last, step or 1, value) for first, last, step, value in out]


def case_folds(path):
    folds = []
    for line in data_lines(path):
        fields = [field.strip() for field in line.split(";")]
        if len(fields) < 3:
            fail("%s: unexpected line %r" % (path, line))
        if fields[1] in ("C", "S"):
            point = int(fields[0], 16)
            folds.append((point, int(fields[2], 16) - point))
    if not folds:
        fail("%s has no C or S mapping" % path)
    return sorted(folds)


def main():
    out_folder = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "lua" / "host"
    source = Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_INPUT
    version = "unknown"
    readme = source / "ReadMe.txt"
    if readme.is_file():
        found = re.search(r"Version (\d+\.\d+\.\d+)", readme.read_text(encoding="utf-8"))
        if found:
            version = found.group(1)
    text = [
        "// Unicode %s data of our \"utf8\" library that libutf8proc does not carry:" % version,
        "// runs of code points {first, last, step} with one property each, and",
        "// the simple case folds {first, last, step, delta}. Written by",
        "// tools/gen_unicode_tables.py from Debian's unicode-data; do not edit.",
        "",
        '#include "lua/host/Utf8PropertyTables.h"',
        "",
    ]
    for name, file_name, values in PROPERTIES:
        table = runs((point, 0) for point in sorted(code_points(source / file_name, values)))
        text.append("const TUnicodeRun %s[] = {" % name)
        text += ["    {0x%04X, 0x%04X, %d}," % (first, last, step) for first, last, step, _ in table]
        text += ["};", "const size_t %sCount = %d;" % (name, len(table)), ""]
    folds = runs(case_folds(source / "CaseFolding.txt"))
    text.append("const TCaseFoldRun kCaseFoldRuns[] = {")
    text += ["    {0x%04X, 0x%04X, %d, %d}," % run for run in folds]
    text += ["};", "const size_t kCaseFoldRunsCount = %d;" % len(folds), ""]
    out_folder.mkdir(parents=True, exist_ok=True)
    (out_folder / "Utf8PropertyTables.cpp").write_text("\n".join(text), encoding="utf-8")


if __name__ == "__main__":
    main()
