// The game rules on the board model alone (no window, no QApplication, no
// files: the levels come from a source in memory): the reset, the level
// series, packs and single files, the dots, the moves, the teleport, the goal
// in each game mode, the two-machine win and the end of a game; and what the
// board tells its observer. Every position is reached through the board's own
// operations.
#include "board/level/board.h"
#include "fake_levels.h"
#include "level_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace pelgrove::board;

namespace {

// Everything the board tells, in order of kind.
struct Recorder : Board::Observer {
    std::vector<int> changed;
    int panel = 0, results = 0, sounds = 0, starts = 0, stops = 0, countdowns = 0;
    std::vector<Player> levelsWon;
    void onCellChanged(int cell) override { changed.push_back(cell); }
    void onPanelChanged() override { ++panel; }
    void onResultChanged() override { ++results; }
    void onSound() override { ++sounds; }
    void onLevelStarted() override { ++starts; }
    void onLevelStopped() override { ++stops; }
    void onMessageToPeer(Player p, const pelgrove::move::MoveMessage& m) override {
        if (m.kind == pelgrove::move::MoveKind::levelWon) levelsWon.push_back(p);
    }
    void onCountdownRestart() override { ++countdowns; }
};

// A position to play from: level 1 of a series with these walls (and the
// ring) and this goal, these dots, and the creatures on these cells.
struct Position {
    std::vector<int> walls;
    int goal = 400;
    std::vector<int> blackDots, whiteDots;
    int green = kGreenStart, red = kRedStart;
};

// The eight moves of one keyboard.
const KeyMove kMoves[] = {
    {Player::Green, Facing::Left}, {Player::Green, Facing::Right}, {Player::Green, Facing::Up},
    {Player::Green, Facing::Down}, {Player::Red, Facing::Left},    {Player::Red, Facing::Right},
    {Player::Red, Facing::Up},     {Player::Red, Facing::Down},
};

class Rules : public ::testing::Test {
protected:
    void SetUp() override { board.setObserver(&seen); }

    static QByteArray levelText(std::vector<int> walls, int goal, const QByteArray& name) {
        return testfiles::levelText(std::move(walls), goal, name);
    }

    // Starts a series whose only level is position p: its walls and goal from
    // the level's text, its dots from the draws of the level's load, and each
    // creature that stands elsewhere thrown there by a black dot beside its
    // start cell (green eats it going left, red going right, and they face
    // that way). What the board told on the way is forgotten.
    void play(const Position& p) {
        levels.series = {{1, levelText(p.walls, p.goal, "Test")}};
        std::vector<int> black = p.blackDots;
        if (p.green != kGreenStart) black.push_back(kGreenStart - 1);
        if (p.red != kRedStart) black.push_back(kRedStart + 1);
        // The load draws 20 pairs, a white candidate and then a black one;
        // cell 0 is a wall and gets no dot.
        draws.cells.clear();
        for (std::size_t k = 0; k < std::max(black.size(), p.whiteDots.size()); ++k) {
            draws.cells.push_back(k < p.whiteDots.size() ? p.whiteDots[k] : 0);
            draws.cells.push_back(k < black.size() ? black[k] : 0);
        }
        ASSERT_LE(draws.cells.size(), 40u);
        board.setMode(GameMode::Series);
        board.startSeries();
        ASSERT_TRUE(board.levelRunning());
        if (p.green != kGreenStart) {
            draws.cells = {p.green};
            board.keyPressed(KeyMove{Player::Green, Facing::Left});
        }
        if (p.red != kRedStart) {
            draws.cells = {p.red};
            board.keyPressed(KeyMove{Player::Red, Facing::Right});
        }
        ASSERT_EQ(board.greenCell(), p.green);
        ASSERT_EQ(board.redCell(), p.red);
        seen = Recorder();
    }
    // A ring-only level running, the goal far away on 400, no dots.
    void runLevel() { play(Position{}); }

    // This machine's side of a linked game: the two-machine series, with
    // `ticks` of its countdown run (all of them: level 1 runs and the keys act).
    void link(NetworkRole role, int ticks = kCountdownTicks) {
        board.setNetworkRole(role);
        board.link();
        board.startSeries();
        for (int t = 0; t < ticks; ++t) board.countdownTicked();
    }

