#!/usr/bin/python3
"""Cuts the game's fonts down to the glyphs it can draw, for the browser build.

usage: subset_fonts.py OUT_DIR SOURCE_DIR...

The game's texts are written in its sources (labels, popups, banners) or made of digits and
ASCII at run time, so the kept set is printable ASCII plus every other character that appears
in the game's source files and that one of the full fonts draws (log lines in scripts no font
has are never drawn). The symbol font keeps only what the text fonts lack. Fails when a kept
character is not in the subset fonts afterwards, and writes the kept characters to
OUT_DIR/glyphs.txt. The cut fonts are also written as C++ arrays to OUT_DIR/EmbeddedFonts.cpp
(engine/web/EmbeddedFonts.h), so that the browser program carries them without a file system.
"""

import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FONTS = {
    "DejaVuSans-Bold.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "DejaVuSans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
}
SYMBOLS = ("Symbola.ttf", "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf")
# The catalogues (po/) hold the texts of the other languages.
SOURCE_SUFFIXES = (".cpp", ".h", ".po")
# Drawn in place of others: the text font's filled star stands for the emoji star.
STAND_INS = {0x2B50: 0x2605}
# Characters the layout skips or only moves the pen for.
ZERO_WIDTH = {0xFE0E, 0xFE0F, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2060, 0xFEFF}


def source_characters(dirs):
    found = set()
    for top in dirs:
        if os.path.isfile(top):  # a single file is read whatever its name
            with open(top, encoding="utf-8", errors="replace") as f:
                found.update(ord(c) for c in f.read() if ord(c) > 0x7E)
            continue
        for root, _, files in os.walk(top):
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    found.update(ord(c) for c in f.read() if ord(c) > 0x7E)
    found.discard(0xFFFD)
    return found


def cmap(path):
    table = TTFont(path, lazy=True).getBestCmap()
    return set(table.keys()) if table else set()


def cut(source, target, codepoints):
    options = subset.Options()
    options.layout_features = ["kern"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = True
    font = subset.load_font(source, options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(codepoints))
    sub.subset(font)
    subset.save_font(font, target, options)


def write_embedded(out, names):
    """The fonts as arrays, each under the path the browser build opens it by (/fonts/NAME)."""
    lines = [
        "// Written by web/subset_fonts.py: the browser build's cut-down fonts.",
        '#include "engine/web/EmbeddedFonts.h"',
        "",
        "namespace eng {",
        "namespace {",
        "",
    ]
    for i, name in enumerate(names):
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        lines.append("const unsigned char kFont%d[] = {  // %s" % (i, name))
        for at in range(0, len(data), 24):
            lines.append("    " + ",".join(str(b) for b in data[at:at + 24]) + ",")
        lines.append("};")
    lines += ["", "const EmbeddedFont kFonts[] = {"]
    lines += ['    {"/fonts/%s", kFont%d, sizeof kFont%d},' % (n, i, i) for i, n in enumerate(names)]
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const EmbeddedFont> EmbeddedFonts() { return kFonts; }",
        "",
        "}  // namespace eng",
        "",
    ]
    target = os.path.join(out, "EmbeddedFonts.cpp")
    with open(target + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(target + ".tmp", target)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    wanted = set(range(0x20, 0x7F)) | source_characters(sys.argv[2:])
    for cp, stand_in in STAND_INS.items():
        if cp in wanted:
            wanted.add(stand_in)
    wanted -= ZERO_WIDTH

    text_cover = set.intersection(*(cmap(p) for p in FONTS.values()))
    symbol_cover = cmap(SYMBOLS[1])
    drawable = {cp for cp in wanted if cp in text_cover or cp in symbol_cover}
    for name, path in FONTS.items():
        cut(path, os.path.join(out, name), drawable & text_cover)
    symbols = (drawable - text_cover) & symbol_cover
    # A font with no character map is no font to the rasteriser: keep one glyph at least.
    cut(SYMBOLS[1], os.path.join(out, SYMBOLS[0]), symbols or {0x25A1})

    have = set()
    for name in list(FONTS) + [SYMBOLS[0]]:
        have |= cmap(os.path.join(out, name))
    lost = sorted(drawable - have)
    if lost:
        sys.exit("subset_fonts: the subset fonts lost " + ", ".join("U+%04X" % c for c in lost))
    with open(os.path.join(out, "glyphs.txt"), "w", encoding="utf-8") as f:
        f.write("".join(chr(c) for c in sorted(drawable)) + "\n")
    write_embedded(out, list(FONTS) + [SYMBOLS[0]])
    skipped = len(wanted - drawable)
    sizes = ", ".join(
        "%s %d B" % (n, os.path.getsize(os.path.join(out, n))) for n in list(FONTS) + [SYMBOLS[0]])
    print("subset_fonts: %d characters kept (%d no font draws); %s" % (len(drawable), skipped, sizes))


if __name__ == "__main__":
    main()
