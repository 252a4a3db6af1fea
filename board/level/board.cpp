/*
 * Holds one game's cells, creature positions, scores and flags and changes them by its rules,
 * telling the observer when one is set. Loading a level runs in a fixed sequence: reset, walls,
 * dots and goal, title, then beginLevel, which marks it as running. From there keyPressed hands a
 * key to move, and a goal that move reports goes to reachedGoal, which by game mode loads the next
 * level, shows the winner or leaves the next load to the countdown. A creature's position is
 * stored apart from the picture in its cell, so code that moves one has to update both.
 */
#include "board/level/board.h"

#include "board/level/levelsource.h"
#include "board/level/leveltext.h"
#include "core/text.h"

#include <algorithm>
#include <vector>

namespace pelgrove::board {

namespace {

// Random cells are drawn from 0 to 411: the last cell inside the ring is 412,
// and the draw never names the bottom row.
constexpr double kDrawFactor = 412.0;
constexpr int kDrawnCells = 412;
constexpr int kDotDraws = 20;

// A teleport draws until it finds ground; on a board with hardly any ground
// left it stops drawing after this many tries and picks among the ground
// cells directly, so that a key press always ends.
constexpr int kTeleportDraws = 8 * kDrawnCells;

constexpr std::size_t kDotListFields = 20;
constexpr auto kBlackDots = numberList<kDotListFields>(kBlackDotList);
constexpr auto kWhiteDots = numberList<kDotListFields>(kWhiteDotList);

// The board after a reset.
constexpr std::array<CellKind, kCells> resetCells() {
    std::array<CellKind, kCells> cells{};
    cells.fill(CellKind::Ground);
    for (int i : kBorderCellList) cells[static_cast<std::size_t>(i)] = CellKind::Wall;
    cells[kGreenStart] = CellKind::GreenDown;
    cells[kRedStart] = CellKind::RedDown;
    return cells;
}
constexpr std::array<CellKind, kCells> kResetCells = resetCells();

Result winnerOf(Player p) { return p == Player::Green ? Result::GreenWins : Result::RedWins; }

}  // namespace

// The cells are filled directly, not through setCell, as no observer can be set yet.
Board::Board(LevelSource& levels, Random random)
    : levels_(levels), random_(std::move(random)), cells_(kResetCells) {}

// ---- State.

void Board::setCell(int i, CellKind kind) {
    // The range check lets callers pass cell numbers from level text or a peer message unchecked:
    // one off the board changes nothing.
    if (!isCell(i)) return;
    CellKind& c = cells_[static_cast<std::size_t>(i)];
    // An unchanged kind is not reported, so a reset tells the observer only of cells that differ.
    // The new kind is stored before the call, so an observer that reads cell(i) gets it.
    if (c == kind) return;
    c = kind;
    if (observer_) observer_->onCellChanged(i);
}

void Board::playSound() {
    if (observer_) observer_->onSound();
}

void Board::panelChanged() {
    if (observer_) observer_->onPanelChanged();
}

void Board::showResult(Result result) {
    result_ = result;
    if (observer_) observer_->onResultChanged();
}

// A random value of 0.5 gives cell 206.
int Board::drawCell() const { return fw::toInteger(random_() * kDrawFactor); }

// ---- The reset.

void Board::resetBoard() {
    // Scores, title, result and the running flag are left alone; callers that need them cleared do
    // so themselves.
    for (int i = 0; i < kCells; ++i) setCell(i, kResetCells[static_cast<std::size_t>(i)]);
    greenCell_ = kGreenStart;
    redCell_ = kRedStart;
}

// ---- Dots.

void Board::scatterDots() {
    if (linked_)
        placeFixedDots();
    else
        placeRandomDots();
}

void Board::placeRandomDots() {
    for (int k = 0; k < kDotDraws; ++k) {
        const int white = drawCell();
        const int black = drawCell();
        // Black is placed first, so when both draws name the same ground cell it becomes black and
        // the white one is dropped. Draws that miss ground are not repeated, so a level gets at
        // most 20 dots of each colour.
        if (cell(black) == CellKind::Ground) setCell(black, CellKind::BlackDot);
        if (cell(white) == CellKind::Ground) setCell(white, CellKind::WhiteDot);
    }
}

void Board::placeFixedDots() {
    for (std::size_t f = 1; f < kDotListFields; ++f)
        if (cell(kBlackDots[f]) == CellKind::Ground) setCell(kBlackDots[f], CellKind::BlackDot);
    // A cell in both lists stays black: 38 is filled by the first loop and no longer shows ground
    // here.
    for (std::size_t f = 1; f < kDotListFields; ++f) {
        if (cell(kWhiteDots[f]) == CellKind::Ground) setCell(kWhiteDots[f], CellKind::WhiteDot);
        setCell(0, CellKind::Wall);
    }
}

// ---- Moves.

void Board::keyPressed(std::optional<KeyMove> key) {
    setCell(0, CellKind::Wall);
    if (!key) return;
    if (linked_) {
        // The arrows (green's keys on one keyboard) steer this machine's creature.
        if (key->player == Player::Green) networkKeyPressed(key->facing);
        return;
    }
    if (!levelRunning_) return;
    if (move(key->player, key->facing) == MoveOutcome::Goal) reachedGoal(key->player);
}

// The order of checks matters: first what the target cell shows, then whether the other creature
// stands there, then the goal. Only a step moves or turns the creature of p itself without a
// teleport; a wall, a bump or the goal leaves its cell and picture as they were.
MoveOutcome Board::move(Player p, Facing f) {
    const Player other = otherPlayer(p);
    // A creature in cell 100 that goes up aims at 77. A target off the board reads as a wall, so
    // it needs no check of its own.
    const int target = creatureCell(p) + step(f);
    switch (cell(target)) {
    case CellKind::Wall:
        return MoveOutcome::Wall;
    case CellKind::BlackDot:
        playSound();
        // The dot is cleared before the teleport, so its cell already counts as ground and may be
        // drawn as the landing place.
        setCell(target, CellKind::Ground);
        teleport(p, f);
        return MoveOutcome::BlackDot;
    case CellKind::WhiteDot:
        playSound();
        setCell(target, CellKind::Ground);
        // The eater stays where it is; the other creature jumps and takes on the facing of the
        // eater's move.
        teleport(other, f);
        return MoveOutcome::WhiteDot;
    default:
        break;
    }
    if (target == creatureCell(other)) {
        playSound();
        return MoveOutcome::Bumped;
    }
    if (cell(target) == CellKind::Goal) return MoveOutcome::Goal;
    setCell(creatureCell(p), CellKind::Ground);
    setCreatureCell(p, target);
    setCell(target, creature(p, f));
    return MoveOutcome::Step;
}

bool Board::teleport(Player p, Facing f) {
    int found = -1;
    for (int tries = 0; tries < kTeleportDraws && found < 0; ++tries) {
        const int c = drawCell();
        if (cell(c) == CellKind::Ground) found = c;
    }
    if (found < 0) {
        std::vector<int> ground;
        // Searches the same range as the draws, so ground from cell 412 on is not used here
        // either.
        for (int c = 0; c < kDrawnCells; ++c)
            if (cell(c) == CellKind::Ground) ground.push_back(c);
        if (ground.empty()) return false;
        // With 4 ground cells a random value of 0.25 picks index 1. The clamp keeps the index
        // valid even if the source returned 1.0, which would give 4.
        const int k = fw::toInteger(random_() * static_cast<double>(ground.size()));
        found = ground[static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(ground.size()) - 1))];
    }
    setCell(creatureCell(p), CellKind::Ground);
    setCell(found, creature(p, f));
    setCreatureCell(p, found);
    return true;
}

