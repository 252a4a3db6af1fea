#!/usr/bin/env python3
"""Turns the level maps of levels/maps/ into the shipped level files.

Run it from anywhere after editing or adding a map:

    python3 levels/tools/build_levels.py            # write the level files, print a table
    python3 levels/tools/build_levels.py --check    # write nothing; exit 1 if a file is stale
    python3 levels/tools/build_levels.py --show     # also print every map with its distances

A map file (levels/maps/<group>/<nn>.map) holds two header lines, a blank
line and the board, 19 rows of 23 characters:

    name: First Steps
    file: Levels/Level 01

    #######################
    #r...................g#
    ...

'#' is a wall, '.' ground, 'G' the goal (exactly one), 'r' and 'g' mark the
start cells of red (cell 24) and green (cell 44), which are ground in the
file. "file" is the level file's path below levels/: "Levels/Level NN" for
the series, "Extras/<pack name>/Level NN" for a pack.

The level file is written the way Mapwright saves a board: every wall cell
in ascending order, each followed by ",", then "$<goal>$#<name>#" and one
LF. Cell index = row * 23 + column.

To add a level, copy a map, give it the next number in its "file" line and
a new name, draw it, and run this tool. To add a pack, make a folder
levels/maps/<group>/ whose maps name "Extras/<Pack name>/Level 01",
"Level 02" ... (at least five, no gap). The build copies every file of
levels/Levels and levels/Extras beside the game; the test of the shipped
levels checks each file against its map and the rules below.

A map is refused when its border ring is not all wall, a start cell is not
marked, the goal is missing or doubled, the name is empty or holds ",", "$"
or "#", a creature cannot reach the goal, the two shortest ways to the goal
differ by more than 2 steps, or some ground cell is cut off from the goal
(a teleport could drop a creature there for good).
"""

import argparse
import collections
import pathlib
import re
import sys

COLUMNS, ROWS = 23, 19
CELLS = COLUMNS * ROWS
GREEN_START, RED_START = 44, 24
MAX_NAME = 24
MAX_UNFAIRNESS = 2

LEVELS_DIR = pathlib.Path(__file__).resolve().parent.parent
MAPS_DIR = LEVELS_DIR / "maps"
FILE_RE = re.compile(r"^(Levels|Extras/[^/:.][^/:]*)/Level (0[1-9]|[1-9][0-9]+)$")


class MapError(Exception):
    pass


def ring(cell):
    row, col = divmod(cell, COLUMNS)
    return row in (0, ROWS - 1) or col in (0, COLUMNS - 1)


def distances(open_cells, start):
    """Shortest step counts from start over the open cells (4-neighbour)."""
    dist = {start: 0}
    queue = collections.deque([start])
    while queue:
        cell = queue.popleft()
        row, col = divmod(cell, COLUMNS)
        for dr, dc in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            r, c = row + dr, col + dc
            nxt = r * COLUMNS + c
            if 0 <= r < ROWS and 0 <= c < COLUMNS and nxt in open_cells and nxt not in dist:
                dist[nxt] = dist[cell] + 1
                queue.append(nxt)
    return dist


class LevelMap:
    def __init__(self, path):
        self.path = path
        lines = path.read_text(encoding="utf-8").split("\n")
        header = {}
        while lines and lines[0].strip():
            key, sep, value = lines.pop(0).partition(":")
            if not sep:
                raise MapError("header line without ':'")
            header[key.strip()] = value.strip()
        rows = [line for line in lines if line.strip()]
        self.name = header.get("name", "")
        self.file = header.get("file", "")
        self.rows = rows
        self.check()

    def check(self):
        if not self.name:
            raise MapError("no name")
        if any(ch in ",$#" or not ch.isprintable() for ch in self.name) or len(self.name) > MAX_NAME:
            raise MapError(f"bad name {self.name!r} (no ',', '$', '#', at most {MAX_NAME} characters)")
        if not FILE_RE.match(self.file):
            raise MapError(f"bad file {self.file!r}")
        if len(self.rows) != ROWS or any(len(row) != COLUMNS for row in self.rows):
            raise MapError(f"the board must be {ROWS} rows of {COLUMNS} characters")
        text = "".join(self.rows)
        if set(text) - set("#.Ggr"):
            raise MapError(f"unknown characters {sorted(set(text) - set('#.Ggr'))}")
        if text.count("G") != 1:
            raise MapError("there must be exactly one goal 'G'")
        if text.find("g") != GREEN_START or text.count("g") != 1:
            raise MapError(f"'g' must stand on cell {GREEN_START} alone")
        if text.find("r") != RED_START or text.count("r") != 1:
            raise MapError(f"'r' must stand on cell {RED_START} alone")
        self.walls = [i for i, ch in enumerate(text) if ch == "#"]
        self.goal = text.index("G")
        open_ring = [i for i in range(CELLS) if ring(i) and text[i] != "#"]
        if open_ring:
            raise MapError(f"ring cells without a wall: {open_ring}")
        open_cells = {i for i, ch in enumerate(text) if ch != "#"}
        from_goal = distances(open_cells, self.goal)
        self.green = from_goal.get(GREEN_START)
        self.red = from_goal.get(RED_START)
        if self.green is None or self.red is None:
            raise MapError("a creature cannot reach the goal")
        if abs(self.green - self.red) > MAX_UNFAIRNESS:
            raise MapError(f"unfair: green {self.green} steps, red {self.red} steps")
        cut_off = sorted(open_cells - from_goal.keys())
        if cut_off:
            raise MapError(f"ground cut off from the goal: {cut_off}")
        self.from_goal = from_goal

    def level_text(self):
        walls = "".join(f"{cell}," for cell in self.walls)
        return f"{walls}${self.goal}$#{self.name}#\n".encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="write nothing; fail when a level file is stale")
    parser.add_argument("--show", action="store_true", help="print each map with its distances")
    args = parser.parse_args()

    maps, failed = [], False
    for path in sorted(MAPS_DIR.rglob("*.map")):
        try:
            maps.append(LevelMap(path))
        except MapError as error:
            print(f"{path.relative_to(LEVELS_DIR)}: {error}", file=sys.stderr)
            failed = True
    outputs = collections.Counter(m.file for m in maps)
    for file, count in outputs.items():
        if count > 1:
            print(f"{file}: written by {count} maps", file=sys.stderr)
            failed = True
    if failed:
        return 1
    maps.sort(key=lambda m: (m.file.split("/")[:-1] != ["Levels"], m.file))

    stale = []
    for m in maps:
        target = LEVELS_DIR / m.file
        data = m.level_text()
        if target.exists() and target.read_bytes() == data:
            continue
        stale.append(m.file)
        if not args.check:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)

    made = {m.file for m in maps}
    orphans = sorted(
        str(path.relative_to(LEVELS_DIR))
        for top in ("Levels", "Extras")
        for path in (LEVELS_DIR / top).rglob("*")
        if path.is_file() and not path.name.startswith(".") and str(path.relative_to(LEVELS_DIR)) not in made)
    for orphan in orphans:
        print(f"{orphan}: no map makes this level file (delete it, or add its map)", file=sys.stderr)

    print(f"{'level file':36} {'name':24} {'green':>5} {'red':>4} {'walls':>5}")
    for m in maps:
        print(f"{m.file:36} {m.name:24} {m.green:5} {m.red:4} {len(m.walls) - 80:5}")
        if args.show:
            for row in m.rows:
                print("    " + row)
            print()
    if stale:
        print(("stale: " if args.check else "written: ") + ", ".join(stale))
    return 1 if (args.check and stale) or orphans else 0


if __name__ == "__main__":
    sys.exit(main())
