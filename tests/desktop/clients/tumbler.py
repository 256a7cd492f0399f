"""Asks tumbler, over D-Bus as a file manager does, for the thumbnails of
files, and prints one line a file: its path and "made" with the size of the
PNG in the thumbnail cache, or "failed" with tumbler's message.

    tumbler.py FLAVOR FILE...      (FLAVOR: normal or large)

The last word of every line is the milliseconds from the request to the
end of the batch. The session bus, XDG_CACHE_HOME and the MIME database are
the caller's."""
import hashlib
import os
import sys
import time

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

NAME = "org.freedesktop.thumbnails.Thumbnailer1"
PATH = "/org/freedesktop/thumbnails/Thumbnailer1"


def main():
    flavor, paths = sys.argv[1], sys.argv[2:]
    files = [Gio.File.new_for_path(os.path.abspath(p)) for p in paths]
    uris = [f.get_uri() for f in files]
    types = [
        f.query_info("standard::content-type", 0, None).get_content_type()
        for f in files
    ]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()
    errors = {}

    def on_signal(_conn, _sender, _path, _iface, signal, params, _data):
        if signal == "Error":
            _handle, failed, _code, message = params.unpack()
            for uri in failed:
                errors[uri] = message
        elif signal == "Finished":
            loop.quit()

    bus.signal_subscribe(NAME, NAME, None, PATH, None, 0, on_signal, None)
    start = time.monotonic()
    bus.call_sync(NAME, PATH, NAME, "Queue",
                  GLib.Variant("(asasssu)", (uris, types, flavor, "foreground", 0)),
                  GLib.VariantType("(u)"), 0, 60000, None)
    GLib.timeout_add_seconds(60, loop.quit)
    loop.run()
    ms = int((time.monotonic() - start) * 1000)
    cache = os.path.join(os.environ["XDG_CACHE_HOME"], "thumbnails", flavor)
    for path, uri, kind in zip(paths, uris, types):
        png = os.path.join(cache, hashlib.md5(uri.encode()).hexdigest() + ".png")
        if uri in errors:
            print(path, kind, "failed:", errors[uri], ms)
        elif os.path.exists(png):
            pb = GdkPixbuf.Pixbuf.new_from_file(png)
            print(path, kind, "made", "%dx%d" % (pb.get_width(), pb.get_height()), png, ms)
        else:
            print(path, kind, "none", ms)


main()