// ---- Levels.

void Board::resetScores() {
    // The next numbered load counts up first, so 0 here makes it level 1. The observer is not
    // told; each caller calls panelChanged afterwards.
    levelNumber_ = 0;
    greenScore_ = 0;
    redScore_ = 0;
    levelTitle_.reset();
}

// Call this last, once cells and title are set, because the observer is told at once and may read
// them.
void Board::beginLevel() {
    levelRunning_ = true;
    showingLevel_ = true;
    if (observer_) observer_->onLevelStarted();
    panelChanged();
}

void Board::showFinalResult() {
    showingLevel_ = false;
    levelTitle_.reset();
    panelChanged();
    showResult(greenScore_ > redScore_ ? Result::GreenWins : redScore_ > greenScore_ ? Result::RedWins : Result::Tie);
}

void Board::drawLevel(const LevelData& level) {
    for (int c : level.walls) setCell(c, CellKind::Wall);
}

// Loads level levelNumber() + 1 of the series or of the pack; the series
// scatters its dots as the game requires, a pack draws them at random. Shows
// the final result when the level is missing.
void Board::loadNumberedLevel(bool pack) {
    // The reset comes before the read, so a missing level leaves the bare board under the final
    // result, with the counter already raised.
    resetBoard();
    ++levelNumber_;
    const std::optional<QByteArray> text =
        pack ? levels_.packLevel(packName_, levelNumber_) : levels_.seriesLevel(levelNumber_);
    if (!text) {
        showFinalResult();
        return;
    }
    const LevelData level = parseLevel(*text);
    drawLevel(level);
    if (pack)
        placeRandomDots();
    else
        scatterDots();
    // Dots go only on ground and so spare the walls; the goal comes after them and replaces a dot
    // on its cell. A negative goal means none is drawn.
    if (level.goal >= 0) setCell(level.goal, CellKind::Goal);
    levelTitle_ = LevelTitle{levelNumber_, QString::fromUtf8(level.name)};
    beginLevel();
}

