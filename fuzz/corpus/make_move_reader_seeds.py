#!/usr/bin/env python3
"""Writes the seed inputs of the move-reader fuzz target into move_reader/.
Each input: one byte that chooses how the stream is cut, then the stream."""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "move_reader")


def position(cell, d):
    return f"*{cell}*+{d}+"


def black(dot):
    return f"©{dot}©@3@"


def white(cell, d, dot):
    return f"€{cell}€∞{d}∞£{dot}£@2@"


WON = "‰666‰"

seeds = {
    "position": position(50, 2),
    "black_then_position": black(51) + position(300, 2),
    "white_then_position": white(200, 1, 43) + position(52, 1),
    "won_then_position": WON + position(52, 4),
    "longest": white(412, 4, 411),
    "a_game": "".join(position(24 + i, 1 + i % 4) + black(100 + i) + white(300 - i, 1 + i % 4, 200 + i) for i in range(12)) + WON,
    "ring_cells": position(0, 2) + position(45, 2) + black(46) + white(22, 1, 43) + white(200, 1, 436),
    "out_of_range": position(437, 1) + black(999) + "*1000*+2+",
    "leading_zero_and_signs": "*045*+2+*+45*+2+*-45*+2+* 45*+2+",
    "directions": position(50, 0) + position(50, 7) + "*50*+12+*50*++" + white(200, 9, 43),
    "kinds": "©51©@2@©51©@4@€200€∞1∞£43£@3@‰667‰‰66‰£43£@2@",
    "junk_between": "hello" + position(50, 2) + "world\r\n" + black(51),
    "cut_short": "*50*+2*51*+3+€200€‰666‰",
}

raw = {
    "half_markers": b"\xe2\x82" + position(50, 2).encode() + b"\xc2" + b"\xe2\x80",
    "latin1": b"\xa9" b"51" b"\xa9" b"@3@" b"\x80" b"666" b"\x80",
    "nul_bytes": b"\x00*50\x00*+2+" + position(50, 2).encode(),
    "junk_only": bytes(range(256)),
}

os.makedirs(HERE, exist_ok=True)
streams = {name: text.encode() for name, text in seeds.items()}
streams.update(raw)
for name, stream in sorted(streams.items()):
    for cut in (0, 1, 7, 30):
        with open(os.path.join(HERE, f"{name}_cut{cut}"), "wb") as f:
            f.write(bytes([cut]) + stream)
