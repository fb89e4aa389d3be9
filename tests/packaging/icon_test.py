#!/usr/bin/env python3
"""The rendered icons read on a light and on a dark panel.

    icon_test.py ICON_THEME_DIR APP_ID SIZES SMALL_SIZES    (sizes comma-separated)

At every size the icon's outline stands out from both panels: along each row and column,
the best of its outermost pixels (an eighth of the size, at least two: the rim and the tile
just inside it), laid over the panel, has on average a contrast ratio of at least 3 to it. At the small sizes, where only a
figure reads, at least 15% of the tile is drawn in a colour with a contrast ratio of at least
4.5 to the tile's own (the large drawing's dark cricket on the night sky has 5%). Contrast is
WCAG's: (L1 + 0.05) / (L2 + 0.05) of the relative luminances.
"""
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
from icon_preview import PANELS, over, read_png  # noqa: E402

EDGE_CONTRAST = 3.0
FIGURE_CONTRAST = 4.5
FIGURE_SHARE = 0.15


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    hi, lo = sorted((luminance(a), luminance(b)), reverse=True)
    return (hi + 0.05) / (lo + 0.05)


def outer_runs(width, height, pixels):
    """The outermost opaque pixels seen from each side along every row and column."""
    depth = max(2, max(width, height) // 8)
    lines = [[pixels[y][x] for x in range(width)] for y in range(height)]
    lines += [[pixels[y][x] for y in range(height)] for x in range(width)]
    for line in lines:
        opaque = [p for p in line if p[3] > 127]
        if len(opaque) >= 2 * depth:
            yield opaque[:depth]
            yield opaque[::-1][:depth]


def main():
    theme, app_id, sizes, small = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    small = set(small.split(","))
    failed = False
    for size in sizes.split(","):
        path = os.path.join(theme, f"{size}x{size}", "apps", f"{app_id}.png")
        width, height, pixels = read_png(path)
        for panel in PANELS:
            runs = list(outer_runs(width, height, pixels))
            edge = sum(max(contrast(over(p, panel), panel) for p in run) for run in runs)
            edge /= max(1, len(runs))
            if edge < EDGE_CONTRAST:
                print(f"FAIL: {size}x{size}: its edge has a contrast of {edge:.2f} "
                      f"to the panel #{panel[0]:02x}{panel[1]:02x}{panel[2]:02x}")
                failed = True
        if size in small:
            tile_pixels = [p[:3] for row in pixels for p in row if p[3] == 255]
            tile = Counter(tile_pixels).most_common(1)[0][0]
            share = sum(contrast(p, tile) >= FIGURE_CONTRAST for p in tile_pixels) / len(tile_pixels)
            if share < FIGURE_SHARE:
                print(f"FAIL: {size}x{size}: only {share:.0%} of it stands out from its tile")
                failed = True
    if not failed:
        print(f"icons checked: {sizes} (figures at {','.join(sorted(small, key=int))})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