void Board::startSeries() {
    resetScores();
    // In a two-machine game the first tick of the countdown loads the level instead.
    if (mode_ != GameMode::TwoMachines) loadNextSeriesLevel();
    panelChanged();
    // Clearing the result comes last, so it also wipes the tie at 0 to 0 that a missing first
    // level would have shown.
    showResult(Result::None);
}

void Board::loadNextSeriesLevel() { loadNumberedLevel(false); }

void Board::startPack() {
    resetScores();
    loadNextPackLevel();
    panelChanged();
    showResult(Result::None);
}

void Board::loadNextPackLevel() { loadNumberedLevel(true); }

void Board::startSingleFile() {
    resetScores();
    panelChanged();
    showResult(Result::None);
}

// The goal is drawn before the dots: it never gets one.
void Board::loadSingleFile(const QString& path) {
    if (levelRunning_) return;
    // The file is read before anything changes, so an unreadable one leaves the current board,
    // title and result in place.
    const std::optional<QByteArray> text = levels_.singleFile(path);
    if (!text) return;
    const LevelData level = parseLevel(*text);
    resetBoard();
    drawLevel(level);
    if (level.goal >= 0) setCell(level.goal, CellKind::Goal);
    levelTitle_ = LevelTitle{0, QString::fromUtf8(level.name)};
    placeRandomDots();
    beginLevel();
}

// ---- The goal and the end of a game.

void Board::scoreAndStop(Player p) {
    playSound();
    ++(p == Player::Green ? greenScore_ : redScore_);
    panelChanged();
    levelRunning_ = false;
    if (observer_) observer_->onLevelStopped();
}

// The creature still stands beside the goal here. In a series or pack the next level is loaded
// before this returns, so both creatures are then back on their start cells.
void Board::reachedGoal(Player p) {
    switch (mode_) {
    case GameMode::Series:
        scoreAndStop(p);
        loadNextSeriesLevel();
        break;
    case GameMode::SingleFile:
        playSound();
        levelRunning_ = false;
        if (observer_) observer_->onLevelStopped();
        resetBoard();
        showingLevel_ = false;
        levelTitle_.reset();
        panelChanged();
        showResult(winnerOf(p));
        break;
    case GameMode::Pack:
        scoreAndStop(p);
        loadNextPackLevel();
        break;
    case GameMode::TwoMachines:
        // Told before the board's own state changes, and ahead of the position message that
        // networkMove sends once this returns.
        tellPeer(p, move::MoveMessage::levelWon());
        scoreAndStop(p);
        // The keys stay off until the countdown's last tick turns them on again.
        networkKeysLive_ = false;
        if (observer_) observer_->onCountdownRestart();
        break;
    case GameMode::None:
        break;
    }
}

// The board keeps showing the won level until the countdown loads the next.
void Board::peerReachedGoal(Player peer) {
    // Mirrors the winner's side without sending anything back: each machine counts the point on
    // its own board.
    levelRunning_ = false;
    networkKeysLive_ = false;
    if (observer_) observer_->onCountdownRestart();
    playSound();
    ++(peer == Player::Green ? greenScore_ : redScore_);
    panelChanged();
    if (observer_) observer_->onLevelStopped();
}

bool Board::endGame() {
    // Between two levels of a two-machine game no level runs, so the call changes nothing then and
    // the link stays.
    if (!levelRunning_) return false;
    playSound();
    levelRunning_ = false;
    if (observer_) observer_->onLevelStopped();
    resetBoard();
    showingLevel_ = false;
    showResult(Result::None);
    networkKeysLive_ = false;
    // Scores and title are cleared before panelChanged, so the panel is told once, with the final
    // state. The game mode is kept.
    resetScores();
    linked_ = false;
    panelChanged();
    return true;
}

}  // namespace pelgrove::board
