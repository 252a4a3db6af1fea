// The game rules of local play: the board reset, level loading from the
// series, a pack and a chosen file, the dots, the eight moves, the teleport,
// the goal per game mode, the final result and the side-panel buttons.
#include "board_fixture.h"
#include "core/text.h"
#include "gui/dialogs.h"
#include "shell/app.h"
#include "shell/prefs.h"
#include "shell/window2.h"
#include "shell/window4.h"

#include <QTest>

using namespace pelgrove;
namespace cat = pelgrove::catalogue;

namespace {

// Drives the board window the way its buttons and keys do, then reads the cells, labels and
// counters back. The random draws are scripted through `draws`; once that list is used up, a draw
// names cell 0, a wall, and so hits no ground.
class RulesTest : public BoardFixture {
protected:
    // A running level of the series: "Level 01" with the ring only and the
    // goal far away on 400; no dots (every draw gives the wall on cell 0).
    Window1& runningLevel() {
        // Far from both starts, 44 and 24, the goal on 400 leaves the cells around the tests'
        // usual positions as plain ground.
        writeFile("Levels/Level 01", levelText({}, 400, "Open"));
        Window1& w = openBoard();
        w.BevelButton1_Action();
        // A plain EXPECT, since a fatal assertion could not return the window. A test that goes on
        // after this failure works on a board without a running level.
        EXPECT_TRUE(w.startgame);
        return w;
    }
    // Puts the creatures on cells of the test's choosing.
    static void place(Window1& w, int green, int red) {
        // The old cells are cleared first, so that a creature placed on one of them is not wiped
        // again. This moves the window's own pair of positions and not the pair in App, so it
        // suits local play.
        w.c1(w.gubbpos)->setBackdrop(cat::mark());
        w.c1(w.gubbpos2)->setBackdrop(cat::mark());
        w.gubbpos = green;
        w.gubbpos2 = red;
        w.c1(green)->setBackdrop(cat::skinf());
        w.c1(red)->setBackdrop(cat::punkf());
    }
};

TEST_F(RulesTest, TheResetRestoresTheStartPicturesAndThePairInUse) {
    Window1& w = openBoard();
    App& app = App::instance();
    // Spoils every third cell, odd ones with a black dot and even ones with a goal. That covers
    // parts of the ring and the red start on 24, which the reset has to draw again.
    for (int i = 0; i < board::kCells; i += 3) w.c1(i)->setBackdrop(i % 2 ? cat::svart() : cat::mask());
    w.gubbpos = 300;
    w.gubbpos2 = 301;
    app.gubbpos = 7;
    app.gubbpos2 = 8;

    w.rensa();
    for (int i = 0; i < board::kCells; ++i) {
        // The order of the choices matters: the ring first, then the two starts, and ground for
        // what is left.
        const fw::PicturePtr want = board::isBorderCell(i) ? cat::mur() : i == 44 ? cat::skinf() : i == 24 ? cat::punkf() : cat::mark();
        ASSERT_EQ(w.c1(i)->Backdrop(), want) << "cell " << i;
    }
    EXPECT_EQ(w.gubbpos, 44);
    EXPECT_EQ(w.gubbpos2, 24);
    EXPECT_EQ(app.gubbpos, 7) << "the two-machine pair is left alone";

    // From here the reset must write the pair in App. The window's position is set to 300 once
    // more, so that a reset writing the wrong pair shows up as 44.
    app.multi = true;
    w.gubbpos = 300;
    w.rensa();
    EXPECT_EQ(app.gubbpos, 44);
    EXPECT_EQ(app.gubbpos2, 24);
    EXPECT_EQ(w.gubbpos, 300) << "the window pair is left alone in a two-machine game";
    // The flag lives in the shared App instance, so it is put back before the test ends.
    app.multi = false;
}

// ---- Levels of the series.

TEST_F(RulesTest, NewGameLoadsLevelOneWithItsWallsGoalNameAndMusic) {
    // The wall on 44 and the goal on 24 lie on the two start cells on purpose, to show that the
    // level is drawn over the creatures.
    writeFile("Levels/Level 01", levelText({44, 100, 101}, 24, "First steps"));
    Window1& w = openBoard();
    App::instance().prefsound = 1;
    // Leaves an old result standing, so that the empty text further down proves that a new game
    // clears it.
    w.wintxt->setText("TIE");
    QTest::mouseClick(w.BevelButton1, Qt::LeftButton);

    EXPECT_TRUE(w.startgame);
    EXPECT_EQ(w.Neworload, 1);
    EXPECT_EQ(w.wichlvl, 1);
    EXPECT_EQ(w.Levelname->Text(), "Level: 1. First steps");
    EXPECT_EQ(w.wintxt->Text(), "");
    // 60000 takes the logo out of sight while a level runs. At 105 it covers the idle board, which
    // is how other tests here recognise that state.
    EXPECT_EQ(w.logocan->Left(), 60000);
    EXPECT_TRUE(w.MoviePlayer1->isPlaying());
    EXPECT_EQ(w.MoviePlayer1->Position(), 0.0);
    EXPECT_EQ(w.c1(100)->Backdrop(), cat::mur());
    EXPECT_EQ(w.c1(44)->Backdrop(), cat::mur()) << "a wall over the green start replaces the creature";
    EXPECT_EQ(w.c1(24)->Backdrop(), cat::mask()) << "so does a goal over the red start";
    // The position stays although the picture is gone: the window keeps where a creature is apart
    // from what the cell shows.
    EXPECT_EQ(w.gubbpos, 44);
}

TEST_F(RulesTest, TheMusicStartsOnlyWhenTheMusicSettingIsExactlyOne) {
    writeFile("Levels/Level 01", levelText({}, 200, "Quiet"));
    Window1& w = openBoard();
    for (int setting : {0, 2, -1}) {
        App::instance().prefsound = setting;
        w.BevelButton1_Action();
        EXPECT_FALSE(w.MoviePlayer1->isPlaying()) << setting;
        // New game only beeps while a level runs, so the level has to end before the next setting
        // can be tried.
        w.Endgame();
    }
}

TEST_F(RulesTest, LevelPathsCountWithTwoDigitsAndIgnoreLetterCase) {
    // The folder and the files spelled in other cases than the game asks for.
    for (int n : {1, 9, 10, 11, 100})
        writeFile(QString("levels/%1").arg(n < 10 ? QString("LEVEL 0%1").arg(n) : QString("level %1").arg(n)),
                  levelText({}, 200, "L" + QByteArray::number(n)));
    writeFile("levels/Level 1", levelText({}, 200, "unpadded"));  // never read
    Window1& w = openBoard();
    // `before` is the counter ahead of the call, and nextlevel adds one: 8 asks for "Level 09", 9
    // for "Level 10" and 99 for "Level 100". The padding is a minimum of two digits, not a fixed
    // width.
    const struct { int before; QString name; } rows[] = {
        {0, "Level: 1. L1"}, {8, "Level: 9. L9"}, {9, "Level: 10. L10"}, {10, "Level: 11. L11"}, {99, "Level: 100. L100"}};
    for (const auto& r : rows) {
        w.wichlvl = r.before;
        w.nextlevel();
        EXPECT_EQ(w.Levelname->Text(), r.name);
        EXPECT_TRUE(w.startgame);
        // Cleared by hand, so that the check above cannot pass on what the previous row left
        // behind.
        w.startgame = false;
    }
}

TEST_F(RulesTest, TheSeriesEndsAtTheFirstGapWithTheFinalResult) {
    // Level 03 is missing while Level 04 exists, so a series that skipped gaps would go on and
    // fail the checks below.
    for (int n : {1, 2, 4}) writeFile(QString("Levels/Level 0%1").arg(n), levelText({}, 43, "x"));
    Window1& w = openBoard();
    w.BevelButton1_Action();
    w.Greenwin();
    ASSERT_EQ(w.wichlvl, 2);
    w.redwin();
    // The counter has already moved to the missing level when the series ends, so it shows 3 and
    // not the last level played.
    EXPECT_EQ(w.wichlvl, 3);
    EXPECT_FALSE(w.startgame);
    EXPECT_EQ(w.wintxt->Text(), "TIE");
    EXPECT_EQ(w.logocan->Left(), 105);
    EXPECT_EQ(w.greentxt->Text(), "1");
    EXPECT_EQ(w.redtxt->Text(), "1");
}

TEST_F(RulesTest, NewGameWithoutLevelsShowsTheIdleBoard) {
    Window1& w = openBoard();
    w.BevelButton1_Action();
    EXPECT_FALSE(w.startgame);
    EXPECT_EQ(w.wichlvl, 1);
    EXPECT_EQ(w.wintxt->Text(), "") << "the TIE of an empty series is cleared at once";
    EXPECT_EQ(w.Levelname->Text(), "Level:");
    EXPECT_EQ(w.logocan->Left(), 105);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RulesTest, TheFinalResultNamesTheWinnerInTheirColour) {
    // One winning row has custom names and one an empty name for the loser, which must not change
    // the winner's text. A tie names nobody, even at 4 to 4 with names set.
    const struct { int green, red; QString greenName, redName, text; QColor colour; } rows[] = {
        {3, 2, "GREEN", "RED", "GREEN WINS", QColor(30, 200, 0)},
        {2, 3, "GREEN", "RED", "RED WINS", QColor(240, 0, 0)},
        {0, 0, "GREEN", "RED", "TIE", QColor(225, 225, 225)},
        {4, 4, "Anna", "Bo", "TIE", QColor(225, 225, 225)},
        {1, 0, "Anna", "Bo", "Anna WINS", QColor(30, 200, 0)},
        {0, 7, "", "Bo", "Bo WINS", QColor(240, 0, 0)},
    };
    Window1& w = openBoard();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        App::instance().prefgreentovi = r.greenName;
        App::instance().prefredtovi = r.redName;
        w.greenpoint = r.green;
        w.redpoint = r.red;
        // With the counter at 0 and no level files, nextlevel looks for level 1, finds nothing and
        // goes straight to the final result. The points set above are what it compares.
        w.wichlvl = 0;
        w.nextlevel();  // no level files: the result at once
        EXPECT_EQ(w.wintxt->Text(), r.text);
        EXPECT_EQ(w.wintxt->TextColor(), r.colour);
        EXPECT_EQ(w.Levelname->Text(), "Level:");
        EXPECT_EQ(w.greenpoint, r.green);
    }
}

