// Whole games as two players play them: real clicks on New game and real key
// presses on the board window, level after level, to the final result.
#include "board_fixture.h"
#include "shell/app.h"

#include <QTest>

#include <cctype>

using namespace pelgrove;
using board::CellKind;

namespace {

class PlayTest : public BoardFixture {
protected:
    BoardWindow& board() {
        BoardWindow& w = openBoard();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    static void press(BoardWindow& w, Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(w.windowHandle(), key);
    }
};

TEST_F(PlayTest, ASeriesPlayedByKeysEndsWithTheWinner) {
    writeFile("Levels/Level 01", levelText({}, 41, "Left"));
    writeFile("Levels/Level 02", levelText({}, 27, "Right"));
    writeFile("Levels/Level 03", levelText({43 + 23 * 2}, 44 + 23 * 3, "Down"));
    BoardWindow& w = board();
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. Left");

    press(w, Qt::Key_Left, 2);  // green walks to 42
    EXPECT_EQ(w.cell(42)->Backdrop(), picture(CellKind::GreenLeft));
    press(w, Qt::Key_Left);     // and steps onto the goal
    EXPECT_EQ(w.greenScoreLabel->Text(), "1");
    EXPECT_EQ(w.levelLabel->Text(), "Level: 2. Right");

    QTest::keyClick(w.windowHandle(), Qt::Key_D);
    QTest::keyClick(w.windowHandle(), 'D', Qt::ShiftModifier);  // Caps: red too
    EXPECT_EQ(w.cell(26)->Backdrop(), picture(CellKind::RedRight));
    QTest::keyClick(w.windowHandle(), Qt::Key_D);
    EXPECT_EQ(w.redScoreLabel->Text(), "1");
    EXPECT_EQ(w.levelLabel->Text(), "Level: 3. Down");

    press(w, Qt::Key_Down, 3);  // green goes straight down to the goal
    EXPECT_EQ(w.greenScoreLabel->Text(), "2");
    EXPECT_EQ(w.resultLabel->Text(), "GREEN WINS");
    EXPECT_EQ(w.resultLabel->TextColor(), QColor(30, 200, 0));
    EXPECT_EQ(w.levelLabel->Text(), "Level:");
    EXPECT_FALSE(w.board().levelRunning());
    EXPECT_EQ(w.logo->Left(), 105);

    // Keys move nothing now; New game starts the series again.
    const auto idle = shown(w);
    press(w, Qt::Key_Up);
    EXPECT_EQ(shown(w), idle);
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    EXPECT_EQ(w.resultLabel->Text(), "");
    EXPECT_EQ(w.greenScoreLabel->Text(), "0");
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. Left");
}

TEST_F(PlayTest, EqualScoresEndInATie) {
    writeFile("Levels/Level 01", levelText({}, 43, "One"));
    writeFile("Levels/Level 02", levelText({}, 25, "Two"));
    BoardWindow& w = board();
    App::instance().redName = "Bo";
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    press(w, Qt::Key_Left);
    QTest::keyClick(w.windowHandle(), Qt::Key_D);
    EXPECT_EQ(w.resultLabel->Text(), "TIE");
    EXPECT_EQ(w.resultLabel->TextColor(), QColor(225, 225, 225));
    EXPECT_EQ(w.greenScoreLabel->Text(), "1");
    EXPECT_EQ(w.redScoreLabel->Text(), "1");
}

// The keys of one keyboard, pressed for real: the arrows move green, A D W S
// red (in either case); every key, a key that is no move too, first gives
// cell 0 its wall back.
TEST_F(PlayTest, EachKeyMovesItsCreatureItsWayAndEveryKeyGivesCellZeroItsWall) {
    writeFile("Levels/Level 01", levelText({}, 0, "Corner"));  // the goal on cell 0
    BoardWindow& w = board();
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    ASSERT_EQ(w.cell(0)->Backdrop(), picture(CellKind::Goal));
    auto expected = shown(w);
    expected[0] = picture(CellKind::Wall).get();
    for (char key : {'x', ' ', '1', 'X'}) {
        QTest::keyClick(w.windowHandle(), key);
        EXPECT_EQ(shown(w), expected) << "key " << key;
    }

    struct Press {
        int key;  // a Qt::Key, or a character
        int cell;
        CellKind shows;
    };
    const Press presses[] = {
        {Qt::Key_Down, 67, CellKind::GreenDown}, {Qt::Key_Left, 66, CellKind::GreenLeft},
        {Qt::Key_Right, 67, CellKind::GreenRight}, {Qt::Key_Up, 44, CellKind::GreenUp},
        {'s', 47, CellKind::RedDown},          {'d', 48, CellKind::RedRight},
        {'a', 47, CellKind::RedLeft},          {'w', 24, CellKind::RedUp},
        {'S', 47, CellKind::RedDown},          {'D', 48, CellKind::RedRight},
        {'A', 47, CellKind::RedLeft},          {'W', 24, CellKind::RedUp},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.key);
        const bool green = p.shows <= CellKind::GreenDown;
        const int from = green ? w.board().greenCell() : w.board().redCell();
        if (p.key > 0xff)
            QTest::keyClick(w.windowHandle(), static_cast<Qt::Key>(p.key));
        else
            QTest::keyClick(w.windowHandle(), static_cast<char>(p.key),
                            std::isupper(p.key) ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(green ? w.board().greenCell() : w.board().redCell(), p.cell);
        EXPECT_EQ(w.cell(p.cell)->Backdrop(), picture(p.shows));
        EXPECT_EQ(w.cell(from)->Backdrop(), picture(CellKind::Ground));
    }
}

TEST_F(PlayTest, DotsTeleportThePlayers) {
    writeFile("Levels/Level 01", levelText({}, 400, "Dots"));
    // The level's dots: a black one left of green, a white one right of red.
    draws.cells = {25, 43};
    BoardWindow& w = board();
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    ASSERT_EQ(w.cell(43)->Backdrop(), picture(CellKind::BlackDot));
    ASSERT_EQ(w.cell(25)->Backdrop(), picture(CellKind::WhiteDot));

    draws.cells = {300};
    const int sounds = soundsPlayed();
    press(w, Qt::Key_Left);  // black: green jumps
    EXPECT_EQ(w.board().greenCell(), 300);
    EXPECT_EQ(w.cell(300)->Backdrop(), picture(CellKind::GreenLeft));
    EXPECT_EQ(w.cell(44)->Backdrop(), picture(CellKind::Ground));

    draws.cells = {200};
    QTest::keyClick(w.windowHandle(), Qt::Key_D);  // white: green jumps again
    EXPECT_EQ(w.board().greenCell(), 200);
    EXPECT_EQ(w.cell(200)->Backdrop(), picture(CellKind::GreenRight));
    EXPECT_EQ(w.board().redCell(), 24);
    EXPECT_EQ(soundsPlayed() - sounds, 2);
}

// What the players see: the cells of the running level in place of the
// logo, then the logo again with the result beside it. With
// PELGROVE_SCREENSHOTS set to a folder, the two screens are saved there.
TEST_F(PlayTest, TheScreenShowsTheLevelAndThenTheResult) {
    writeFile("Levels/Level 01", levelText({100, 101, 102, 200, 223, 246}, 43, "A look"));
    draws.cells = {150, 151, 170, 180};
    BoardWindow& w = board();
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    press(w, Qt::Key_Down);
    QTest::keyClick(w.windowHandle(), Qt::Key_D);

    const auto shot = [&](const char* name) {
        const QImage image = w.content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (const QByteArray folder = qgetenv("PELGROVE_SCREENSHOTS"); !folder.isEmpty())
            image.save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
        return image;
    };
    const auto cellShows = [](const QImage& screen, int i, const fw::PicturePtr& p) {
        const QImage cell = screen.copy(cellLeft(i), cellTop(i), 32, 32);
        return cell == p->image().convertToFormat(QImage::Format_RGB32);
    };
    const QImage playing = shot("level");
    for (const auto& [cell, picture] : std::vector<std::pair<int, fw::PicturePtr>>{
             {67, picture(CellKind::GreenDown)}, {25, picture(CellKind::RedRight)}, {100, picture(CellKind::Wall)}, {150, picture(CellKind::WhiteDot)}, {151, picture(CellKind::BlackDot)},
             {43, picture(CellKind::Goal)}, {210, picture(CellKind::Ground)}})
        EXPECT_TRUE(cellShows(playing, cell, picture)) << "cell " << cell;
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. A look");

    press(w, Qt::Key_Up);
    press(w, Qt::Key_Left);  // the goal: the last level is won
    const QImage result = shot("result");
    EXPECT_FALSE(cellShows(result, 100, picture(CellKind::Wall))) << "the logo covers the board again";
    EXPECT_EQ(w.resultLabel->Text(), "GREEN WINS");
    const QRect text = w.resultLabel->geometry();
    int green = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) green += result.pixelColor(x, y) == QColor(30, 200, 0);
    EXPECT_GT(green, 20) << "the winner's text is drawn in green";
}

}  // namespace
