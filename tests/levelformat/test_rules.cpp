// The game rules on the board model alone (no window, no QApplication): the
// reset, the level series, packs and single files, the dots, the key table,
// the teleport, the goal in each game mode, the two-machine win and the end
// of a game; and what the board tells its observer.
#include "board/level/board.h"
#include "board/level/levelfile.h"
#include "core/folderitem.h"
#include "level_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace pelgrove::board;

namespace {

// Everything the board tells, in order of kind.
struct Recorder : Board::Observer {
    // Cells in the order they were told, repeats included, so a test can check both the order and
    // that no cell is told twice.
    std::vector<int> changed;
    // These totals run on through a whole test and start at 0 with each new fixture. A test that
    // needs one step's share compares with a value saved before it.
    int panel = 0, results = 0, sounds = 0, starts = 0, stops = 0, countdowns = 0;
    std::vector<Player> levelsWon;
    void onCellChanged(int cell) override { changed.push_back(cell); }
    void onPanelChanged() override { ++panel; }
    void onResultChanged() override { ++results; }
    void onSound() override { ++sounds; }
    void onLevelStarted() override { ++starts; }
    void onLevelStopped() override { ++stops; }
    void onMessageToPeer(Player p, const pelgrove::net::MoveMessage& m) override {
        // Other kinds of message are dropped, so the list holds nothing but wins sent to the peer.
        if (m.kind == pelgrove::net::MoveKind::levelWon) levelsWon.push_back(p);
    }
    void onCountdownRestart() override { ++countdowns; }
};

class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The board looks for the Levels and Extras folders under the program folder, so each test
        // sees just the files it wrote itself.
        fw::setProgramFolder(dir.path());
        // The board was built as a member before this line, so the pictures it set up while being
        // constructed are not recorded.
        board.setObserver(&seen);
    }
    void TearDown() override { fw::setProgramFolder(QString()); }

    void writeFile(const QString& relative, const QByteArray& bytes) { testfiles::writeFile(dir.path(), relative, bytes); }
    static QByteArray levelText(std::vector<int> walls, int goal, const QByteArray& name) {
        return testfiles::levelText(std::move(walls), goal, name);
    }
    // A running level of the series: "Level 01" with the ring only and the
    // goal far away on 400; no dots (every draw gives the wall on cell 0).
    void runLevel() {
        writeFile("Levels/Level 01", levelText({}, 400, "Open"));
        board.setMode(GameMode::Series);
        board.startSeries();
        ASSERT_TRUE(board.levelRunning());
    }
    // Puts the creatures on cells of the test's choosing.
    void place(int green, int red) {
        // Clear the old cells before the positions change, or the old pictures would stay behind
        // as a second pair. The new pictures come last, so a creature may be put on a cell that
        // the other has just left.
        board.setCell(board.greenCell(), CellKind::Ground);
        board.setCell(board.redCell(), CellKind::Ground);
        board.setCreatureCell(Player::Green, green);
        board.setCreatureCell(Player::Red, red);
        board.setCell(green, CellKind::GreenDown);
        board.setCell(red, CellKind::RedDown);
    }
    // Returns a copy, so a test can keep it, alter single cells to describe the expected result,
    // and compare after the move.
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
        // Builds the start board without asking the board under test. A row has 23 cells, so 24
        // and 44 are the left and right ends of the first row inside the ring.
        std::vector<CellKind> cells;
        for (int i = 0; i < kCells; ++i)
            cells.push_back(isBorderCell(i) ? CellKind::Wall
                            : i == 44       ? CellKind::GreenDown
                            : i == 24       ? CellKind::RedDown
                                            : CellKind::Ground);
        return cells;
    }

    QTemporaryDir dir;
    // The test fills cells with the draws it wants, and next takes them one by one. What is left
    // over shows how many were used.
    testfiles::ScriptedDraws draws;
    Recorder seen;
    // Declared last, so it is destroyed first: the draws it calls and the observer it points to
    // outlive it.
    Board board{[this] { return draws.next(); }};
};

