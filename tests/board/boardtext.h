#pragma once
// A board as text, for tests that compare boards and show the difference:
// one character per cell, 23 to a row, then a line with both creatures'
// cells, the scores and whether a level runs.
//   .  ground   #  wall   x  black dot   o  white dot   *  goal
//   l r u d  green facing left, right, up, down;  L R U D  red
// The facings of the creatures named in `facingsIgnored` are written as
// "g" (green) and "G" (red).

#include "board/level/board.h"

#include <initializer_list>
#include <string>

namespace testboard {

using pelgrove::board::Board;
using pelgrove::board::CellKind;
using pelgrove::board::Player;

inline char cellChar(CellKind kind, std::initializer_list<Player> facingsIgnored = {}) {
    static constexpr char kChars[] = ".#xo*lrudLRUD";
    const int k = static_cast<int>(kind);
    const bool green = kind >= CellKind::GreenLeft && kind <= CellKind::GreenDown;
    const bool red = kind >= CellKind::RedLeft;
    for (Player p : facingsIgnored) {
        if (green && p == Player::Green) return 'g';
        if (red && p == Player::Red) return 'G';
    }
    return kChars[k];
}

inline std::string boardText(const Board& b, std::initializer_list<Player> facingsIgnored = {}) {
    using namespace pelgrove::board;
    std::string text;
    for (int i = 0; i < kCells; ++i) {
        text += cellChar(b.cell(i), facingsIgnored);
        if (column(i) == kColumns - 1) text += '\n';
    }
    text += "green " + std::to_string(b.greenCell()) + " red " + std::to_string(b.redCell()) + " score " +
            std::to_string(b.greenScore()) + ":" + std::to_string(b.redScore()) +
            (b.levelRunning() ? " running" : " stopped");
    return text;
}

// True when the ring is all wall and both creatures stand inside it.
inline bool ringWhole(const Board& b) {
    using namespace pelgrove::board;
    for (int i = 0; i < kCells; ++i)
        if (isBorderCell(i) && b.cell(i) != CellKind::Wall) return false;
    return !isBorderCell(b.greenCell()) && !isBorderCell(b.redCell()) && isCell(b.greenCell()) && isCell(b.redCell());
}

}  // namespace testboard
