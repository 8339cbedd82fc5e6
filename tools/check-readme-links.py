#!/usr/bin/env python3
"""Checks that every relative link of every README.md in the tree resolves.

    tools/check-readme-links.py

A link [text](path) or [text](path#anchor) is taken relative to the README
that holds it; the path must exist, and an anchor must name a heading of the
target (as GitHub writes it: lower case, punctuation dropped, spaces as
hyphens). Links with a scheme (https:, mailto:) are not followed. Build
trees and third-party code are skipped. Prints each broken link and exits 1
when there is one.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SKIP = {"build", "third_party", ".git"}
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*(```|~~~)")


def readmes():
    for path in ROOT.rglob("README.md"):
        parts = path.relative_to(ROOT).parts
        if not any(p in SKIP or p.startswith("build") for p in parts[:-1]):
            yield path


def slug(heading):
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found, fenced = set(), False
    for line in path.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced and line.startswith("#"):
            found.add(slug(line.lstrip("#")))
    return found


def links(path):
    fenced = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            continue
        for match in LINK.finditer(line):
            yield number, match.group(1)


def main():
    broken = 0
    for readme in sorted(readmes()):
        for number, target in links(readme):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            file_part, _, anchor = target.partition("#")
            resolved = (readme.parent / file_part) if file_part else readme
            where = f"{readme.relative_to(ROOT)}:{number}: {target}"
            if not resolved.exists():
                print(f"{where}: no such file")
                broken += 1
            elif anchor and resolved.is_file() and anchor not in anchors(resolved):
                print(f"{where}: no heading '{anchor}'")
                broken += 1
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