TEST_F(Rules, ANewBoardAndEveryResetShowTheStartPictures) {
    EXPECT_EQ(snapshot(), startCells()) << "a new board is a reset board";
    EXPECT_EQ(board.greenCell(), 44);
    EXPECT_EQ(board.redCell(), 24);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_EQ(board.mode(), GameMode::None);
    EXPECT_EQ(board.greenScore() + board.redScore() + board.levelNumber(), 0);

    // Every third cell is spoiled, ring cells among them, so the reset has to rebuild the walls as
    // well as the inside.
    for (int i = 0; i < kCells; i += 3) board.setCell(i, i % 2 ? CellKind::BlackDot : CellKind::Goal);
    board.setCreatureCell(Player::Green, 300);
    board.setCreatureCell(Player::Red, 301);
    board.resetBoard();
    EXPECT_EQ(snapshot(), startCells());
    EXPECT_EQ(board.greenCell(), 44);
    EXPECT_EQ(board.redCell(), 24);
}

TEST_F(Rules, OutsideTheBoardIsAWallThatNothingChanges) {
    // The numbers just before the first cell and just after the last, one row above cell 0, and
    // one far away.
    for (int i : {-1, -23, 437, 100000}) {
        EXPECT_EQ(board.cell(i), CellKind::Wall) << i;
        board.setCell(i, CellKind::Goal);
        EXPECT_EQ(board.cell(i), CellKind::Wall) << i;
    }
    EXPECT_TRUE(seen.changed.empty());
    // A creature that stands on the ring (only a hostile peer could put it
    // there) cannot step off the board.
    runLevel();
    // From cell 0, up leads to -23 and left to -1; from 436, down leads to 459. All three read as
    // walls, so both creatures keep their positions.
    place(0, 436);
    board.keyPressed(QString(QChar(30)));
    board.keyPressed(QString(QChar(28)));
    board.keyPressed("s");
    EXPECT_EQ(board.greenCell(), 0);
    EXPECT_EQ(board.redCell(), 436);
}

// ---- Levels of the series.

TEST_F(Rules, TheSeriesLoadsLevelOneWithItsWallsGoalAndName) {
    // One wall lies on the green start and the goal on the red start, to show that the level is
    // drawn over the creatures.
    writeFile("Levels/Level 01", levelText({44, 100, 101}, 24, "First steps"));
    board.setMode(GameMode::Series);
    board.startSeries();

    EXPECT_TRUE(board.levelRunning());
    EXPECT_TRUE(board.showingLevel());
    EXPECT_EQ(board.levelNumber(), 1);
    EXPECT_EQ(board.levelTitle(), (LevelTitle{1, "First steps"}));
    EXPECT_EQ(board.result(), Result::None);
    EXPECT_EQ(seen.starts, 1) << "the level's music starts";
    EXPECT_EQ(board.cell(100), CellKind::Wall);
    EXPECT_EQ(board.cell(44), CellKind::Wall) << "a wall over the green start replaces the creature";
    EXPECT_EQ(board.cell(24), CellKind::Goal) << "so does a goal over the red start";
    // Only the picture is replaced; the creature's recorded position is still its start cell.
    EXPECT_EQ(board.greenCell(), 44);
}

TEST_F(Rules, LevelPathsCountWithTwoDigitsAndIgnoreLetterCase) {
    // The folder and the files spelled in other cases than the game asks for.
    for (int n : {1, 9, 10, 11, 100})
        writeFile(QString("levels/%1").arg(n < 10 ? QString("LEVEL 0%1").arg(n) : QString("level %1").arg(n)),
                  levelText({}, 200, "L" + QByteArray::number(n)));
    writeFile("levels/Level 1", levelText({}, 200, "unpadded"));  // never read
    // Each value is the number before the one to load: 8 and 9 cross from "09" to "10", and 99
    // leads to "100", where the padding no longer matters.
    for (int before : {0, 8, 9, 10, 99}) {
        board.setLevelNumber(before);
        board.loadNextSeriesLevel();
        ASSERT_TRUE(board.levelTitle());
        EXPECT_EQ(board.levelTitle()->name, "L" + QString::number(before + 1));
        EXPECT_TRUE(board.levelRunning());
        // Cleared so that the check in the next round proves that loading started the level.
        board.setLevelRunning(false);
    }
}

