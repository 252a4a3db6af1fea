// The board's side of a two-machine game: the network keys, the messages
// they tell the other machine, the other machine's messages applied, and the
// countdown before each level.
#include "board/level/board.h"

namespace pelgrove::board {

namespace {

// The direction code of a facing in the messages: 1 left, 2 right, 3 up, 4 down.
int directionCode(Facing f) { return static_cast<int>(f) + 1; }

bool namesInnerCells(const move::MoveMessage& m) {
    return (m.cell == -1 || move::isInnerCell(m.cell)) && (m.dotCell == -1 || move::isInnerCell(m.dotCell));
}

}  // namespace

void Board::tellPeer(Player sender, const move::MoveMessage& message) {
    if (observer_) observer_->onMessageToPeer(sender, message);
}

// ---- This machine's keys.

void Board::networkKeyPressed(Facing f) {
    if (networkRole_ == NetworkRole::None || !networkKeysLive_ || !levelRunning_) return;
    networkMove(networkRole_ == NetworkRole::Host ? Player::Green : Player::Red, f);
}

// A move by the rules of one keyboard, then what the other machine needs to
// draw it: at most one message for a dot or the goal, then always the
// creature's cell and the key's facing (so that a blocked move still turns
// the creature there).
void Board::networkMove(Player p, Facing f) {
    const int target = creatureCell(p) + step(f);
    if (!isCell(target)) return;  // a creature off the inner board: the key is ignored
    const int code = directionCode(f);
    switch (move(p, f)) {
    case MoveOutcome::BlackDot:
        tellPeer(p, move::MoveMessage::blackDot(target));
        break;
    case MoveOutcome::WhiteDot:
        tellPeer(p, move::MoveMessage::whiteDot(creatureCell(otherPlayer(p)), code, target));
        break;
    case MoveOutcome::Goal:
        reachedGoal(p);  // tells the other machine in a two-machine game
        break;
    case MoveOutcome::Step:
    case MoveOutcome::Wall:
    case MoveOutcome::Bumped:
        break;
    }
    tellPeer(p, move::MoveMessage::position(creatureCell(p), code));
}

// ---- The other machine's messages.

void Board::drawCreature(Player p, int cell, int code) {
    if (move::isFacingCode(code)) setCell(cell, creature(p, static_cast<Facing>(code - 1)));
}

// Each message is whole and carries absolute cells: the cells it leaves are
// cleared before the creature is drawn, so a creature that lands on its old
// cell or on the eaten dot's cell shows there. A direction code outside 1 to
// 4 moves the creature without drawing it.
void Board::applyPeerMessage(Player own, const move::MoveMessage& m) {
    if (!linked_ || !namesInnerCells(m)) return;
    const Player peer = otherPlayer(own);
    switch (m.kind) {
    case move::MoveKind::levelWon:
        peerReachedGoal(peer);
        break;
    case move::MoveKind::blackDot:
        setCell(m.dotCell, CellKind::Ground);
        break;
    case move::MoveKind::whiteDot:
        setCell(creatureCell(own), CellKind::Ground);
        setCreatureCell(own, m.cell);
        setCell(m.dotCell, CellKind::Ground);
        drawCreature(own, m.cell, m.direction);
        break;
    case move::MoveKind::position:
        setCell(creatureCell(peer), CellKind::Ground);
        setCreatureCell(peer, m.cell);
        drawCreature(peer, m.cell, m.direction);
        break;
    }
}

// ---- The countdown, the link and its end.

int Board::countdownTicked() {
    ++countdownTick_;
    if (countdownTick_ == 1) loadNextSeriesLevel();
    if (countdownTick_ < kCountdownTicks) return countdownTick_;
    countdownTick_ = 0;
    networkKeysLive_ = true;
    return kCountdownTicks;
}

void Board::link() {
    linked_ = true;
    mode_ = GameMode::TwoMachines;
}

void Board::unlink() {
    linked_ = false;
    networkKeysLive_ = false;
    countdownTick_ = 0;
}

}  // namespace pelgrove::board
