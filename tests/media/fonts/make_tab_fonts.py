#!/usr/bin/env python3
"""Writes the two tiny fonts of the tab tests (fonttools):
  TabZero.ttf  the tab (U+0009) and the space map to glyphs with no outline
               and no advance;
  TabWide.ttf  the tab's glyph has an advance of its own (800 units), the
               space 300.
Both: 1000 units per em, 'a' and 'b' squares advancing 500 units, no hinting,
so that at 30 pixels every advance is a whole number of pixels.
usage: make_tab_fonts.py <output folder>"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 500))
    pen.lineTo((450, 500))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def write(path, family, space_advance, tab_advance):
    order = [".notdef", "space", "tab", "a", "b"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x09: "tab", 0x20: "space", ord("a"): "a", ord("b"): "b"})
    builder.setupGlyf({".notdef": square(), "space": empty(), "tab": empty(), "a": square(), "b": square()})
    builder.setupHorizontalMetrics(
        {".notdef": (500, 50), "space": (space_advance, 0), "tab": (tab_advance, 0), "a": (500, 50), "b": (500, 50)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "TabZero.ttf"), "Tab Zero", 0, 0)
    write(os.path.join(folder, "TabWide.ttf"), "Tab Wide", 300, 800)


if __name__ == "__main__":
    main()