TEST_F(Rules, TheSeriesEndsAtTheFirstGapWithTheFinalResult) {
    // Number 3 is missing. The series must stop there and not skip ahead to level 4. The goal on
    // 43 is next to green's start, but the wins here are reported directly.
    for (int n : {1, 2, 4}) writeFile(QString("Levels/Level 0%1").arg(n), levelText({}, 43, "x"));
    board.setMode(GameMode::Series);
    board.startSeries();
    board.reachedGoal(Player::Green);
    ASSERT_EQ(board.levelNumber(), 2);
    board.reachedGoal(Player::Red);
    // The number has already moved on to the level that was not found; it does not fall back to 2.
    EXPECT_EQ(board.levelNumber(), 3);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.showingLevel());
    EXPECT_EQ(board.result(), Result::Tie);
    EXPECT_FALSE(board.levelTitle());
    EXPECT_EQ(board.greenScore(), 1);
    EXPECT_EQ(board.redScore(), 1);
}

TEST_F(Rules, ASeriesWithoutLevelsShowsTheIdleBoard) {
    board.setMode(GameMode::Series);
    board.startSeries();
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.showingLevel());
    // The missing level is counted here too: the number is raised before the file turns out to be
    // absent.
    EXPECT_EQ(board.levelNumber(), 1);
    EXPECT_EQ(board.result(), Result::None) << "the TIE of an empty series is cleared at once";
    EXPECT_FALSE(board.levelTitle());
}

TEST_F(Rules, TheFinalResultGoesToTheHigherScore) {
    const struct { int green, red; Result result; } rows[] = {
        {3, 2, Result::GreenWins}, {2, 3, Result::RedWins}, {0, 0, Result::Tie}, {4, 4, Result::Tie}, {0, 7, Result::RedWins}};
    for (const auto& r : rows) {
        board.setScore(Player::Green, r.green);
        board.setScore(Player::Red, r.red);
        board.setLevelNumber(0);
        // Called directly because startSeries would set the scores to 0 and clear the result. With
        // the number at 0 it looks for level 1, finds no file, and compares the scores.
        board.loadNextSeriesLevel();  // no level files: the result at once
        EXPECT_EQ(board.result(), r.result) << r.green << ":" << r.red;
        EXPECT_EQ(board.greenScore(), r.green);
    }
}

TEST_F(Rules, BadLevelFilesLoadWithoutHarm) {
    // A goalCell of -1 stands for no goal on the board. Text without goal marks, or with nothing
    // between them, puts the goal on cell 0. The junk row gives its length because a zero byte
    // would otherwise end the text early.
    const struct { const char* what; QByteArray text; int goalCell; QString name; } rows[] = {
        {"out-of-range walls and goal", "-5,437,999999,100,$500$#Far out#", -1, "Far out"},
        {"no marks at all", "just some words", 0, ""},
        {"an empty file", "", 0, ""},
        {"binary junk", QByteArray("\xff\x00\x01,,,$$##", 11), 0, ""},
    };
    board.setMode(GameMode::Series);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        writeFile("Levels/Level 01", r.text);
        // Without this the running check below could pass on the level of the row before.
        board.setLevelRunning(false);
        board.startSeries();
        EXPECT_TRUE(board.levelRunning());
        EXPECT_EQ(board.levelTitle(), (LevelTitle{1, r.name}));
        EXPECT_EQ(count(CellKind::Goal), r.goalCell < 0 ? 0 : 1);
        if (r.goalCell >= 0) EXPECT_EQ(board.cell(r.goalCell), CellKind::Goal);
    }
    // A goal on cell 0 is gone with the next key press: that level has no goal.
    board.keyPressed("x");
    EXPECT_EQ(board.cell(0), CellKind::Wall);
}

// ---- Dots.

