"""Makes thumbnails with GNOME's thumbnail factory, the code that Nautilus
uses, and prints one line a file: its path, its content type, and "made"
with the thumbnail's size, "cannot" when the factory has no thumbnailer for
it, or "failed" with the reason; then the time it took in milliseconds.
Each thumbnail made is saved as OUTDIR/NAME.png.

    factory.py OUTDIR FILE..."""
import os
import sys
import time

import gi

gi.require_version("GnomeDesktop", "3.0")
from gi.repository import Gio, GLib, GnomeDesktop  # noqa: E402

factory = GnomeDesktop.DesktopThumbnailFactory.new(
    GnomeDesktop.DesktopThumbnailSize.NORMAL)
outdir = sys.argv[1]
for path in sys.argv[2:]:
    f = Gio.File.new_for_path(os.path.abspath(path))
    info = f.query_info("standard::content-type,time::modified", 0, None)
    kind = info.get_content_type()
    start = time.monotonic()
    verdict = "cannot"
    if factory.can_thumbnail(f.get_uri(), kind,
                             info.get_attribute_uint64("time::modified")):
        try:
            pb = factory.generate_thumbnail(f.get_uri(), kind)
            verdict = "made %dx%d" % (pb.get_width(), pb.get_height())
            pb.savev(os.path.join(outdir, os.path.basename(path) + ".png"),
                     "png", [], [])
        except GLib.Error as e:
            verdict = "failed: " + e.message.replace("\n", " ")
    ms = int((time.monotonic() - start) * 1000)
    print(path, kind, verdict, ms, flush=True)
