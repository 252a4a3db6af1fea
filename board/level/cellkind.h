#pragma once
// What a board cell shows: ground, a wall, a black or a white dot, the goal,
// or one of the two creatures with its facing. Both programs draw a cell by
// its kind, each with its own pictures.

#include "board/level/geometry.h"

#include <cstdint>

namespace pelgrove::board {

enum class Player { Green, Red };

// A facing, and the direction of a move; the order is that of the
// direction codes 1 to 4.
enum class Facing { Left, Right, Up, Down };

enum class CellKind : std::uint8_t {
    Ground, Wall, BlackDot, WhiteDot, Goal,
    GreenLeft, GreenRight, GreenUp, GreenDown,
    RedLeft, RedRight, RedUp, RedDown,
};
inline constexpr int kCellKinds = 13;

constexpr Player otherPlayer(Player p) { return p == Player::Green ? Player::Red : Player::Green; }

// The creature of player p facing f.
constexpr CellKind creature(Player p, Facing f) {
    return static_cast<CellKind>((p == Player::Green ? static_cast<int>(CellKind::GreenLeft)
                                                     : static_cast<int>(CellKind::RedLeft)) +
                                 static_cast<int>(f));
}

// The cell offset of one step: left -1, right +1, up -23, down +23.
constexpr int step(Facing f) {
    switch (f) {
    case Facing::Left: return -1;
    case Facing::Right: return +1;
    case Facing::Up: return -kColumns;
    case Facing::Down: return +kColumns;
    }
    return 0;
}

}  // namespace pelgrove::board