TEST_F(RulesTest, BadLevelFilesLoadWithoutHarm) {
    // A level is a list of walls, the goal between two "$" and the name between two "#". goalCell
    // -1 means that no goal is drawn, as for 500, which is past the board; without a goal mark it
    // lands on cell 0. The junk has a length of 11, so that the zero byte inside it does not end
    // it.
    const struct { const char* what; QByteArray text; int goalCell; QString name; } rows[] = {
        {"out-of-range walls and goal", "-5,437,999999,100,$500$#Far out#", -1, "Level: 1. Far out"},
        {"no marks at all", "just some words", 0, "Level: 1. "},
        {"an empty file", "", 0, "Level: 1. "},
        {"binary junk", QByteArray("\xff\x00\x01,,,$$##", 11), 0, "Level: 1. "},
    };
    Window1& w = openBoard();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        writeFile("Levels/Level 01", r.text);
        // The previous row left its level running, and New game would refuse to start over it.
        w.startgame = false;
        w.BevelButton1_Action();
        EXPECT_TRUE(w.startgame);
        EXPECT_EQ(w.Levelname->Text(), r.name);
        EXPECT_EQ(countCells(w, cat::mask()), r.goalCell < 0 ? 0 : 1);
        if (r.goalCell >= 0) EXPECT_EQ(w.c1(r.goalCell)->Backdrop(), cat::mask());
    }
    // A goal on cell 0 is gone with the next key press: that level has no goal.
    w.Event_KeyDown("x");
    EXPECT_EQ(w.c1(0)->Backdrop(), cat::mur());
}

