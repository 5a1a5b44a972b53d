#!/usr/bin/env python3
"""Cuts a freely licensed serif TrueType font down to the characters of code pages 1252
and 1251, for the report's Cyrillic PDF fonts.

Usage: subset_pdf_font.py SOURCE.ttf OUTPUT.ttf
"""
import sys

from fontTools import subset
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont


def codepage_characters():
    chars = set()
    for codepage in ("cp1252", "cp1251"):
        for b in range(0x20, 0x100):
            try:
                chars.add(ord(bytes([b]).decode(codepage)))
            except UnicodeDecodeError:
                pass
    return sorted(chars)


def decompose_composites(font):
    """Draws every composite glyph as plain outlines: the PDF library embeds the glyphs a text
    uses, not the glyphs a composite is made of, so "и" drawn from "u" would stay blank."""
    glyf = font["glyf"]
    glyphs = font.getGlyphSet()
    for name in font.getGlyphOrder():
        if not glyf[name].isComposite():
            continue
        recording = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(recording)
        pen = TTGlyphPen(None)
        recording.replay(pen)
        glyf[name] = pen.glyph()


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    font = TTFont(argv[1])
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.layout_features = ["kern", "liga"]
    options.hinting = False
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepage_characters())
    subsetter.subset(font)
    decompose_composites(font)
    font.save(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
