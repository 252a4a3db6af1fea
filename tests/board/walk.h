#pragma once
// For tests that steer a creature to a cell: the first step of a shortest
// walk over the board, found breadth first.

#include "board/level/cellkind.h"

#include <array>
#include <deque>
#include <optional>

namespace testwalk {

using pelgrove::board::Facing;

// The first step of a shortest walk from `from` to `to` over the cells that
// free(cell) lets through (`to` is always let through), or nothing when no
// walk exists.
template <class Free>
std::optional<Facing> firstStep(int from, int to, Free free) {
    using namespace pelgrove::board;
    constexpr std::array<Facing, 4> kFacings = {Facing::Left, Facing::Right, Facing::Up, Facing::Down};
    std::array<std::optional<Facing>, kCells> first{};
    std::array<bool, kCells> seen{};
    std::deque<int> queue{from};
    seen[static_cast<std::size_t>(from)] = true;
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        if (at == to) return first[static_cast<std::size_t>(at)];
        for (Facing f : kFacings) {
            const int next = at + step(f);
            if (!isCell(next) || seen[static_cast<std::size_t>(next)] || (next != to && !free(next))) continue;
            seen[static_cast<std::size_t>(next)] = true;
            first[static_cast<std::size_t>(next)] = at == from ? f : first[static_cast<std::size_t>(at)];
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

}  // namespace testwalk