TEST_F(Rules, RandomDotsLandOnGroundOnlyBlackFirst) {
    runLevel();
    // Pairs of draws: the white candidate, then the black one.
    draws.cells = {100, 101,   // white 100, black 101
                   102, 102,   // the same cell: black wins
                   0, 103,     // a wall is dropped
                   44, 24,     // creatures are never covered
                   400, 104,   // nor is the goal
                   411, 411};  // the last cell a draw can name
    // The six pairs above are used first; the other 14 draw cell 0, a wall, and are dropped. Where
    // both candidates name the same cell, as with 102 and 411, the black dot is the one that
    // stays.
    board.scatterDots();
    const std::pair<int, CellKind> expected[] = {
        {100, CellKind::WhiteDot}, {101, CellKind::BlackDot}, {102, CellKind::BlackDot}, {103, CellKind::BlackDot},
        {104, CellKind::BlackDot}, {411, CellKind::BlackDot}, {0, CellKind::Wall},       {44, CellKind::GreenDown},
        {24, CellKind::RedDown},   {400, CellKind::Goal}};
    for (const auto& [cell, kind] : expected) EXPECT_EQ(board.cell(cell), kind) << cell;
    EXPECT_EQ(count(CellKind::BlackDot), 5);
    EXPECT_EQ(count(CellKind::WhiteDot), 1);
    EXPECT_TRUE(draws.cells.empty()) << "20 pairs are drawn whatever they hit";

    // White goes to 200 and black to 201, so the black count rises by one, from 5 to 6.
    draws.cells = {200, 201};
    board.scatterDots();
    EXPECT_EQ(count(CellKind::BlackDot), 6) << "more dots keep the old ones";
}

TEST_F(Rules, TwoMachineDotsComeFromTheFixedLists) {
    board.setLinked(true);
    // Put there to show that scattering also restores the wall on cell 0.
    board.setCell(0, CellKind::Goal);
    board.scatterDots();
    std::vector<int> black, white;
    // No level is loaded, so no wall or goal inside the ring can hide a listed dot. The scan goes
    // by cell number, so both results come out in rising order.
    for (int i = 0; i < kCells; ++i) {
        if (board.cell(i) == CellKind::BlackDot) black.push_back(i);
        if (board.cell(i) == CellKind::WhiteDot) white.push_back(i);
    }
    EXPECT_EQ(black, (std::vector<int>{38, 104, 108, 111, 142, 154, 217, 226, 257, 285, 287, 311, 314, 326, 381}));
    EXPECT_EQ(white, (std::vector<int>{59, 88, 133, 196, 201, 203, 231, 255, 349, 361, 364}));
    EXPECT_EQ(board.cell(0), CellKind::Wall);
    EXPECT_TRUE(draws.cells.empty());
}

// ---- The key table.

struct Key {
    QString text;
    Player player;
    Facing facing;
};

// The arrow texts are characters 28 to 31, the same ones the window hands to its key handler. The
// two capital letters check that red's keys ignore case.
const Key kKeys[] = {
    {QString(QChar(28)), Player::Green, Facing::Left}, {QString(QChar(29)), Player::Green, Facing::Right},
    {QString(QChar(30)), Player::Green, Facing::Up},   {QString(QChar(31)), Player::Green, Facing::Down},
    {"a", Player::Red, Facing::Left},                  {"d", Player::Red, Facing::Right},
    {"w", Player::Red, Facing::Up},                    {"s", Player::Red, Facing::Down},
    {"A", Player::Red, Facing::Left},                  {"W", Player::Red, Facing::Up},
};

// The order matters: the test uses the value as an index into targetKinds, so a new kind must be
// added at the same place in both.
enum class Target { Wall, Ground, BlackDot, WhiteDot, OtherCreature, Goal };