// ---- Dots.

TEST_F(RulesTest, RandomDotsLandOnGroundOnlyBlackFirst) {
    Window1& w = runningLevel();
    // Pairs of draws: the white candidate, then the black one.
    draws = {100, 101,   // white 100, black 101
             102, 102,   // the same cell: black wins
             0, 103,     // a wall is dropped
             44, 24,     // creatures are never covered
             400, 104,   // nor is the goal
             411, 411};  // the last cell a draw can name
    w.BevelButton5_Action();
    EXPECT_EQ(w.c1(100)->Backdrop(), cat::vit());
    EXPECT_EQ(w.c1(101)->Backdrop(), cat::svart());
    EXPECT_EQ(w.c1(102)->Backdrop(), cat::svart());
    EXPECT_EQ(w.c1(103)->Backdrop(), cat::svart());
    EXPECT_EQ(w.c1(104)->Backdrop(), cat::svart());
    EXPECT_EQ(w.c1(411)->Backdrop(), cat::svart());
    EXPECT_EQ(w.c1(0)->Backdrop(), cat::mur());
    EXPECT_EQ(w.c1(44)->Backdrop(), cat::skinf());
    EXPECT_EQ(w.c1(24)->Backdrop(), cat::punkf());
    EXPECT_EQ(w.c1(400)->Backdrop(), cat::mask());
    // The five are 101, 102, 103, 104 and 411. The black candidate 24 is refused because the red
    // creature stands there, just as the white candidates 0, 44 and 400 are refused.
    EXPECT_EQ(countCells(w, cat::svart()), 5);
    EXPECT_EQ(countCells(w, cat::vit()), 1);
    EXPECT_TRUE(draws.empty()) << "20 pairs are drawn whatever they hit";

    // One more pair: the white candidate takes 200 and the black one 201, so the black count goes
    // from 5 to 6.
    draws = {200, 201};
    w.BevelButton5_Action();
    EXPECT_EQ(countCells(w, cat::svart()), 6) << "more dots keep the old ones";
}

