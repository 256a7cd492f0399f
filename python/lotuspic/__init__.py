"""Lotus 1-2-3 charts (PIC files) read and drawn from Python.

lotuspic reads a PIC chart with the same filter, the same reading and the
same writers as pictool, so its SVG, PNG and PDF are pictool's to the byte.

Reading a chart
---------------
>>> import lotuspic
>>> pic = lotuspic.read("samples/bar.pic")   # a path, or the file's bytes
>>> pic.complete, pic.warning
(True, None)
>>> svg = pic.svg()                          # str, as `pictool convert x.svg`
>>> png = pic.png(width=800)                 # bytes; or dpi=150 (default 96)
>>> pdf = pic.pdf()                          # bytes, one page, no date unless created=
>>> pic.texts[:2]                            # the chart's texts, in order
['Sales by quarter', '100']
>>> pic.info["sha256"]                       # the dict of `pictool info --json`
'9f53...'
>>> pic.data["series"][0]["values"]          # the chart's numbers, as `pictool data`
[275, 375, 225, 412.5]
>>> pic.dataframe()                          # the same in pandas, when installed

read(source, *, force=False, encoding=None) takes a path (str or
os.PathLike) or the bytes of a file (bytes, bytearray, memoryview).
`encoding` names the character set of the texts (ISO-8859-1 by default;
"CP437" or "CP850" for charts from DOS); `force` reads a file that lacks
the PIC signature.

When a file cannot be read
--------------------------
- NotPicError: its first 17 bytes are not the PIC signature ("not a Lotus
  PIC file").
- ReadError: it cannot be opened or read, or its reading failed.
Both are Error; each carries .path and .info (the info dict of the file,
its verdict "not-pic" or "unreadable", size and sha256 where known).

A picture that ends early is not an error: read() gives the Picture as far
as it was drawn, .complete is False and .warning says how it ended, in
pictool's words.

Threads, notebooks, collections
-------------------------------
Reading and drawing release the GIL, and a Picture never changes once read:
threads convert in parallel (concurrent.futures.ThreadPoolExecutor), and
one Picture may be drawn from many threads. In Jupyter a Picture shows
itself (_repr_svg_, _repr_png_). lotuspic.batch converts whole collections
on a Dask cluster: python3 -m lotuspic.batch --help.
"""

from __future__ import annotations

import datetime
import json
import os
import re
from typing import Any, Dict, List, Optional, Union

from . import _lotuspic

__all__ = ["read", "Picture", "Error", "NotPicError", "ReadError", "__version__"]

__version__ = "1.0.0"

Source = Union[str, "os.PathLike[str]", "os.PathLike[bytes]", bytes, bytearray, memoryview]


class Error(Exception):
    """A file could not be read as a PIC chart, or a chart not drawn.

    ``path`` is the file (None when bytes were read); ``info`` the info dict
    of the file as ``pictool info --json`` gives it, or None.
    """

    def __init__(self, message: str, path: Optional[str] = None,
                 info: Optional[Dict[str, Any]] = None) -> None:
        super().__init__(message)
        self.message = message
        self.path = path
        self.info = info

    def __str__(self) -> str:
        return f"{self.path}: {self.message}" if self.path is not None else self.message


class NotPicError(Error):
    """The file's first 17 bytes are not the PIC signature ("not a Lotus
    PIC file"); read(..., force=True) reads it all the same."""


class ReadError(Error):
    """The file could not be opened or read ("cannot read: ..."), or its
    reading failed (the filter refused it, memory ran out, the picture did
    not end)."""


def _info_dict(reading: Any, path: Optional[str]) -> Dict[str, Any]:
    info: Dict[str, Any] = json.loads(reading.info)
    if path is None:
        # Bytes have no path: the member is there, null, in its place.
        info = {"schema": info.pop("schema"), "path": None, **info}
    return info



def _check_png_size(width: Optional[int], dpi: Optional[float]) -> None:
    """Raises ValueError unless ``width`` or ``dpi`` (or neither) sizes a
    PNG that can be drawn."""
    if width is not None and dpi is not None:
        raise ValueError("width and dpi both set the PNG's size: give one")
    if width is not None and (isinstance(width, bool) or not 1 <= int(width) <= 32767):
        raise ValueError("width must be a whole number from 1 to 32767")
    if dpi is not None and not 1 <= dpi <= 6000:
        raise ValueError("dpi must be from 1 to 6000")