    std::vector<CellKind> snapshot() const {
        std::vector<CellKind> cells;
        for (int i = 0; i < kCells; ++i) cells.push_back(board.cell(i));
        return cells;
    }
    int count(CellKind kind) const {
        int n = 0;
        for (int i = 0; i < kCells; ++i) n += board.cell(i) == kind;
        return n;
    }
    static std::vector<CellKind> startCells() {
        std::vector<CellKind> cells;
        for (int i = 0; i < kCells; ++i)
            cells.push_back(isBorderCell(i) ? CellKind::Wall
                            : i == 44       ? CellKind::GreenDown
                            : i == 24       ? CellKind::RedDown
                                            : CellKind::Ground);
        return cells;
    }
    static std::vector<std::string> seriesAsked(int from, int to) {
        std::vector<std::string> asked;
        for (int n = from; n <= to; ++n) asked.push_back("series " + std::to_string(n));
        return asked;
    }

    testfiles::FakeLevels levels;
    testfiles::ScriptedDraws draws;
    int drawn = 0;
    Recorder seen;
    Board board{levels, [this] {
                    ++drawn;
                    return draws.next();
                }};
};

TEST_F(Rules, ANewBoardAndEveryResetShowTheStartPictures) {
    EXPECT_EQ(snapshot(), startCells()) << "a new board is a reset board";
    EXPECT_EQ(board.greenCell(), 44);
    EXPECT_EQ(board.redCell(), 24);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_EQ(board.mode(), GameMode::None);
    EXPECT_EQ(board.greenScore() + board.redScore() + board.levelNumber(), 0);
    for (int i : {-1, -23, 437, 100000}) EXPECT_EQ(board.cell(i), CellKind::Wall) << "outside the board: " << i;

    // Walls, dots of both kinds, a goal on the ring, the creatures elsewhere.
    Position p;
    p.walls = {100, 101, 102, 200, 300};
    p.goal = 5;
    p.blackDots = {150, 151};
    p.whiteDots = {165, 166};
    p.green = 250;
    p.red = 260;
    ASSERT_NO_FATAL_FAILURE(play(p));
    ASSERT_EQ(board.cell(5), CellKind::Goal);
    ASSERT_EQ(board.cell(151), CellKind::BlackDot);
    ASSERT_EQ(board.cell(166), CellKind::WhiteDot);
    ASSERT_EQ(board.cell(250), CellKind::GreenLeft);
    board.resetBoard();
    EXPECT_EQ(snapshot(), startCells());
    EXPECT_EQ(board.greenCell(), 44);
    EXPECT_EQ(board.redCell(), 24);
}

// ---- Levels of the series.

TEST_F(Rules, TheSeriesLoadsLevelOneWithItsWallsGoalAndName) {
    levels.series[1] = levelText({44, 100, 101}, 24, "First steps");
    board.setMode(GameMode::Series);
    board.startSeries();

    EXPECT_EQ(levels.asked, seriesAsked(1, 1));
    EXPECT_TRUE(board.levelRunning());
    EXPECT_TRUE(board.showingLevel());
    EXPECT_EQ(board.levelNumber(), 1);
    EXPECT_EQ(board.levelTitle(), (LevelTitle{1, "First steps"}));
    EXPECT_EQ(board.result(), Result::None);
    EXPECT_EQ(seen.starts, 1) << "the level's music starts";
    EXPECT_EQ(board.cell(100), CellKind::Wall);
    EXPECT_EQ(board.cell(44), CellKind::Wall) << "a wall over the green start replaces the creature";
    EXPECT_EQ(board.cell(24), CellKind::Goal) << "so does a goal over the red start";
    EXPECT_EQ(board.greenCell(), 44);
}

TEST_F(Rules, EachGoalLoadsTheNextNumberOfTheSeries) {
    for (int n = 1; n <= 100; ++n) levels.series[n] = levelText({}, 43, "L" + QByteArray::number(n));
    board.setMode(GameMode::Series);
    board.startSeries();
    for (int n = 1; n < 100; ++n) board.reachedGoal(Player::Green);
    EXPECT_EQ(board.levelTitle(), (LevelTitle{100, "L100"}));
    EXPECT_TRUE(board.levelRunning());
    board.reachedGoal(Player::Red);
    EXPECT_EQ(levels.asked, seriesAsked(1, 101));
    EXPECT_EQ(board.levelNumber(), 101);
    EXPECT_EQ(board.greenScore(), 99);
    EXPECT_EQ(board.redScore(), 1);
    EXPECT_EQ(board.result(), Result::GreenWins);
}

TEST_F(Rules, TheSeriesEndsAtTheFirstGapWithTheFinalResult) {
    for (int n : {1, 2, 4}) levels.series[n] = levelText({}, 43, "x");
    board.setMode(GameMode::Series);
    board.startSeries();
    board.reachedGoal(Player::Green);
    ASSERT_EQ(board.levelNumber(), 2);
    board.reachedGoal(Player::Red);
    EXPECT_EQ(board.levelNumber(), 3);
    EXPECT_EQ(levels.asked, seriesAsked(1, 3));
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.showingLevel());
    EXPECT_EQ(board.result(), Result::Tie);
    EXPECT_FALSE(board.levelTitle());
    EXPECT_EQ(board.greenScore(), 1);
    EXPECT_EQ(board.redScore(), 1);
}