TEST_F(Rules, EachKeyAgainstEachKindOfCell) {
    runLevel();
    board.setMode(GameMode::None);  // a goal is then reported and changes nothing
    // The four neighbours of 200 are 199, 201, 177 and 223. Neither 140 nor 300 is one of them, so
    // the other creature and the landing cell stay clear of the target.
    constexpr int kMover = 200, kOther = 140, kLanding = 300;
    for (const Key& k : kKeys) {
        for (Target t : {Target::Wall, Target::Ground, Target::BlackDot, Target::WhiteDot, Target::OtherCreature,
                         Target::Goal}) {
            SCOPED_TRACE(testing::Message() << "key " << int(k.text[0].unicode()) << ", target " << int(t));
            const bool green = k.player == Player::Green;
            // A thrown creature takes the facing of the one that moved, not its own: when green
            // goes left into a white dot, red lands looking left.
            const CellKind moved = creature(k.player, k.facing), thrown = creature(otherPlayer(k.player), k.facing);
            board.resetBoard();
            const int target = kMover + step(k.facing);
            // In the bump case the other creature itself stands on the target; otherwise it waits
            // on 140.
            const int other = t == Target::OtherCreature ? target : kOther;
            if (green) place(kMover, other); else place(other, kMover);
            const CellKind targetKinds[] = {CellKind::Wall, CellKind::Ground, CellKind::BlackDot, CellKind::WhiteDot,
                                            CellKind::Ground, CellKind::Goal};
            // Skipped for the bump case, since the Ground entry at that index would wipe out the
            // creature just placed there.
            if (t != Target::OtherCreature) board.setCell(target, targetKinds[int(t)]);
            // The goal on cell 0 makes the repair done by each key press visible. The repair comes
            // before the draw, so cell 0 already counts as a wall when it is drawn.
            board.setCell(0, CellKind::Goal);
            board.setCell(410, CellKind::WhiteDot);
            draws.cells = {0, 410, kLanding};  // a wall and a dot first: the draw goes on until ground

            // Taken after all the setup and before the key, so each case below lists nothing but
            // the cells that change.
            auto expected = snapshot();
            expected[0] = CellKind::Wall;
            const int sounds = seen.sounds;
            board.keyPressed(k.text);

            int moverAt = kMover, otherAt = other, sound = 0;
            switch (t) {
            case Target::Wall: break;
            case Target::Ground:
                expected[kMover] = CellKind::Ground;
                expected[target] = moved;
                moverAt = target;
                break;
            // The mover eats the dot and is thrown itself: its old cell and the dot's cell both
            // become ground, and it appears on 300.
            case Target::BlackDot:
                sound = 1;
                expected[target] = CellKind::Ground;
                expected[kMover] = CellKind::Ground;
                expected[kLanding] = moved;
                moverAt = kLanding;
                break;
            // The other creature is thrown from 140 to 300. The mover stays on 200 with its old
            // picture and does not step onto the cell of the eaten dot.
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
            EXPECT_EQ(board.creatureCell(k.player), moverAt);
            EXPECT_EQ(board.creatureCell(otherPlayer(k.player)), otherAt);
            EXPECT_EQ(seen.sounds - sounds, sound);
            // A throw uses all three draws, two refused and one taken. Any other move must leave
            // the script untouched.
            EXPECT_TRUE(t == Target::BlackDot || t == Target::WhiteDot ? draws.cells.empty() : draws.cells.size() == 3u);
        }
    }
}

TEST_F(Rules, AMoveReportsWhatItMet) {
    runLevel();
    place(200, 201);
    // The cells around 200 and 201: 177 and 223 are above and below green, 178 is above red, and
    // 225 is to the right of 224, where red stands after its step down.
    board.setCell(177, CellKind::Wall);
    board.setCell(225, CellKind::Goal);
    board.setCell(223, CellKind::BlackDot);
    board.setCell(178, CellKind::WhiteDot);
    // One landing cell for each throw: green's own black dot takes it to 300, red's white dot then
    // throws it to 301.
    draws.cells = {300, 301};
    EXPECT_EQ(board.move(Player::Green, Facing::Up), MoveOutcome::Wall);
    EXPECT_EQ(board.move(Player::Green, Facing::Right), MoveOutcome::Bumped);
    EXPECT_EQ(board.move(Player::Green, Facing::Down), MoveOutcome::BlackDot);
    EXPECT_EQ(board.greenCell(), 300);
    EXPECT_EQ(board.move(Player::Red, Facing::Up), MoveOutcome::WhiteDot);
    EXPECT_EQ(board.greenCell(), 301) << "a white dot throws the other creature";
    // Green faces up because red was moving up when it met the white dot.
    EXPECT_EQ(board.cell(301), CellKind::GreenUp);
    EXPECT_EQ(board.move(Player::Red, Facing::Down), MoveOutcome::Step);
    EXPECT_EQ(board.move(Player::Red, Facing::Right), MoveOutcome::Goal);
    EXPECT_EQ(board.redCell(), 224);
    // Red keeps the picture of its step down, as a move that meets the goal does not even turn the
    // creature.
    EXPECT_EQ(board.cell(224), CellKind::RedDown);
    EXPECT_EQ(board.cell(225), CellKind::Goal) << "a goal is reported, not entered";
    // move just returns the outcome; scoring and the next level happen when the goal comes from a
    // key press.
    EXPECT_TRUE(board.levelRunning()) << "nor handled";
}

TEST_F(Rules, TheGoalOfEachKeyScoresItsPlayer) {
    for (const Key& k : kKeys) {
        SCOPED_TRACE(k.text.toStdString());
        // Starting the series anew also sets both scores to 0, which is why each round can expect
        // exactly one point.
        runLevel();  // a series of one level: the goal ends it
        const int at = 200;
        if (k.player == Player::Green) place(at, 100); else place(100, at);
        board.setCell(at + step(k.facing), CellKind::Goal);
        board.keyPressed(k.text);
        EXPECT_EQ(board.greenScore(), k.player == Player::Green ? 1 : 0);
        EXPECT_EQ(board.redScore(), k.player == Player::Red ? 1 : 0);
        EXPECT_EQ(board.result(), k.player == Player::Green ? Result::GreenWins : Result::RedWins);
    }
}

TEST_F(Rules, EveryKeyPutsTheWallBackOnCellZeroAndOnlyThat) {
    for (bool linked : {false, true}) {
        for (bool running : {false, true}) {
            // An arrow, a letter of red's, and two keys without a meaning. The "w" moves nothing
            // even in a running game, because red starts just below the ring.
            for (const QString& key : {QString(QChar(28)), QString("w"), QString("x"), QString(" ")}) {
                board.setLinked(linked);
                board.setLevelRunning(running);
                // This is the one combination that would change another cell: green would step
                // from 44 to 43.
                if (running && !linked && key == QString(QChar(28))) continue;  // green steps left
                board.setCell(0, CellKind::GreenRight);
                auto expected = snapshot();
                expected[0] = CellKind::Wall;
                board.keyPressed(key);
                EXPECT_EQ(snapshot(), expected) << "linked " << linked << ", running " << running;
            }
        }
    }
}

TEST_F(Rules, LettersAndArrowsMoveNothingInATwoMachineGame) {
    runLevel();
    board.setLinked(true);
    const auto before = snapshot();
    // In a game on one machine the left arrow would take green to 43 and "d" would take red to 25,
    // so an unchanged board shows that the link blocks them.
    for (const Key& k : kKeys) board.keyPressed(k.text);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Rules, ATeleportEndsOnABoardWithHardlyAnyGround) {
    runLevel();
    place(200, 140);
    for (int i = 0; i < kCells; ++i)
        if (board.cell(i) == CellKind::Ground) board.setCell(i, CellKind::Wall);
    // Green on 200 moves right into this dot, which throws green itself.
    board.setCell(201, CellKind::BlackDot);
    board.setCell(199, CellKind::Ground);  // the only other ground
    // Random draws can never succeed here, so the teleport has to stop drawing and find the free
    // cells some other way.
    draws.cells.clear();                   // every draw names the wall on cell 0
    board.keyPressed(QString(QChar(29)));
    // The eaten dot and the one cell left are the ground to choose from.
    EXPECT_TRUE(board.greenCell() == 199 || board.greenCell() == 201) << board.greenCell();
    EXPECT_EQ(board.cell(board.greenCell()), CellKind::GreenRight);
    // Exactly one picture: the throw must also have removed green from 200.
    EXPECT_EQ(count(CellKind::GreenRight), 1);

    // With no ground at all the creature stays.
    for (int i = 0; i < kCells; ++i)
        if (board.cell(i) == CellKind::Ground) board.setCell(i, CellKind::Wall);
    // The call reports failure and leaves the old facing in place; a GreenUp picture would mean
    // that it had redrawn the creature.
    EXPECT_FALSE(board.teleport(Player::Green, Facing::Up));
    EXPECT_EQ(board.cell(board.greenCell()), CellKind::GreenRight);
}

// ---- The goal in each game mode.

TEST_F(Rules, TheGoalScoresAndLeadsOnByGameMode) {
    // The goal on 43 is directly left of green's start on 44, so a single left arrow wins a level.
    for (int n : {1, 2}) writeFile(QString("Levels/Level 0%1").arg(n), levelText({}, 43, "S" + QByteArray::number(n)));
    for (int n : {1, 2}) writeFile(QString("Extras/Pack/Level 0%1").arg(n), levelText({}, 43, "P" + QByteArray::number(n)));

    // The level series: the point, then the next level with its music anew.
    board.setMode(GameMode::Series);
    board.startSeries();
    board.keyPressed(QString(QChar(28)));
    EXPECT_EQ(seen.sounds, 1);
    EXPECT_EQ(board.greenScore(), 1);
    EXPECT_EQ(board.levelTitle(), (LevelTitle{2, "S2"}));
    EXPECT_TRUE(board.levelRunning());
    // The old level's music stops once before the new level's starts, which makes one stop and two
    // starts by now.
    EXPECT_EQ(seen.stops, 1);
    EXPECT_EQ(seen.starts, 2);

    // The last level's point counts before the final result.
    board.keyPressed(QString(QChar(28)));
    EXPECT_EQ(board.greenScore(), 2);
    EXPECT_EQ(board.result(), Result::GreenWins);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_EQ(seen.stops, 2);

    // A pack: the same with the pack's own files.
    board.setPackName("pack");
    board.setMode(GameMode::Pack);
    board.startPack();
    EXPECT_EQ(board.levelTitle(), (LevelTitle{1, "P1"}));
    EXPECT_EQ(board.result(), Result::None);
    board.reachedGoal(Player::Red);
    EXPECT_EQ(board.redScore(), 1);
    EXPECT_EQ(board.levelTitle(), (LevelTitle{2, "P2"}));

    // A single level file: the winner, no point, the idle board.
    board.setMode(GameMode::SingleFile);
    // The second pack level is still running and red has one point from the first, so an unchanged
    // score of 1 proves that this win adds none.
    board.reachedGoal(Player::Red);
    EXPECT_EQ(board.result(), Result::RedWins);
    EXPECT_EQ(board.redScore(), 1);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.showingLevel());
    EXPECT_FALSE(board.levelTitle());
    EXPECT_EQ(snapshot(), startCells());

    // No game mode: nothing at all.
    board.setMode(GameMode::None);
    // Set by hand because the win before ended the level; a goal that wrongly ended it again would
    // show up here.
    board.setLevelRunning(true);
    const int sounds = seen.sounds;
    board.reachedGoal(Player::Green);
    EXPECT_TRUE(board.levelRunning());
    EXPECT_EQ(seen.sounds, sounds);
    // Green's two points from the series were cleared when the pack started.
    EXPECT_EQ(board.greenScore(), 0);
}