TEST_F(RulesTest, TwoMachineDotsComeFromTheFixedLists) {
    Window1& w = openBoard();
    App::instance().multi = true;
    // With the flag set the reset gives plain ground inside the ring, so the dots found below come
    // from prickar alone.
    w.rensa();
    // Something other than a wall on cell 0, to show that prickar puts the wall back there.
    w.c1(0)->setBackdrop(cat::mask());
    w.prickar();
    std::vector<int> black, white;
    for (int i = 0; i < board::kCells; ++i) {
        if (w.c1(i)->Backdrop() == cat::svart()) black.push_back(i);
        if (w.c1(i)->Backdrop() == cat::vit()) white.push_back(i);
    }
    // In ascending order, because the loop above collects the cells by index. In a two-machine
    // game both boards have to start with the same dots, so a change to these lists changes the
    // game between machines.
    EXPECT_EQ(black, (std::vector<int>{38, 104, 108, 111, 142, 154, 217, 226, 257, 285, 287, 311, 314, 326, 381}));
    EXPECT_EQ(white, (std::vector<int>{59, 88, 133, 196, 201, 203, 231, 255, 349, 361, 364}));
    EXPECT_EQ(w.c1(0)->Backdrop(), cat::mur());
    EXPECT_TRUE(draws.empty());
    App::instance().multi = false;
}

// ---- The eight moves.

struct Move {
    QString key;
    bool green;
    // The distance in cell numbers: one sideways, 23 for a row up or down.
    int step;
    // The pictures of both creatures for this key's direction. The second one is needed because a
    // white dot turns the other creature to the direction of the key. They are functions called
    // inside the test, so the static table fetches no picture itself.
    fw::PicturePtr (*mover)();
    fw::PicturePtr (*other)();
};

// Character codes 28 to 31 are the arrows left, right, up and down and move green; the letters
// move red. The two capitals at the end show that letter case makes no difference.
const Move kMoves[] = {
    {QString(QChar(28)), true, -1, cat::skinl, cat::punkl},   {QString(QChar(29)), true, +1, cat::skinr, cat::punkr},
    {QString(QChar(30)), true, -23, cat::skinb, cat::punkb},  {QString(QChar(31)), true, +23, cat::skinf, cat::punkf},
    {"a", false, -1, cat::punkl, cat::skinl},                 {"d", false, +1, cat::punkr, cat::skinr},
    {"w", false, -23, cat::punkb, cat::skinb},                {"s", false, +23, cat::punkf, cat::skinf},
    {"A", false, -1, cat::punkl, cat::skinl},                 {"W", false, -23, cat::punkb, cat::skinb},
};

// The values index the picture table in the test below, so both must keep the same order.
enum class Target { Wall, Ground, BlackDot, WhiteDot, OtherCreature, Goal };

// Replaces what happens on a goal with a count. The level neither ends nor moves on, so one window
// can take all the combinations of key and target in turn.
class GoalRecorder : public Window1 {
public:
    int greenGoals = 0, redGoals = 0;
    void Greenwin() override { ++greenGoals; }
    void redwin() override { ++redGoals; }
};

TEST_F(RulesTest, EachKeyAgainstEachKindOfCell) {
    writeFile("Levels/Level 01", levelText({}, 400, "Open"));
    startApp();
    auto& w = fw::implicitInstance<GoalRecorder>();
    // Does by hand what New game does for the series, since this window is made directly as a
    // GoalRecorder.
    w.Neworload = 1;
    w.nextlevel();
    ASSERT_TRUE(w.startgame);

    constexpr int kMover = 200, kOther = 140, kLanding = 300;
    for (const Move& m : kMoves) {
        for (Target t : {Target::Wall, Target::Ground, Target::BlackDot, Target::WhiteDot, Target::OtherCreature,
                         Target::Goal}) {
            SCOPED_TRACE(testing::Message() << "key " << int(m.key[0].unicode()) << ", target " << int(t));
            // Each combination starts from a clean board. Without this, pictures and positions
            // from the last one would leak into the snapshot.
            w.rensa();
            const int target = kMover + m.step;
            const int other = t == Target::OtherCreature ? target : kOther;
            if (m.green) place(w, kMover, other); else place(w, other, kMover);
            // The slot of OtherCreature holds no picture, as place has already drawn that creature
            // on the target. The condition on the next line keeps the null from being used.
            const fw::PicturePtr targetPictures[] = {cat::mur(), cat::mark(), cat::svart(), cat::vit(), nullptr, cat::mask()};
            if (t != Target::OtherCreature) w.c1(target)->setBackdrop(targetPictures[int(t)]);
            w.c1(0)->setBackdrop(cat::mask());
            w.c1(410)->setBackdrop(cat::vit());
            draws = {0, 410, kLanding};  // a wall and a dot first: the draw goes on until ground

            auto before = snapshot(w);
            // The key press replaces the goal on cell 0 with the wall whatever else it does, so
            // this belongs to the starting point and not to a single outcome.
            before[0] = cat::mur().get();
            const int sounds = soundsPlayed();
            const int greenGoals = w.greenGoals, redGoals = w.redGoals;
            EXPECT_FALSE(w.Event_KeyDown(m.key));

            // Starts as a copy of the whole board and gets only the changes of the case, so a
            // picture changed anywhere else fails the comparison as well.
            auto expected = before;
            int moverAt = kMover, otherAt = other, sound = 0, goal = 0;
            switch (t) {
            // Nothing changes, not even the creature's picture: a blocked move does not turn it in
            // local play.
            case Target::Wall: break;
            case Target::Ground:
                expected[kMover] = cat::mark().get();
                expected[target] = m.mover().get();
                moverAt = target;
                break;
            // Three cells change: the eaten dot and the cell left behind become ground, and the
            // creature appears on 300 facing the way of the key.
            case Target::BlackDot:
                sound = 1;
                expected[target] = cat::mark().get();
                expected[kMover] = cat::mark().get();
                expected[kLanding] = m.mover().get();
                moverAt = kLanding;
                break;
            // The mover stays on 200 and keeps its picture. The other creature leaves 140 for 300
            // and turns to the direction of the key.
            case Target::WhiteDot:
                sound = 1;
                expected[target] = cat::mark().get();
                expected[kOther] = cat::mark().get();
                expected[kLanding] = m.other().get();
                otherAt = kLanding;
                break;
            case Target::OtherCreature: sound = 1; break;
            case Target::Goal: goal = 1; break;
            }
            EXPECT_EQ(snapshot(w), expected);
            EXPECT_EQ(m.green ? w.gubbpos : w.gubbpos2, moverAt);
            EXPECT_EQ(m.green ? w.gubbpos2 : w.gubbpos, otherAt);
            EXPECT_EQ(soundsPlayed() - sounds, sound);
            EXPECT_EQ(w.greenGoals - greenGoals, m.green ? goal : 0);
            EXPECT_EQ(w.redGoals - redGoals, m.green ? 0 : goal);
            // A teleport uses up all three draws: 0 is a wall, 410 a dot and 300 the first ground.
            // The other outcomes must not draw at all, so their list still has its three entries.
            EXPECT_TRUE(t == Target::BlackDot || t == Target::WhiteDot ? draws.empty() : draws.size() == 3u);
        }
    }
}