TEST_F(Rules, ASeriesOrPackWithoutLevelsShowsTheIdleBoard) {
    board.setMode(GameMode::Series);
    board.startSeries();
    board.setPackName("Missing");
    board.setMode(GameMode::Pack);
    board.startPack();
    EXPECT_EQ(levels.asked, (std::vector<std::string>{"series 1", "pack Missing 1"}));
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.showingLevel());
    EXPECT_EQ(board.levelNumber(), 1);
    EXPECT_EQ(board.result(), Result::None) << "the TIE of an empty series is cleared at once";
    EXPECT_FALSE(board.levelTitle());
    EXPECT_EQ(snapshot(), startCells());
}

TEST_F(Rules, TheFinalResultGoesToTheHigherScore) {
    const struct { int green, red; Result result; } rows[] = {
        {3, 2, Result::GreenWins}, {2, 3, Result::RedWins}, {0, 0, Result::Tie}, {4, 4, Result::Tie}, {0, 7, Result::RedWins}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.green << ":" << r.red);
        levels.series.clear();
        for (int n = 1; n <= r.green + r.red; ++n) levels.series[n] = levelText({}, 43, "x");
        board.setMode(GameMode::Series);
        board.startSeries();
        for (int k = 0; k < r.green; ++k) board.reachedGoal(Player::Green);
        for (int k = 0; k < r.red; ++k) board.reachedGoal(Player::Red);
        if (r.green + r.red == 0) board.loadNextSeriesLevel();  // no goal: the result comes from the next load
        EXPECT_EQ(board.result(), r.result);
        EXPECT_EQ(board.greenScore(), r.green);
        EXPECT_EQ(board.redScore(), r.red);
        EXPECT_FALSE(board.levelRunning());
    }
}

TEST_F(Rules, BadLevelFilesLoadWithoutHarm) {
    const struct { const char* what; QByteArray text; int goalCell; QString name; } rows[] = {
        {"out-of-range walls and goal", "-5,437,999999,100,$500$#Far out#", -1, "Far out"},
        {"no marks at all", "just some words", 0, ""},
        {"an empty file", "", 0, ""},
        {"binary junk", QByteArray("\xff\x00\x01,,,$$##", 11), 0, ""},
    };
    board.setMode(GameMode::Series);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        levels.series[1] = r.text;
        if (board.levelRunning()) board.endGame();
        board.startSeries();
        EXPECT_TRUE(board.levelRunning());
        EXPECT_EQ(board.levelTitle(), (LevelTitle{1, r.name}));
        EXPECT_EQ(count(CellKind::Goal), r.goalCell < 0 ? 0 : 1);
        if (r.goalCell >= 0) {
            EXPECT_EQ(board.cell(r.goalCell), CellKind::Goal);
        }
    }
    // A goal on cell 0 is gone with the next key press: that level has no goal.
    board.keyPressed(std::nullopt);
    EXPECT_EQ(board.cell(0), CellKind::Wall);
}

