#!/usr/bin/env python3
"""Writes the seed inputs of the frame-reader fuzz target into frame_reader/.
Each input: one byte that chooses how the stream is cut, then the stream."""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "frame_reader")
M = b"\xfc"


def frame(command: bytes, data: bytes) -> bytes:
    l1, l2 = str(len(command)).encode(), str(len(data)).encode()
    return M + b"%03d%03d" % (len(l1), len(l2)) + l1 + l2 + command + data


seeds = {
    "chat_hi": frame(b"chat", b"hi"),
    "chat_12": frame(b"chat", b"hello, world"),
    "chat_empty": frame(b"chat", b""),
    "command_10": frame(b"abcdefghij", b"x"),
    "empty_both": frame(b"", b""),
    "marker_in_data": frame(b"chat", b"a" + M + b"00100100b"),
    "welcome_userlist": frame(b"welcome", b"12") + frame(b"UserList", b"anna\t3\rbo\t7") + frame(b"gamelist", b"Games\rg1\rg2"),
    "private": frame(b"private", b"5\x00hi"),
    "junk_before": b"junk\r\n" + frame(b"Hello", b"anna"),
    "junk_only": b"no marker here at all",
    "back_to_back": b"".join(frame(b"chat", bytes([65 + i]) * i) for i in range(20)),
    "data_100": frame(b"Newgame", b"g" * 100),
    "at_client_cap": frame(b"c" * 64, b"d" * 8192),
    "bad_count": M + b"0a1001" + b"42chathi",
    "count_zero": M + b"000001" + b"2hi",
    "count_11": M + b"011001" + b"1",
    "bad_length": M + b"001001" + b"x2chathi",
    "leading_zero": M + b"002001" + b"042chathi",
    "command_over_cap": M + b"002001" + b"650" + b"c" * 65,
    "data_over_cap": M + b"001004" + b"48193" + b"chat",
    "ten_digits": M + b"010010" + b"9999999999" + b"9999999999",
    "truncated": frame(b"chat", b"half of a frame")[:12],
    "utf8": frame(b"chat", "été – ok".encode()),
}

os.makedirs(HERE, exist_ok=True)
for i, (name, stream) in enumerate(sorted(seeds.items())):
    for cut in (0, 1, 7):
        with open(os.path.join(HERE, f"{name}_cut{cut}"), "wb") as f:
            f.write(bytes([cut]) + stream)