TEST_F(RulesTest, TheArrowsReachTheGreenGoalAndTheLettersTheRed) {
    writeFile("Levels/Level 01", levelText({}, 400, "Open"));
    startApp();
    auto& w = fw::implicitInstance<GoalRecorder>();
    w.Neworload = 1;
    w.nextlevel();
    // These cells lie beside the starts: 43 is left of green on 44, and 25 is right of red on 24,
    // so one key press each is enough.
    w.c1(43)->setBackdrop(cat::mask());
    w.c1(25)->setBackdrop(cat::mask());
    w.Event_KeyDown(QString(QChar(28)));
    w.Event_KeyDown("D");
    EXPECT_EQ(w.greenGoals, 1);
    EXPECT_EQ(w.redGoals, 1);
    EXPECT_EQ(w.c1(44)->Backdrop(), cat::skinf()) << "the creature is not moved onto the goal";
}

TEST_F(RulesTest, EveryKeyPutsTheWallBackOnCellZeroAndOnlyThat) {
    Window1& w = openBoard();
    App& app = App::instance();
    for (bool multi : {false, true}) {
        for (const QString& key : {QString(QChar(28)), QString("w"), QString("x"), QString(" ")}) {
            app.multi = multi;
            // A creature's picture on cell 0 shows that the wall is restored over whatever is
            // there, not just over a goal.
            w.c1(0)->setBackdrop(cat::skinr());
            const auto before = snapshot(w);
            EXPECT_FALSE(w.Event_KeyDown(key));
            auto after = snapshot(w);
            EXPECT_EQ(after[0], cat::mur().get());
            after[0] = before[0];
            EXPECT_EQ(after, before) << "no level runs: nothing else moves";
        }
    }
    app.multi = false;
}

TEST_F(RulesTest, LettersMoveNothingInATwoMachineGame) {
    Window1& w = runningLevel();
    // Switched on while a local level is running, so the flag alone is what stops the letters
    // here.
    App::instance().multi = true;
    const auto before = snapshot(w);
    for (const char* key : {"a", "d", "w", "s"}) w.Event_KeyDown(key);
    EXPECT_EQ(snapshot(w), before);
    App::instance().multi = false;
}

TEST_F(RulesTest, ATeleportEndsOnABoardWithHardlyAnyGround) {
    Window1& w = runningLevel();
    place(w, 200, 140);
    // Walls in every cell of ground, which leaves the two creatures, the goal on 400 and the ring.
    // The next lines add one dot to eat and one cell of ground.
    for (int i = 0; i < board::kCells; ++i)
        if (w.c1(i)->Backdrop() == cat::mark()) w.c1(i)->setBackdrop(cat::mur());
    w.c1(201)->setBackdrop(cat::svart());
    w.c1(199)->setBackdrop(cat::mark());  // the only other ground
    // With no scripted draw left, picking at random would hit the wall on cell 0 forever. The
    // teleport has to end all the same and settle on one of the two cells of ground.
    draws.clear();  // every draw names the wall on cell 0
    w.Event_KeyDown(QString(QChar(29)));
    // The eaten dot and the one cell left are the ground to choose from.
    EXPECT_TRUE(w.gubbpos == 199 || w.gubbpos == 201) << w.gubbpos;
    EXPECT_EQ(w.c1(w.gubbpos)->Backdrop(), cat::skinr());
    // Exactly one such picture means that the creature was moved and not copied.
    EXPECT_EQ(countCells(w, cat::skinr()), 1);
}