// ---- Dots.

TEST_F(Rules, RandomDotsLandOnGroundOnlyBlackFirst) {
    ASSERT_NO_FATAL_FAILURE(runLevel());
    // Pairs of draws: the white candidate, then the black one.
    draws.cells = {100, 101,   // white 100, black 101
                   102, 102,   // the same cell: black wins
                   0, 103,     // a wall is dropped
                   44, 24,     // creatures are never covered
                   400, 104,   // nor is the goal
                   411, 411};  // the last cell a draw can name
    drawn = 0;
    board.scatterDots();
    const std::pair<int, CellKind> expected[] = {
        {100, CellKind::WhiteDot}, {101, CellKind::BlackDot}, {102, CellKind::BlackDot}, {103, CellKind::BlackDot},
        {104, CellKind::BlackDot}, {411, CellKind::BlackDot}, {0, CellKind::Wall},       {44, CellKind::GreenDown},
        {24, CellKind::RedDown},   {400, CellKind::Goal}};
    for (const auto& [cell, kind] : expected) EXPECT_EQ(board.cell(cell), kind) << cell;
    EXPECT_EQ(count(CellKind::BlackDot), 5);
    EXPECT_EQ(count(CellKind::WhiteDot), 1);
    EXPECT_EQ(drawn, 40) << "20 pairs are drawn whatever they hit";

    draws.cells = {200, 201};
    board.scatterDots();
    EXPECT_EQ(count(CellKind::BlackDot), 6) << "more dots keep the old ones";
}

TEST_F(Rules, TwoMachineDotsComeFromTheFixedLists) {
    levels.series[1] = levelText({}, 0, "Corner");
    link(NetworkRole::Host, 1);  // the first tick loads the level
    const auto dots = [&](CellKind kind) {
        std::vector<int> cells;
        for (int i = 0; i < kCells; ++i)
            if (board.cell(i) == kind) cells.push_back(i);
        return cells;
    };
    const std::vector<int> black = {38, 104, 108, 111, 142, 154, 217, 226, 257, 285, 287, 311, 314, 326, 381};
    const std::vector<int> white = {59, 88, 133, 196, 201, 203, 231, 255, 349, 361, 364};
    EXPECT_EQ(dots(CellKind::BlackDot), black);
    EXPECT_EQ(dots(CellKind::WhiteDot), white);
    EXPECT_EQ(board.cell(0), CellKind::Goal) << "the goal is drawn after the dots";

    board.scatterDots();
    EXPECT_EQ(dots(CellKind::BlackDot), black);
    EXPECT_EQ(dots(CellKind::WhiteDot), white);
    EXPECT_EQ(board.cell(0), CellKind::Wall) << "each white dot of the list gives cell 0 its wall back";
    EXPECT_EQ(drawn, 0);
}

// ---- The moves.

enum class Target { Wall, Ground, BlackDot, WhiteDot, OtherCreature, Goal };

