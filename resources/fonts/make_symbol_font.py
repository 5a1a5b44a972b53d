#!/usr/bin/env python3
"""Makes the sex-selector symbol font FMSYMB.TTF: the male and female signs of a freely
licensed font, reached through the letters "M"/"m" and "F"/"f", named "Female-Male".

Usage: make_symbol_font.py SOURCE.ttf OUTPUT.ttf
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

NAME = "Female-Male"
MALE, FEMALE = 0x2642, 0x2640
LETTERS = {ord("M"): MALE, ord("m"): MALE, ord("F"): FEMALE, ord("f"): FEMALE}


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    font = TTFont(argv[1])
    options = subset.Options()
    options.name_IDs = [0, 13, 14]  # copyright and licence stay with the derived font
    options.name_languages = [0x409, 0]
    options.layout_features = []
    options.hinting = False
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[0x20, MALE, FEMALE])
    subsetter.subset(font)

    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for letter, sign in LETTERS.items():
            if sign not in table.cmap:
                print(f"source font has no glyph for U+{sign:04X}", file=sys.stderr)
                return 1
            table.cmap[letter] = table.cmap[sign]

    names = font["name"]
    names.names = [n for n in names.names if n.nameID in (0, 13, 14)]
    for name_id, text in ((1, NAME), (2, "Regular"), (3, NAME + " Regular"), (4, NAME), (6, NAME)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    if "OS/2" in font:
        font["OS/2"].usFirstCharIndex = 0x20
    font.save(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