TEST_F(Rules, AWinInATwoMachineGameTellsThePeerAndRestartsTheCountdown) {
    runLevel();
    board.setMode(GameMode::TwoMachines);
    board.setNetworkKeysLive(true);
    board.reachedGoal(Player::Green);
    // A win on this machine goes to the peer once, with the player who won.
    EXPECT_EQ(seen.levelsWon, std::vector<Player>{Player::Green});
    EXPECT_EQ(board.greenScore(), 1);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.networkKeysLive());
    EXPECT_EQ(seen.countdowns, 1);
    EXPECT_EQ(seen.stops, 1);
    EXPECT_TRUE(board.showingLevel()) << "the board shows the won level until the countdown loads the next";
    EXPECT_EQ(board.levelTitle(), (LevelTitle{1, "Open"}));

    // The other machine's win counts for its creature.
    board.setLevelRunning(true);
    board.setNetworkKeysLive(true);
    board.peerReachedGoal(Player::Red);
    EXPECT_EQ(board.redScore(), 1);
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.networkKeysLive());
    // The level has already been stopped here, and the win still counts: a point, a sound and
    // another countdown.
    board.peerReachedGoal(Player::Green);
    EXPECT_EQ(board.greenScore(), 2);
    EXPECT_EQ(seen.countdowns, 3);
    EXPECT_EQ(seen.sounds, 3);
    EXPECT_EQ(seen.levelsWon.size(), 1u) << "a peer's win is not told back";
}

