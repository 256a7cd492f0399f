"""Saves the X screen of $DISPLAY as a PNG; with "bars", prints how many
pixels of the screen have each bar colour of the bar chart sample, the
least of the four (a chart shown at any scale keeps them inside its bars);
with "drawn", how many of every 16th pixel of every 16th row differ from
the screen's first pixel (a window that has drawn covers many).

    screenshot.py OUT.png [bars|drawn]"""
import collections
import sys

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

root = Gdk.get_default_root_window()
shot = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
shot.savev(sys.argv[1], "png", [], [])
if sys.argv[2:] == ["drawn"]:
    data = shot.get_pixels()
    step, stride = shot.get_n_channels(), shot.get_rowstride()
    first = data[0:3]
    print(sum(data[y * stride + x * step:y * stride + x * step + 3] != first
              for y in range(0, shot.get_height(), 16)
              for x in range(0, shot.get_width(), 16)))
if sys.argv[2:] == ["bars"]:
    data = shot.get_pixels()
    step, stride = shot.get_n_channels(), shot.get_rowstride()
    bars = {b"\x00\x00\xaa", b"\xaa\x00\x00", b"\x00\xaa\x00", b"\xaa\x00\xaa"}
    counts = collections.Counter()
    for y in range(shot.get_height()):
        row = data[y * stride:y * stride + shot.get_width() * step]
        counts.update(p for p in (row[x:x + 3] for x in range(0, len(row), step)) if p in bars)
    print(min(counts[b] for b in bars))