// ---- The goal in each game mode.

TEST_F(RulesTest, TheGoalScoresAndLeadsOnByGameMode) {
    for (int n : {1, 2}) writeFile(QString("Levels/Level 0%1").arg(n), levelText({}, 43, "S" + QByteArray::number(n)));
    for (int n : {1, 2}) writeFile(QString("Extras/Pack/Level 0%1").arg(n), levelText({}, 43, "P" + QByteArray::number(n)));
    Window1& w = openBoard();
    App::instance().prefsound = 1;

    // The level series: the point, then the next level.
    w.BevelButton1_Action();
    int sounds = soundsPlayed();
    w.Event_KeyDown(QString(QChar(28)));
    EXPECT_EQ(soundsPlayed() - sounds, 1);
    EXPECT_EQ(w.greentxt->Text(), "1");
    EXPECT_EQ(w.Levelname->Text(), "Level: 2. S2");
    EXPECT_TRUE(w.startgame);
    EXPECT_TRUE(w.MoviePlayer1->isPlaying()) << "the next level starts its music anew";

    // The last level's point counts before the final result.
    w.Event_KeyDown(QString(QChar(28)));
    EXPECT_EQ(w.wintxt->Text(), "GREEN WINS");
    EXPECT_FALSE(w.startgame);
    EXPECT_FALSE(w.MoviePlayer1->isPlaying());

    // A pack: the same with the pack's own files.
    w.apa = "pack";
    w.Neworload = 3;
    w.Newpackgame();
    EXPECT_EQ(w.Levelname->Text(), "Level: 1. P1");
    EXPECT_EQ(w.wintxt->Text(), "");
    w.redwin();
    EXPECT_EQ(w.redtxt->Text(), "1");
    EXPECT_EQ(w.Levelname->Text(), "Level: 2. P2");

    // A single level file: the winner, no point, the idle board.
    w.startgame = true;
    // The mode is changed by hand after the pack's win. Red's score therefore still reads 1 below,
    // which shows that a single level adds no point.
    w.Neworload = 2;
    w.redwin();
    EXPECT_EQ(w.wintxt->Text(), "RED WINS");
    EXPECT_EQ(w.wintxt->TextColor(), QColor(240, 0, 0));
    EXPECT_EQ(w.redtxt->Text(), "1");
    EXPECT_EQ(w.Levelname->Text(), "Level:");
    EXPECT_EQ(w.logocan->Left(), 105);
    EXPECT_EQ(w.c1(44)->Backdrop(), cat::skinf());

    // Any other mode: nothing at all.
    for (int mode : {0, 5}) {
        w.Neworload = mode;
        // Set again for each mode, so that a win which ended the level would be noticed. Green's
        // score is 0 because the pack game began from zero.
        w.startgame = true;
        sounds = soundsPlayed();
        w.Greenwin();
        EXPECT_TRUE(w.startgame);
        EXPECT_EQ(soundsPlayed(), sounds);
        EXPECT_EQ(w.greentxt->Text(), "0");
    }
}

TEST_F(RulesTest, AWinInATwoMachineGameRestartsTheCountdown) {
    Window1& w = runningLevel();
    // Mode 4 is the two-machine game. The win counts as usual, but the next level waits for the
    // countdown instead of loading at once.
    w.Neworload = 4;
    w.go123bolean = true;
    w.Greenwin();
    EXPECT_EQ(w.greentxt->Text(), "1");
    EXPECT_FALSE(w.startgame);
    EXPECT_FALSE(w.go123bolean);
    EXPECT_EQ(w.multicount->Mode(), 2);
    EXPECT_EQ(w.Levelname->Text(), "Level: 1. Open") << "the board shows the won level until the first tick";
    // Taken back from 2, so that the check at the end passes only if a later win starts the
    // countdown anew.
    w.multicount->setMode(0);

    // The other machine's win counts for its creature.
    w.startgame = true;
    // The score that goes up is the opposite of what the name suggests: Greenwinmulti adds to red
    // and redwinmulti to green, which takes green from 1 to 2 below.
    w.Greenwinmulti();
    EXPECT_EQ(w.redtxt->Text(), "1");
    w.redwinmulti();
    EXPECT_EQ(w.greentxt->Text(), "2");
    EXPECT_EQ(w.multicount->Mode(), 2);
    w.multicount->setMode(0);
}