TEST_F(Rules, EndGameReturnsToTheIdleBoard) {
    runLevel();
    board.setScore(Player::Green, 3);
    board.setLinked(true);
    board.setNetworkKeysLive(true);
    board.setCell(100, CellKind::BlackDot);
    EXPECT_TRUE(board.endGame());
    EXPECT_FALSE(board.levelRunning());
    EXPECT_FALSE(board.linked());
    EXPECT_FALSE(board.networkKeysLive());
    EXPECT_FALSE(board.showingLevel());
    EXPECT_EQ(board.greenScore(), 0);
    EXPECT_EQ(board.levelNumber(), 0);
    EXPECT_FALSE(board.levelTitle());
    EXPECT_EQ(board.mode(), GameMode::Series) << "the game mode stays";
    EXPECT_EQ(snapshot(), startCells());
    EXPECT_EQ(seen.sounds, 1);
    EXPECT_EQ(seen.stops, 1);

    // The second call must do nothing at all, so the panel count is kept to show that not even a
    // redraw is asked for.
    const auto before = seen.panel;
    EXPECT_FALSE(board.endGame()) << "no level runs: nothing to end";
    EXPECT_EQ(seen.sounds, 1);
    EXPECT_EQ(seen.panel, before);
}

// ---- Single level files and packs.