TEST_F(Rules, EachMoveAgainstEachKindOfCell) {
    constexpr int kMover = 200, kOther = 140, kLanding = 300, kDot = 410;
    for (const KeyMove& m : kMoves) {
        for (Target t : {Target::Wall, Target::Ground, Target::BlackDot, Target::WhiteDot, Target::OtherCreature,
                         Target::Goal}) {
            SCOPED_TRACE(testing::Message() << "player " << int(m.player) << ", facing " << int(m.facing)
                                            << ", target " << int(t));
            const CellKind moved = creature(m.player, m.facing), thrown = creature(otherPlayer(m.player), m.facing);
            const int target = kMover + step(m.facing);
            const int other = t == Target::OtherCreature ? target : kOther;
            Position p;
            (m.player == Player::Green ? p.green : p.red) = kMover;
            (m.player == Player::Green ? p.red : p.green) = other;
            if (t == Target::Wall) p.walls = {target};
            if (t == Target::Goal) p.goal = target;
            if (t == Target::BlackDot) p.blackDots = {target};
            p.whiteDots = {kDot};
            if (t == Target::WhiteDot) p.whiteDots.push_back(target);
            ASSERT_NO_FATAL_FAILURE(play(p));
            board.setMode(GameMode::None);  // a goal is then reported and changes nothing
            draws.cells = {0, kDot, kLanding};  // a wall and a dot first: the draw goes on until ground

            auto expected = snapshot();
            board.keyPressed(m);

            int moverAt = kMover, otherAt = other, sound = 0;
            switch (t) {
            case Target::Wall: break;
            case Target::Ground:
                expected[kMover] = CellKind::Ground;
                expected[target] = moved;
                moverAt = target;
                break;
            case Target::BlackDot:
                sound = 1;
                expected[target] = CellKind::Ground;
                expected[kMover] = CellKind::Ground;
                expected[kLanding] = moved;
                moverAt = kLanding;
                break;
            case Target::WhiteDot:
                sound = 1;
                expected[target] = CellKind::Ground;
                expected[kOther] = CellKind::Ground;
                expected[kLanding] = thrown;
                otherAt = kLanding;
                break;
            case Target::OtherCreature: sound = 1; break;
            case Target::Goal: break;  // the creature is not moved onto it
            }
            EXPECT_EQ(snapshot(), expected);
            EXPECT_EQ(board.creatureCell(m.player), moverAt);
            EXPECT_EQ(board.creatureCell(otherPlayer(m.player)), otherAt);
            EXPECT_EQ(seen.sounds, sound);
            EXPECT_EQ(draws.cells.size(), t == Target::BlackDot || t == Target::WhiteDot ? 0u : 3u);
        }
    }
}

TEST_F(Rules, AMoveReportsWhatItMet) {
    Position p;
    p.walls = {177};
    p.goal = 225;
    p.blackDots = {223};
    p.whiteDots = {178};
    p.green = 200;
    p.red = 201;
    ASSERT_NO_FATAL_FAILURE(play(p));
    draws.cells = {300, 301};
    EXPECT_EQ(board.move(Player::Green, Facing::Up), MoveOutcome::Wall);
    EXPECT_EQ(board.move(Player::Green, Facing::Right), MoveOutcome::Bumped);
    EXPECT_EQ(board.move(Player::Green, Facing::Down), MoveOutcome::BlackDot);
    EXPECT_EQ(board.greenCell(), 300);
    EXPECT_EQ(board.move(Player::Red, Facing::Up), MoveOutcome::WhiteDot);
    EXPECT_EQ(board.greenCell(), 301) << "a white dot throws the other creature";
    EXPECT_EQ(board.cell(301), CellKind::GreenUp);
    EXPECT_EQ(board.move(Player::Red, Facing::Down), MoveOutcome::Step);
    EXPECT_EQ(board.move(Player::Red, Facing::Right), MoveOutcome::Goal);
    EXPECT_EQ(board.redCell(), 224);
    EXPECT_EQ(board.cell(224), CellKind::RedDown);
    EXPECT_EQ(board.cell(225), CellKind::Goal) << "a goal is reported, not entered";
    EXPECT_TRUE(board.levelRunning()) << "nor handled";
}

TEST_F(Rules, TheGoalOfEachMoveScoresItsPlayer) {
    for (const KeyMove& m : kMoves) {
        SCOPED_TRACE(testing::Message() << "player " << int(m.player) << ", facing " << int(m.facing));
        Position p;  // a series of one level: the goal ends it
        (m.player == Player::Green ? p.green : p.red) = 200;
        (m.player == Player::Green ? p.red : p.green) = 100;
        p.goal = 200 + step(m.facing);
        ASSERT_NO_FATAL_FAILURE(play(p));
        board.keyPressed(m);
        EXPECT_EQ(board.greenScore(), m.player == Player::Green ? 1 : 0);
        EXPECT_EQ(board.redScore(), m.player == Player::Red ? 1 : 0);
        EXPECT_EQ(board.result(), m.player == Player::Green ? Result::GreenWins : Result::RedWins);
    }
}