TEST_F(RulesTest, EndGameReturnsToTheIdleBoard) {
    Window1& w = runningLevel();
    // A score, an open listener and the two-machine flag are set up first, so that End game has
    // something of each to clear.
    w.greenpoint = 3;
    w.listener->Listen();
    ASSERT_TRUE(w.listener->IsListening());
    App::instance().multi = true;
    w.BevelButton7_Action();
    EXPECT_FALSE(w.startgame);
    EXPECT_FALSE(App::instance().multi);
    EXPECT_FALSE(w.listener->IsListening());
    EXPECT_EQ(w.greentxt->Text(), "0");
    EXPECT_EQ(w.wichlvl, 0);
    EXPECT_EQ(w.Neworload, 1) << "the game mode stays";
    EXPECT_EQ(w.logocan->Left(), 105);
    EXPECT_EQ(beeps, 0);
    w.BevelButton7_Action();
    EXPECT_EQ(beeps, 1) << "no level runs: a beep";
}

// ---- A level file chosen with Open.

TEST_F(RulesTest, OpenPlaysAChosenFileAsOneLevel) {
    const QString file = writeFile("elsewhere/mine", levelText({100}, 200, "Mine"));
    Window1& w = openBoard();
    App::instance().prefsound = 1;
    draws = {200, 201};  // the goal is drawn before the dots: it never gets one
    QString filter;
    // Stands in for the user's choice in the dialog and records the filter the game asked for. The
    // file lies outside the Levels folder, so nothing but this path can lead to it.
    fw::setOpenDialogHandler([&](const QString& f) { filter = f; return fw::FolderItem::fromNativePath(file); });
    w.BevelButton2_Action();
    EXPECT_EQ(filter, "????");
    EXPECT_EQ(w.Neworload, 2);
    EXPECT_TRUE(w.startgame);
    // A single file has no place in a series, so its name is shown without a number.
    EXPECT_EQ(w.Levelname->Text(), "Level: Mine");
    EXPECT_EQ(w.c1(200)->Backdrop(), cat::mask());
    EXPECT_EQ(w.c1(201)->Backdrop(), cat::svart());
    EXPECT_EQ(w.c1(100)->Backdrop(), cat::mur());
    EXPECT_TRUE(w.MoviePlayer1->isPlaying());
}

TEST_F(RulesTest, OpenCancelledOrUnreadableLoadsNothing) {
    Window1& w = openBoard();
    w.wintxt->setText("TIE");
    // A score and a result from an earlier game: Open clears both and switches to mode 2 even when
    // the dialog is cancelled, as the checks below show.
    w.greenpoint = 2;
    fw::setOpenDialogHandler([](const QString&) { return fw::FolderItem(); });
    w.BevelButton2_Action();
    EXPECT_EQ(w.Neworload, 2);
    EXPECT_EQ(w.greentxt->Text(), "0");
    EXPECT_EQ(w.wintxt->Text(), "");
    EXPECT_FALSE(w.startgame);
    EXPECT_EQ(w.logocan->Left(), 105);

    // A path to a file that does not exist. Unlike the cancelled dialog this gives the game an
    // item to open, and that attempt must fail quietly.
    fw::setOpenDialogHandler([this](const QString&) { return fw::FolderItem::fromNativePath(dir.filePath("gone")); });
    w.BevelButton2_Action();
    EXPECT_FALSE(w.startgame);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RulesTest, OpenLoadsNothingWhenALevelStartedWhileTheDialogWasOpen) {
    writeFile("Levels/Level 01", levelText({}, 300, "Series"));
    const QString file = writeFile("mine", levelText({}, 200, "Mine"));
    Window1& w = openBoard();
    fw::setOpenDialogHandler([&](const QString&) {
        // The dialog runs while other events can still arrive, so the state checked before it
        // opened may be out of date when it returns. The running level must win over the chosen
        // file.
        w.BevelButton1_Action();  // another event started the series meanwhile
        return fw::FolderItem::fromNativePath(file);
    });
    w.BevelButton2_Action();
    EXPECT_EQ(w.Levelname->Text(), "Level: 1. Series");
    EXPECT_EQ(w.c1(300)->Backdrop(), cat::mask());
    EXPECT_EQ(w.c1(200)->Backdrop(), cat::mark());
}

// ---- Packs.

TEST_F(RulesTest, APackNameIsOneFolderNameNeverAPath) {
    // A real level in reach of the names below: if one of them were followed as a path out of the
    // Extras folder, this level would start and the test would notice.
    writeFile("Levels/Level 01", levelText({}, 200, "Not a pack"));
    writeFile("Extras/Good/Level 01", levelText({}, 200, "Good one"));
    Window1& w = openBoard();
    for (const QString& name : {QString(""), QString("."), QString(".."), QString("..:Levels"), QString("Good:..:..:Levels"),
                                QString("../Levels"), QString("Missing")}) {
        SCOPED_TRACE(name.toStdString());
        w.apa = name;
        w.Newpackgame();
        EXPECT_FALSE(w.startgame);
        // The counter has moved to 1 in search of the first level, but without a level the board
        // is idle and the result text is empty.
        EXPECT_EQ(w.wichlvl, 1);
        EXPECT_EQ(w.wintxt->Text(), "");
    }
    w.apa = "GOOD";
    w.Newpackgame();
    EXPECT_EQ(w.Levelname->Text(), "Level: 1. Good one");
}