TEST_F(Rules, ASingleFileIsOneLevelWithItsGoalDrawnBeforeTheDots) {
    board.setScore(Player::Green, 2);
    board.setMode(GameMode::SingleFile);
    // This prepares the game, clearing the score and the result, but starts no level; that waits
    // for loadSingleFile.
    board.startSingleFile();
    EXPECT_EQ(board.greenScore(), 0);
    EXPECT_EQ(board.result(), Result::None);
    EXPECT_FALSE(board.levelRunning());

    QByteArray text = levelText({100}, 200, "Mine");
    draws.cells = {200, 201};  // a white dot candidate on the goal, a black one beside it
    // The goal is drawn first, so the white candidate finds 200 taken and is dropped, while the
    // black one lands on 201. The remaining draws name cell 0.
    board.loadSingleFile(parseLevel(text));
    EXPECT_TRUE(board.levelRunning());
    EXPECT_TRUE(board.showingLevel());
    // The number is 0, as a single file has no place in a series.
    EXPECT_EQ(board.levelTitle(), (LevelTitle{0, "Mine"}));
    EXPECT_EQ(board.cell(200), CellKind::Goal);
    EXPECT_EQ(board.cell(201), CellKind::BlackDot);
    EXPECT_EQ(board.cell(100), CellKind::Wall);
    EXPECT_EQ(seen.starts, 1);
}

TEST_F(Rules, APackNameIsOneFolderNameNeverAPath) {
    // A level that lies outside the Extras folder, so that a name leading up and out of it would
    // have something to load.
    writeFile("Levels/Level 01", levelText({}, 200, "Not a pack"));
    writeFile("Extras/Good/Level 01", levelText({}, 200, "Good one"));
    board.setMode(GameMode::Pack);
    for (const QString& name : {QString(""), QString("."), QString(".."), QString("..:Levels"), QString("Good:..:..:Levels"),
                                QString("../Levels"), QString("Missing")}) {
        SCOPED_TRACE(name.toStdString());
        board.setPackName(name);
        // A name that is not a plain folder name ends like a missing pack: no level runs, the
        // number is 1, and the result is cleared.
        board.startPack();
        EXPECT_FALSE(board.levelRunning());
        EXPECT_EQ(board.levelNumber(), 1);
        EXPECT_EQ(board.result(), Result::None);
    }
    board.setPackName("GOOD");
    board.startPack();
    EXPECT_EQ(board.levelTitle(), (LevelTitle{1, "Good one"}));
}

// ---- What the board tells.

TEST_F(Rules, EachChangedCellIsToldOnceAndNothingElse) {
    runLevel();
    // Loading the level has already told of many cells; they are dropped so that just the step is
    // compared.
    seen.changed.clear();
    board.keyPressed(QString(QChar(28)));
    EXPECT_EQ(seen.changed, (std::vector<int>{44, 43})) << "a step: the old cell, then the new one";
    seen.changed.clear();
    board.keyPressed(QString(QChar(30)));  // into the ring
    // Green still faces left after the blocked move up, so this sets the kind already there and
    // must stay silent.
    board.setCell(43, CellKind::GreenLeft);  // what it shows already
    EXPECT_TRUE(seen.changed.empty());
    board.resetBoard();
    // Reported in rising cell order: 43 and 400 turn to ground and 44 shows green again. Red has
    // not left 24, so its cell is not told.
    EXPECT_EQ(seen.changed, (std::vector<int>{43, 44, 400})) << "the creature and the goal; the ring stays";
}

}  // namespace