TEST_F(Rules, EveryKeyPutsTheWallBackOnCellZeroAndOnlyThat) {
    levels.series = {{1, levelText({}, 0, "Corner")}};  // the goal on cell 0
    const struct {
        const char* name;
        std::function<void()> reach;
    } states[] = {
        {"a level runs",
         [&] {
             board.setMode(GameMode::Series);
             board.startSeries();
         }},
        {"linked, during the countdown", [&] { link(NetworkRole::Host, 1); }},
        {"linked, the level won",
         [&] {
             link(NetworkRole::Host);
             board.reachedGoal(Player::Green);
         }},
        {"the link ended after a won level",
         [&] {
             link(NetworkRole::Joiner);
             board.reachedGoal(Player::Red);
             board.unlink();
         }},
    };
    const std::optional<KeyMove> keys[] = {KeyMove{Player::Green, Facing::Left}, KeyMove{Player::Red, Facing::Up},
                                           std::nullopt};
    for (const auto& s : states) {
        for (const std::optional<KeyMove>& key : keys) {
            SCOPED_TRACE(testing::Message() << s.name << ", key " << (key ? int(key->player) * 4 + int(key->facing) : -1));
            board.unlink();
            s.reach();
            ASSERT_EQ(board.cell(0), CellKind::Goal);
            if (board.levelRunning() && !board.linked() && key == kMoves[0]) continue;  // green steps left
            auto expected = snapshot();
            expected[0] = CellKind::Wall;
            board.keyPressed(key);
            EXPECT_EQ(snapshot(), expected);
        }
    }
}

TEST_F(Rules, InALinkedGameOnlyTheArrowsActAndOnlyOnceTheCountdownHasEnded) {
    levels.series[1] = levelText({}, 400, "Open");
    for (NetworkRole role : {NetworkRole::Host, NetworkRole::Joiner}) {
        SCOPED_TRACE(role == NetworkRole::Host ? "host" : "joiner");
        board.unlink();
        link(role, kCountdownTicks - 1);
        ASSERT_TRUE(board.levelRunning());
        const auto before = snapshot();
        for (const KeyMove& m : kMoves) board.keyPressed(m);
        EXPECT_EQ(snapshot(), before) << "no key acts during the countdown";

        board.countdownTicked();
        ASSERT_TRUE(board.networkKeysLive());
        for (const KeyMove& m : kMoves)
            if (m.player == Player::Red) board.keyPressed(m);
        EXPECT_EQ(snapshot(), before) << "W A S D do nothing in a linked game";
        board.keyPressed(KeyMove{Player::Green, Facing::Down});
        const int own = role == NetworkRole::Host ? 44 : 24;
        EXPECT_EQ(board.creatureCell(role == NetworkRole::Host ? Player::Green : Player::Red), own + 23)
            << "an arrow moves this machine's creature";
    }
}

TEST_F(Rules, ATeleportEndsOnABoardWithHardlyAnyGround) {
    // Walls on every cell but the creatures', a black dot left of green and
    // one cell of ground beyond it.
    Position p;
    for (int i = 0; i < kCells; ++i)
        if (!isBorderCell(i) && i != 24 && i != 44 && i != 43 && i != 42) p.walls.push_back(i);
    p.blackDots = {43};
    ASSERT_NO_FATAL_FAILURE(play(p));
    ASSERT_EQ(count(CellKind::Ground), 1);
    draws.cells.clear();  // every draw names the wall on cell 0
    board.keyPressed(KeyMove{Player::Green, Facing::Left});
    // The eaten dot and the one cell left are the ground to choose from.
    EXPECT_TRUE(board.greenCell() == 42 || board.greenCell() == 43) << board.greenCell();
    EXPECT_EQ(board.cell(board.greenCell()), CellKind::GreenLeft);
    EXPECT_EQ(count(CellKind::GreenLeft), 1);

    // With no ground at all the creature stays.
    p.walls.push_back(42);
    p.walls.push_back(43);
    p.blackDots.clear();
    ASSERT_NO_FATAL_FAILURE(play(p));
    ASSERT_EQ(count(CellKind::Ground), 0);
    EXPECT_FALSE(board.teleport(Player::Green, Facing::Up));
    EXPECT_EQ(board.greenCell(), 44);
    EXPECT_EQ(board.cell(44), CellKind::GreenDown);
}

// ---- The goal in each game mode.