// ---- The side-panel buttons in each state.

TEST_F(RulesTest, ButtonsActBeepOrDoNothingByTheStateOfTheGame) {
    writeFile("Levels/Level 01", levelText({}, 400, "Open"));
    Window1& w = openBoard();
    int launches = 0;
    // Both handlers only count their calls, so the test can prove that a button did nothing, where
    // the lack of a beep alone would not.
    fw::setLauncher([&](const QString&) { ++launches; return true; });
    int dialogs = 0;
    fw::setOpenDialogHandler([&](const QString&) { ++dialogs; return fw::FolderItem(); });

    struct Row { const char* name; fw::BevelButton* button; int beepsWhileRunning; };
    // A 0 covers two outcomes: End game and More dots do their work, while Custom game and Map
    // editor are ignored without a sound.
    const Row rows[] = {
        {"New game", w.BevelButton1, 1}, {"Open", w.BevelButton2, 1},     {"Custom game", w.BevelButton8, 0},
        {"End game", w.BevelButton7, 0}, {"More dots", w.BevelButton5, 0}, {"Map editor", w.BevelButton3, 0},
        {"About", w.BevelButton4, 1},    {"Preferences", w.BevelButton10, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // End game stops the level in its row, so the level is started again before the next
        // button is tried.
        if (!w.startgame) w.BevelButton1_Action();
        ASSERT_TRUE(w.startgame);
        w.c1(44)->setBackdrop(cat::skinf());
        const int before = beeps;
        QTest::mouseClick(r.button, Qt::LeftButton);
        EXPECT_EQ(beeps - before, r.beepsWhileRunning);
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(launches, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Window4::openChooser(), nullptr);
    EXPECT_EQ(Window2::openWindow(), nullptr);
    EXPECT_EQ(prefs::openWindow(), nullptr);

    // Idle: End game and More dots beep; the others act.
    if (w.startgame) w.Endgame();
    const int before = beeps;
    QTest::mouseClick(w.BevelButton7, Qt::LeftButton);
    QTest::mouseClick(w.BevelButton5, Qt::LeftButton);
    EXPECT_EQ(beeps - before, 2);
    // The handler answers as if the dialog was cancelled, so the board stays idle and the buttons
    // after this one still act.
    QTest::mouseClick(w.BevelButton2, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    QTest::mouseClick(w.BevelButton8, Qt::LeftButton);
    ASSERT_NE(Window4::openChooser(), nullptr);
    Window4* chooser = Window4::openChooser();
    QTest::mouseClick(w.BevelButton8, Qt::LeftButton);
    EXPECT_EQ(Window4::openChooser(), chooser) << "the same chooser again";
    // Clicked twice each, so that the count of windows below shows whether the second click made
    // another one.
    for (fw::BevelButton* b : {w.BevelButton4, w.BevelButton10}) {
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    ASSERT_NE(Window2::openWindow(), nullptr);
    ASSERT_NE(prefs::openWindow(), nullptr);
    int infoWindows = 0, settingsWindows = 0;
    for (fw::Window* win : fw::openWindows()) {
        // The cast gives null for other window classes, and the comparison adds 1 or 0 to the
        // count.
        infoWindows += dynamic_cast<Window2*>(win) != nullptr;
        settingsWindows += dynamic_cast<prefs*>(win) != nullptr;
    }
    EXPECT_EQ(infoWindows, 1);
    EXPECT_EQ(settingsWindows, 1);
    EXPECT_TRUE(Window2::openWindow()->isVisible());
}

TEST_F(RulesTest, TheMapEditorIsLaunchedByItsPathOrReportedMissing) {
    Window1& w = openBoard();
    QStringList launched;
    bool launchWorks = true;
    // Captures launchWorks by reference, so changing the variable later changes what the same
    // launcher reports.
    fw::setLauncher([&](const QString& path) { launched << path; return launchWorks; });
    const QString message = QString("Can't find the Mapwright.") + QChar(13) + "Maybe it has been moved outside the Pelgrove Folder?";

    w.BevelButton3_Action();
    EXPECT_EQ(messages, QStringList{message});
    // With no editor in the program folder the message comes before any launch is tried.
    EXPECT_TRUE(launched.isEmpty());

    const QString editor = writeFile("Mapwright", "#!/bin/sh\n");
    messages.clear();
    w.BevelButton3_Action();
    EXPECT_EQ(launched, QStringList{QFileInfo(editor).absoluteFilePath()});
    EXPECT_TRUE(messages.isEmpty());

    // The file is still there, so this time the message can come only from the launcher's refusal.
    launchWorks = false;
    w.BevelButton3_Action();
    EXPECT_EQ(messages, QStringList{message}) << "a launch that fails says so";
}

}  // namespace
