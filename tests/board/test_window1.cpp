// The board window as a player first sees it: its settings, the 437 cells,
// the side panel, the timers and sockets, the drawing order, and the binding
// of every button to the handler named after it.
#include "board/window1.h"
#include "game_fixture.h"
#include "shell/catalogue.h"

#include <QImage>
#include <QTest>

using namespace pelgrove;
namespace cat = pelgrove::catalogue;

namespace {

// Shared helpers for the tests of the real window: one opens it the way the program does, the
// others turn the screen and the catalogue pictures into images that can be compared.
class BoardTest : public GameFixture {
protected:
    // Goes through the default view rather than straight to instance(), so the normal start path
    // is covered too. A test that must change the App before the window exists makes these calls
    // itself.
    Window1& openBoard() {
        startApp();
        _MakeDefaultView();
        return Window1::instance();
    }
    // Both image helpers convert to RGB32, because QImage equality needs equal formats as well as
    // equal pixels.
    static QImage grabContent(Window1& w) { return w.content()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage pictureImage(const fw::PicturePtr& p) { return p->image().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(BoardTest, OpensAsAFixedBlackWindowWithItsStateCleared) {
    Window1& w = openBoard();
    EXPECT_EQ(&w, &Window1::instance());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.content()->size(), QSize(1000, 650));
    // Equal minimum and maximum sizes are what pin a Qt window to one size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window cannot be resized";
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_EQ(w.BackColor(), QColor(0, 0, 0));
    EXPECT_EQ(w.Frame(), 0);
    EXPECT_EQ(w.gubbpos, 0);
    EXPECT_EQ(w.gubbpos2, 0);
    EXPECT_FALSE(w.startgame);
    EXPECT_EQ(w.greenpoint + w.redpoint + w.wichlvl + w.Neworload + w.go123integer, 0);
    EXPECT_FALSE(w.go123bolean);
    EXPECT_TRUE(w.apa.isEmpty());
    EXPECT_FALSE(App::instance().multi);
}

TEST_F(BoardTest, CellsStandInTheirPlacesWithTheirStartPictures) {
    Window1& w = openBoard();
    int walls = 0, ground = 0, other = 0;
    for (int i = 0; i < board::kCells; ++i) {
        fw::Canvas* cell = w.c1(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(w.control<fw::Canvas>("c1", i), cell);
        // The cells run row by row, 23 to a row and 19 rows, 32 pixels apart from an offset of 20.
        // Cell 24 has column 1 and row 1, so it stands at (52, 52); the last cell, 436, has column
        // 22 and row 18 and stands at (724, 596).
        EXPECT_EQ(cell->geometry(), QRect(20 + 32 * (i % 23), 20 + 32 * (i / 23), 32, 32)) << i;
        EXPECT_EQ(cell->focusPolicy(), Qt::NoFocus);
        const fw::Picture* p = cell->Backdrop().get();
        if (p == cat::mur().get()) ++walls;
        else if (p == cat::mark().get()) ++ground;
        else ++other;
    }
    // The border is two full rows of 23 plus two side cells in each of the 17 rows between: 46 +
    // 34 = 80. The inside is 21 by 17 = 357 cells, and the two start cells leave 355 of ground.
    EXPECT_EQ(walls, 80);
    EXPECT_EQ(ground, 355);
    EXPECT_EQ(other, 2);
    // Cells 24 and 44 are columns 1 and 21 of row 1, the upper left and upper right corners inside
    // the border.
    EXPECT_EQ(w.c1(24)->Backdrop(), cat::punkf());
    EXPECT_EQ(w.c1(44)->Backdrop(), cat::skinf());
    struct Probe { int cell; fw::PicturePtr expected; };
    // Cells 23 and 45 are the side walls of row 1, and 25 and 43 are the ground next to the two
    // creatures. A shift by one column would show here although the counts above stay the same.
    const Probe probes[] = {{23, cat::mur()}, {45, cat::mur()}, {25, cat::mark()}, {43, cat::mark()},
                            {0, cat::mur()},  {436, cat::mur()}};
    for (const auto& p : probes) EXPECT_EQ(w.c1(p.cell)->Backdrop(), p.expected) << p.cell;
    // An index just outside 0 to 436 gives null, both from c1() and from the lookup by name.
    EXPECT_EQ(w.c1(-1), nullptr);
    EXPECT_EQ(w.c1(437), nullptr);
    EXPECT_EQ(w.control<fw::Canvas>("c1", 437), nullptr);
}

TEST_F(BoardTest, TheScreenShowsTheBorderTheCreaturesAndTheLogoOverTheMiddle) {
    Window1& w = openBoard();
    const QImage screen = grabContent(w);
    // Cuts one cell out of the grabbed window, so the comparison is with what was really drawn and
    // not with the stored backdrop.
    auto cellImage = [&](int i) { return screen.copy(board::cellLeft(i), board::cellTop(i), 32, 32); };
    // Cells the logo leaves visible: the four corners, both start cells, the edges.
    struct Seen { int cell; fw::PicturePtr picture; };
    // The logo covers x 105 to 664 and y 60 to 583. Cell 47 ends at x 83, left of it, and cell 415
    // starts at y 596, below it.
    const Seen seen[] = {{0, cat::mur()},   {22, cat::mur()},   {414, cat::mur()}, {436, cat::mur()},
                         {24, cat::punkf()}, {44, cat::skinf()}, {47, cat::mark()}, {415, cat::mur()}};
    for (const auto& s : seen) EXPECT_EQ(cellImage(s.cell), pictureImage(s.picture)) << "cell " << s.cell;
    // The logo lies above the cells it covers.
    const QImage logo = pictureImage(cat::splash());
    // The whole logo area must match the picture pixel for pixel, so a cell or other control drawn
    // over it would fail the test.
    EXPECT_EQ(screen.copy(105, 60, 560, 524), logo);
    EXPECT_EQ(w.logocan->geometry(), QRect(105, 60, 560, 524));
}

TEST_F(BoardTest, TheSidePanelHoldsItsControlsInCreationOrder) {
    Window1& w = openBoard();
    std::vector<QString> names;
    for (QObject* c : w.controls()) {
        auto* rc = dynamic_cast<fw::RectControl*>(c);
        // The cells all share the name c1 and are left out, so the list holds just the other
        // controls.
        if (rc && rc->Name() == "c1") continue;
        // Timers and sockets are not RectControls and have no Name here, so the type name tells
        // them apart: whatever lacks "Timer" in it counts as a socket.
        names.push_back(rc ? rc->Name() : QString(typeid(*c).name()).contains("Timer") ? "timer" : "socket");
    }
    // The order matters beyond bookkeeping: Qt puts a later sibling above an earlier one, so
    // moving a creation step can change what covers what. go123txt comes after logocan and so lies
    // over it.
    const std::vector<QString> expected = {
        "StaticText2", "BevelButton1", "BevelButton2", "logocan",     "MoviePlayer1", "Rectangle1",
        "Canvas1",     "Canvas2",      "greentxt",     "redtxt",      "Levelname",    "BevelButton4",
        "BevelButton5", "BevelButton6", "wintxt",      "BevelButton7", "BevelButton3", "BevelButton8",
        "timer",       "BevelButton9", "socket",       "socket",      "go123txt",     "timer",
        "BevelButton10"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(dynamic_cast<fw::RectControl*>(w.controls().front())->Index(), 0) << "cell 0 is the first control";
}

TEST_F(BoardTest, LabelsShowTheirStartTextsInTheirFontsAndColours) {
    Window1& w = openBoard();
    struct Row { fw::StaticText* label; QRect bounds; QString text; int size; bool bold; QColor color; int align; bool visible; };
    const QColor white(255, 255, 255);
    // Only go123txt starts hidden. wintxt is visible from the start but has no text, so nothing of
    // it is seen.
    const Row rows[] = {
        {w.StaticText2, {768, 611, 100, 20}, "V.1.5.4 2007", 10, false, white, 0, true},
        {w.greentxt, {811, 41, 76, 20}, "0", 20, true, white, 0, true},
        {w.redtxt, {811, 80, 76, 20}, "0", 20, true, white, 0, true},
        {w.Levelname, {775, 102, 191, 20}, "Level:", 15, true, white, 0, true},
        {w.wintxt, {826, 62, 131, 20}, "", 20, true, white, 1, true},
        {w.go123txt, {29, 509, 130, 123}, "3", 100, true, QColor(0, 255, 0), 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label->Name().toStdString());
        EXPECT_EQ(r.label->geometry(), r.bounds);
        EXPECT_EQ(r.label->Text(), r.text);
        EXPECT_EQ(r.label->TextSize(), r.size);
        EXPECT_EQ(r.label->Bold(), r.bold);
        EXPECT_EQ(r.label->TextColor(), r.color);
        EXPECT_EQ(r.label->TextAlign(), r.align);
        EXPECT_EQ(r.label->isVisible(), r.visible);
    }
    EXPECT_EQ(w.Canvas1->Backdrop(), cat::skinr());
    EXPECT_EQ(w.Canvas1->size(), QSize(33, 32));
    EXPECT_EQ(w.Canvas2->Backdrop(), cat::punkr());
    EXPECT_EQ(w.Rectangle1->geometry(), QRect(769, 20, 202, 109));
    EXPECT_EQ(w.Rectangle1->FillColor(), QColor(0, 0, 0));
    EXPECT_EQ(w.Rectangle1->BorderWidth(), 2);
}

TEST_F(BoardTest, TheCountdownLabelIsDrawnAboveTheCellsAndTheLogo) {
    Window1& w = openBoard();
    // childAt() passes over hidden widgets, so the label has to be shown before its place in the
    // stack can be probed.
    w.go123txt->setVisible(true);
    // The label spans x 29 to 158 and y 509 to 631, and cell 414 spans x 20 to 51 and y 596 to
    // 627. The point lies in both and below the logo, which ends at y 583.
    const QPoint overCell(40, 600);  // cell 414's area, lower left of the board
    EXPECT_EQ(w.content()->childAt(overCell), w.go123txt);
    // This point is inside the logo and the label at once, so it tells which of the two is on top.
    const QPoint overLogoAndLabel(120, 580);
    EXPECT_EQ(w.content()->childAt(overLogoAndLabel), w.go123txt);
    w.go123txt->setVisible(false);
    EXPECT_EQ(w.content()->childAt(overCell), w.c1(414));
}

TEST_F(BoardTest, TheMusicPlayerIsHiddenLoadedLoopingAndStopped) {
    Window1& w = openBoard();
    EXPECT_FALSE(w.MoviePlayer1->isVisible());
    EXPECT_EQ(w.MoviePlayer1->Movie(), cat::tovick());
    // Needed beside the line above, which would also hold if both pointers were null.
    EXPECT_NE(w.MoviePlayer1->Movie(), nullptr);
    EXPECT_TRUE(w.MoviePlayer1->Looping());
    EXPECT_FALSE(w.MoviePlayer1->isPlaying());
}

TEST_F(BoardTest, TimersAreOffAndSocketsIdleOnPort2763) {
    App& app = startApp();
    // Set before the window is made, which is why openBoard() is not used: a window that read the
    // preference while being built would then show 4444 instead of 2763.
    app.prefport = 4444;
    _MakeDefaultView();
    Window1& w = Window1::instance();
    // Mode 0 is the off state; the periods are already set, so a timer only needs its mode changed
    // to start.
    EXPECT_EQ(w.servertimer->Mode(), 0);
    EXPECT_EQ(w.servertimer->Period(), 1000);
    EXPECT_EQ(w.multicount->Mode(), 0);
    EXPECT_EQ(w.multicount->Period(), 1500);
    for (fw::TCPSocket* s : {w.connecter, w.listener}) {
        EXPECT_EQ(s->Port(), 2763) << "the Port preference is never used by the sockets";
        EXPECT_TRUE(s->Address().isEmpty());
        EXPECT_FALSE(s->IsConnected());
        EXPECT_FALSE(s->IsListening());
    }
}

// Each button runs the handler named after it.
class RecordingBoard : public Window1 {
public:
    // Names of the handlers that ran, in order. The overrides do not call the base class, so a
    // click is recorded without the game's own action taking place.
    QStringList ran;
    void BevelButton1_Action() override { ran << "BevelButton1"; }
    void BevelButton2_Action() override { ran << "BevelButton2"; }
    void BevelButton3_Action() override { ran << "BevelButton3"; }
    void BevelButton4_Action() override { ran << "BevelButton4"; }
    void BevelButton5_Action() override { ran << "BevelButton5"; }
    void BevelButton6_Action() override { ran << "BevelButton6"; }
    void BevelButton7_Action() override { ran << "BevelButton7"; }
    void BevelButton8_Action() override { ran << "BevelButton8"; }
    void BevelButton9_Action() override { ran << "BevelButton9"; }
    void BevelButton10_Action() override { ran << "BevelButton10"; }
    bool Event_KeyDown(const QString& key) override {
        keys << key;
        return false;
    }
    QStringList keys;
};

TEST_F(BoardTest, AClickOnEachButtonRunsTheHandlerNamedAfterIt) {
    startApp();
    // Makes the recording subclass in place of a plain Window1. The clicks reach its overrides
    // because the handlers are virtual.
    auto& w = fw::implicitInstance<RecordingBoard>();
    struct Row { fw::BevelButton* button; int top; fw::PicturePtr icon; QString name; };
    // Listed from top to bottom on the panel, which is not the order of the button numbers. The
    // tops are 27 or 28 pixels apart and the buttons 26 high, so no two overlap.
    const Row rows[] = {
        {w.BevelButton1, 141, cat::knapp1(), "BevelButton1"},   {w.BevelButton9, 168, cat::knapp10(), "BevelButton9"},
        {w.BevelButton2, 196, cat::knapp2(), "BevelButton2"},   {w.BevelButton8, 223, cat::knapp9(), "BevelButton8"},
        {w.BevelButton7, 250, cat::knapp7(), "BevelButton7"},   {w.BevelButton3, 277, cat::knapp8(), "BevelButton3"},
        {w.BevelButton5, 304, cat::knapp6(), "BevelButton5"},   {w.BevelButton10, 331, cat::knapp11(), "BevelButton10"},
        {w.BevelButton4, 359, cat::knapp5(), "BevelButton4"},   {w.BevelButton6, 387, cat::knapp3(), "BevelButton6"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(r.button->geometry(), QRect(769, r.top, 202, 26));
        EXPECT_EQ(r.button->Icon(), r.icon);
        EXPECT_TRUE(r.button->Caption().isEmpty());
        EXPECT_EQ(r.button->focusPolicy(), Qt::NoFocus);
        // Cleared before each click, so the comparison demands exactly one handler run, and the
        // right one.
        w.ran.clear();
        QTest::mouseClick(r.button, Qt::LeftButton);
        EXPECT_EQ(w.ran, QStringList{r.name});
    }
}

TEST_F(BoardTest, KeysReachTheWindowEvenAfterAButtonWasClicked) {
    startApp();
    auto& w = fw::implicitInstance<RecordingBoard>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // A button that took the focus on a click could swallow the arrow keys that follow; the
    // buttons' NoFocus policy keeps them going to the window.
    QTest::mouseClick(w.BevelButton1, Qt::LeftButton);
    QTest::keyClick(w.windowHandle(), Qt::Key_Left);
    QTest::keyClick(w.windowHandle(), Qt::Key_Down);
    QTest::keyClick(w.windowHandle(), Qt::Key_W);
    QTest::keyClick(w.windowHandle(), 'D', Qt::ShiftModifier);
    // Arrow keys arrive as single control characters, 28 for left and 31 for down, while letters
    // arrive as typed: W without Shift gives "w", and D with Shift gives "D".
    EXPECT_EQ(w.keys, (QStringList{QString(QChar(28)), QString(QChar(31)), "w", "D"}));
}

TEST_F(BoardTest, AClickOnACellOrALabelChangesNothing) {
    Window1& w = openBoard();
    // The targets cover a wall, both start cells, a label, the logo and the panel frame, all of
    // them controls with no action of their own to run.
    for (QWidget* target : std::initializer_list<QWidget*>{w.c1(0), w.c1(24), w.c1(44), w.greentxt, w.logocan, w.Rectangle1})
        QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_EQ(w.c1(24)->Backdrop(), cat::punkf());
    EXPECT_EQ(w.c1(0)->Backdrop(), cat::mur());
    EXPECT_EQ(w.logocan->Left(), 105);
    EXPECT_EQ(w.greentxt->Text(), "0");
    EXPECT_EQ(beeps, 0);
}

}  // namespace