TEST_F(Rules, TheGoalScoresAndLeadsOnByGameMode) {
    for (int n : {1, 2}) levels.series[n] = levelText({}, 43, "S" + QByteArray::number(n));
    for (int n : {1, 2}) levels.packs[{"Pack", n}] = levelText({}, 43, "P" + QByteArray::number(n));

    // The level series: the point, then the next level with its music anew.
    board.setMode(GameMode::Series);
    board.startSeries();
    board.keyPressed(KeyMove{Player::Green, Facing::Left});
    EXPECT_EQ(seen.sounds, 1);
    EXPECT_EQ(board.greenScore(), 1);
    EXPECT_EQ(board.levelTitle(), (LevelTitle{2, "S2"}));
    EXPECT_TRUE(board.levelRunning());
    EXPECT_EQ(seen.stops, 1);
    EXPECT_EQ(seen.starts, 2);

    // The last level's point counts before the final result.
    board.keyPressed(KeyMove{Player::Green, Facing::Left});
    EXPECT_EQ(board.greenScore(), 2);
    EXPECT_EQ(board.result(), Result::GreenWins);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_EQ(seen.stops, 2);

    // A pack: the same with the pack's own levels, asked for by its name.
    levels.asked.clear();
    board.setPackName("Pack");
    board.setMode(GameMode::Pack);
    board.startPack();
    EXPECT_EQ(board.levelTitle(), (LevelTitle{1, "P1"}));
    EXPECT_EQ(board.result(), Result::None);
    board.reachedGoal(Player::Red);
    EXPECT_EQ(board.redScore(), 1);
    EXPECT_EQ(board.levelTitle(), (LevelTitle{2, "P2"}));
    EXPECT_EQ(levels.asked, (std::vector<std::string>{"pack Pack 1", "pack Pack 2"}));

    // A single level file: the winner, no point, the idle board.
    board.setMode(GameMode::SingleFile);
    board.reachedGoal(Player::Red);
    EXPECT_EQ(board.result(), Result::RedWins);
    EXPECT_EQ(board.redScore(), 1);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.showingLevel());
    EXPECT_FALSE(board.levelTitle());
    EXPECT_EQ(snapshot(), startCells());

    // No game mode: nothing at all.
    board.setMode(GameMode::Series);
    board.startSeries();
    board.setMode(GameMode::None);
    const int sounds = seen.sounds;
    board.reachedGoal(Player::Green);
    EXPECT_TRUE(board.levelRunning());
    EXPECT_EQ(seen.sounds, sounds);
    EXPECT_EQ(board.greenScore(), 0);
}

TEST_F(Rules, AWinInATwoMachineGameTellsThePeerAndRestartsTheCountdown) {
    for (int n : {1, 2}) levels.series[n] = levelText({}, 400, n == 1 ? "Open" : "Next");
    link(NetworkRole::Host);
    ASSERT_TRUE(board.networkKeysLive());
    board.reachedGoal(Player::Green);
    EXPECT_EQ(seen.levelsWon, std::vector<Player>{Player::Green});
    EXPECT_EQ(board.greenScore(), 1);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.networkKeysLive());
    EXPECT_EQ(seen.countdowns, 1);
    EXPECT_EQ(seen.stops, 1);
    EXPECT_TRUE(board.showingLevel()) << "the board shows the won level until the countdown loads the next";
    EXPECT_EQ(board.levelTitle(), (LevelTitle{1, "Open"}));

    // The next level, and the other machine's win counts for its creature.
    for (int t = 0; t < kCountdownTicks; ++t) board.countdownTicked();
    ASSERT_EQ(board.levelTitle(), (LevelTitle{2, "Next"}));
    ASSERT_TRUE(board.networkKeysLive());
    board.peerReachedGoal(Player::Red);
    EXPECT_EQ(board.redScore(), 1);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.networkKeysLive());
    board.peerReachedGoal(Player::Green);
    EXPECT_EQ(board.greenScore(), 2);
    EXPECT_EQ(seen.countdowns, 3);
    EXPECT_EQ(seen.sounds, 3);
    EXPECT_EQ(seen.levelsWon.size(), 1u) << "a peer's win is not told back";
}