class Picture:
    """A PIC chart as read: draw it with svg(), png() and pdf().

    Attributes: ``path`` (None for bytes), ``info`` (dict of ``pictool
    info --json``), ``texts`` (list of str), ``warning`` (str, or None when
    the picture is complete), ``complete`` (bool: it ended with its
    end-of-data opcode), ``data`` (the chart's numbers, dict of ``pictool
    data``, or None); ``dataframe()`` gives them to pandas.
    """

    __slots__ = ("_reading", "path", "_info")

    def __init__(self, reading: Any, path: Optional[str]) -> None:
        self._reading = reading
        self.path = path
        self._info: Optional[Dict[str, Any]] = None

    @property
    def info(self) -> Dict[str, Any]:
        """The facts of ``pictool info --json`` as a dict: schema, path,
        verdict, size, sha256, signature, format, pronom, counts, bounds,
        ending, error, pictool, filter. A new dict each time."""
        if self._info is None:
            self._info = _info_dict(self._reading, self.path)
        return json.loads(json.dumps(self._info))

    @property
    def texts(self) -> List[str]:
        """The chart's texts in drawing order, as ``pictool text`` prints
        them (control characters as '?'; empty texts left out)."""
        return list(self._reading.texts)

    @property
    def warning(self) -> Optional[str]:
        """How the picture ended early, as pictool warns; None if it did not."""
        return self._reading.warning or None

    @property
    def complete(self) -> bool:
        """True when the picture ended with its end-of-data opcode."""
        return bool(self._reading.complete)

    @property
    def data(self) -> Optional[Dict[str, Any]]:
        """The chart's numbers read back from its drawing, the dict of
        ``pictool data`` (schema rorar-chart-data/1: kind, titles,
        categories, series with their values, the description in words);
        None when the drawing is no chart that can be read back
        (data_error() says why)."""
        text, _ = self._reading.data()
        return None if text is None else json.loads(text)

    def data_error(self) -> Optional[str]:
        """Why .data is None, in pictool's words ("no chart data: ..."), or
        None when it is not."""
        text, why = self._reading.data()
        return None if text is not None else str(why)

    def dataframe(self) -> Any:
        """The chart's numbers as a pandas DataFrame, as ``pictool data
        --format csv`` gives them: a row for each category (for XY, each
        point), indexed by its label as written (for XY, by X), a column for
        each series. Needs pandas; raises Error when the drawing is no
        chart."""
        import io

        import pandas  # noqa: the optional dependency

        text, csv = self._reading.data()
        if text is None:
            raise Error(str(csv), self.path)
        # The categories and slices are labels as written ("2.000", "NA"),
        # not numbers; an X column is numbers. Only an empty field is null.
        first = csv.split(",", 1)[0]
        return pandas.read_csv(io.StringIO(csv), index_col=0,
                               dtype=None if first == "X" else {first: str},
                               keep_default_na=False, na_values=[""])

    def svg(self) -> str:
        """The SVG document, as ``pictool convert chart.pic chart.svg``
        writes it (encode it as UTF-8 for the file's bytes)."""
        return str(self._reading.svg())

    def png(self, width: Optional[int] = None, dpi: Optional[float] = None) -> bytes:
        """A PNG image: ``width`` pixels wide (height in proportion), or at
        ``dpi`` of the chart's physical size (default 96); not both. As
        ``pictool convert --width``/``--dpi``."""
        _check_png_size(width, dpi)
        try:
            return bytes(self._reading.png(int(width or 0), float(dpi or 96)))
        except RuntimeError as e:
            raise Error(str(e), self.path) from None

    def pdf(self, created: Union[None, str, "datetime.datetime"] = None) -> bytes:
        """A PDF of one page of the chart's physical size, as ``pictool
        convert chart.pic chart.pdf``: without a creation date, so that the
        same chart always gives the same bytes, or with ``created`` as its
        date (a timezone-aware datetime, or "2020-01-02T03:04:05Z" in UTC),
        as pictool gives it under SOURCE_DATE_EPOCH."""
        try:
            return bytes(self._reading.pdf(_pdf_date(created)))
        except RuntimeError as e:
            raise Error(str(e), self.path) from None

    def _repr_svg_(self) -> str:
        return self.svg()

    def _repr_png_(self) -> bytes:
        return self.png()

    def __repr__(self) -> str:
        where = repr(self.path) if self.path is not None else "bytes"
        state = "complete" if self.complete else f"incomplete: {self.warning}"
        return f"<lotuspic.Picture {where}, {state}>"


def _pdf_date(created: Union[None, str, "datetime.datetime"]) -> str:
    """A PDF's creation date as the writer takes it: UTC, ISO 8601."""
    if created is None:
        return ""
    if isinstance(created, datetime.datetime):
        if created.tzinfo is None:
            raise ValueError("created must say its time zone (tzinfo)")
        return created.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    if isinstance(created, str) and re.fullmatch(
            r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", created):
        return created
    raise ValueError("created must be a datetime or a time such as 2020-01-02T03:04:05Z")


def _source(source: Source) -> "tuple[Optional[bytes], Optional[bytes], Optional[str]]":
    """(path as the file system names it, bytes to read, path for messages)."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        return None, bytes(source) if isinstance(source, memoryview) else source, None
    path = os.fspath(source)
    shown = os.fsdecode(path)
    encoded = os.fsencode(path)
    if b"\0" in encoded:  # as open() refuses it: the name would end there
        raise ValueError("embedded null byte in the path")
    # "-" is a file of that name here, never the standard input.
    if encoded == b"-":
        encoded = b"./-"
    return encoded, None, shown


def read(source: Source, *, force: bool = False, encoding: Optional[str] = None) -> Picture:
    """Reads a PIC chart from a path or from its bytes.

    force: read a file that lacks the PIC signature too.
    encoding: the character set of the texts, any name iconv knows
    (default ISO-8859-1; CP437 or CP850 for charts from DOS).

    Raises NotPicError, ReadError (both Error), ValueError for an unknown
    encoding or a path with a NUL byte, TypeError for a source of another type. A picture that ends
    early is returned, with .complete False and its .warning.
    """
    if not isinstance(force, bool):
        raise TypeError("force must be True or False")
    if encoding is not None and not isinstance(encoding, str):
        raise TypeError("encoding must be a str or None")
    if encoding is not None and "\0" in encoding:
        raise ValueError(f"unknown encoding {encoding!r}")
    path, data, shown = _source(source)
    try:
        reading = _lotuspic.read(path, data, force, encoding or "")
    except RuntimeError as e:  # the filter could not be loaded
        raise Error(str(e), shown) from None
    except ValueError as e:
        raise ValueError(f"unknown encoding {encoding!r}: {e}") from None
    outcome = reading.outcome
    if outcome == _lotuspic.READ:
        return Picture(reading, shown)
    info = _info_dict(reading, shown)
    if outcome == _lotuspic.NOT_PIC:
        raise NotPicError(reading.message, shown, info)
    raise ReadError(reading.message, shown, info)
