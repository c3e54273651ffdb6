"""The editor's screen places as src/layout/screen_layout.h names them, read from that header,
so that the window suites compute places from the one list the program itself uses.

Only places the header gives as plain numbers are read: `constexpr Point name{x, y};`,
`constexpr Rect name{left, top, right, bottom};`, `constexpr int name = n;` and arrays of
points. Places it derives from others are derived here by the same few rules (see cell_*).
"""
import os
import re
from collections import namedtuple

Point = namedtuple("Point", "x y")
Rect = namedtuple("Rect", "left top right bottom")

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "layout",
                      "screen_layout.h")


def _read(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    places = {}
    number = r"\s*(-?\d+)\s*"
    for name, x, y in re.findall(rf"constexpr Point (\w+)\{{{number},{number}\}};", text):
        places[name] = Point(int(x), int(y))
    for name, *edges in re.findall(rf"constexpr Rect (\w+)\{{{number},{number},{number},{number}\}};", text):
        places[name] = Rect(*map(int, edges))
    for name, value in re.findall(rf"constexpr int (\w+) ={number};", text):
        places[name] = int(value)
    for name, body in re.findall(r"constexpr Point (\w+)\[\d+\] = \{(.*?)\};", text):
        places[name] = [Point(int(x), int(y)) for x, y in re.findall(rf"\{{{number},{number}\}}", body)]
    return places


_PLACES = _read(HEADER)


def __getattr__(name):
    try:
        return _PLACES[name]
    except KeyError:
        raise AttributeError(f"{HEADER} names no plain place {name!r}") from None


def grid_line_x(k):
    """The k-th vertical line of the grid, k = 0 .. 16."""
    return _PLACES["grid_origin"].x + _PLACES["grid_cell"] * k


def grid_line_y(k):
    """The k-th horizontal line of the grid."""
    return _PLACES["grid_origin"].y + _PLACES["grid_cell"] * k


def cell_middle(row, column):
    """The middle of a cell's inside."""
    half = _PLACES["grid_cell"] // 2
    return Point(grid_line_x(column) + half, grid_line_y(row) + half)