TEST_F(Rules, EndGameReturnsToTheIdleBoard) {
    for (int n : {1, 2}) levels.series[n] = levelText({}, 400, "x");
    // A linked game on its second level, with a point and the fixed dots.
    link(NetworkRole::Host);
    board.reachedGoal(Player::Green);
    for (int t = 0; t < kCountdownTicks; ++t) board.countdownTicked();
    ASSERT_TRUE(board.levelRunning());
    ASSERT_TRUE(board.networkKeysLive());
    ASSERT_EQ(board.cell(38), CellKind::BlackDot);
    seen = Recorder();

    EXPECT_TRUE(board.endGame());
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.linked());
    EXPECT_FALSE(board.networkKeysLive());
    EXPECT_FALSE(board.showingLevel());
    EXPECT_EQ(board.greenScore(), 0);
    EXPECT_EQ(board.levelNumber(), 0);
    EXPECT_FALSE(board.levelTitle());
    EXPECT_EQ(board.mode(), GameMode::TwoMachines) << "the game mode stays";
    EXPECT_EQ(snapshot(), startCells());
    EXPECT_EQ(seen.sounds, 1);
    EXPECT_EQ(seen.stops, 1);

    const auto before = seen.panel;
    EXPECT_FALSE(board.endGame()) << "no level runs: nothing to end";
    EXPECT_EQ(seen.sounds, 1);
    EXPECT_EQ(seen.panel, before);
}

// ---- Single level files.

TEST_F(Rules, ASingleFileIsOneLevelWithItsGoalDrawnBeforeTheDots) {
    levels.series[1] = levelText({}, 43, "x");
    board.setMode(GameMode::Series);
    board.startSeries();
    board.reachedGoal(Player::Green);  // a finished series: its score and winner on show
    ASSERT_EQ(board.result(), Result::GreenWins);

    board.setMode(GameMode::SingleFile);
    board.startSingleFile();
    EXPECT_EQ(board.greenScore(), 0);
    EXPECT_EQ(board.result(), Result::None);
    EXPECT_FALSE(board.levelRunning());

    levels.files["/home/me/mine"] = levelText({100}, 200, "Mine");
    draws.cells = {200, 201};  // a white dot candidate on the goal, a black one beside it
    board.loadSingleFile("/home/me/mine");
    EXPECT_EQ(levels.asked.back(), "file /home/me/mine");
    EXPECT_TRUE(board.levelRunning());
    EXPECT_TRUE(board.showingLevel());
    EXPECT_EQ(board.levelTitle(), (LevelTitle{0, "Mine"}));
    EXPECT_EQ(board.cell(200), CellKind::Goal);
    EXPECT_EQ(board.cell(201), CellKind::BlackDot);
    EXPECT_EQ(board.cell(100), CellKind::Wall);
    EXPECT_EQ(seen.starts, 2);
}

TEST_F(Rules, ASingleFileLoadsNothingWhenUnreadableOrWhileALevelRuns) {
    board.setMode(GameMode::SingleFile);
    board.startSingleFile();
    board.loadSingleFile("/nowhere");  // the source has no such file
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.showingLevel());
    EXPECT_EQ(snapshot(), startCells());
    EXPECT_EQ(seen.starts, 0);

    // A level started while the dialog waited: the file is not even read.
    levels.series[1] = levelText({}, 300, "Series");
    levels.files["/mine"] = levelText({}, 200, "Mine");
    board.setMode(GameMode::Series);
    board.startSeries();
    const auto before = snapshot();
    const std::size_t asked = levels.asked.size();
    board.loadSingleFile("/mine");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(levels.asked.size(), asked);
    EXPECT_EQ(board.levelTitle(), (LevelTitle{1, "Series"}));
}

// ---- What the board tells.

TEST_F(Rules, EachChangedCellIsToldOnceAndNothingElse) {
    ASSERT_NO_FATAL_FAILURE(runLevel());
    board.keyPressed(KeyMove{Player::Green, Facing::Left});
    EXPECT_EQ(seen.changed, (std::vector<int>{44, 43})) << "a step: the old cell, then the new one";
    seen.changed.clear();
    board.keyPressed(KeyMove{Player::Green, Facing::Up});  // into the ring
    EXPECT_TRUE(seen.changed.empty());
    board.resetBoard();
    EXPECT_EQ(seen.changed, (std::vector<int>{43, 44, 400})) << "the creature and the goal; the ring stays";
}

}  // namespace
