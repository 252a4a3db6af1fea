// The board window as a player first sees it: its settings, the 437 cells,
// the side panel, the idle direct link, the drawing order, and the binding
// of every button to its handler.
#include "board_fixture.h"

#include <QImage>
#include <QTest>

using namespace pelgrove;
using board::CellKind;
namespace cat = pelgrove::catalogue;

namespace {

// Adds two image helpers to the shared fixture. Both convert to RGB32, because QImage equality
// also compares the pixel format: equal pictures in different formats would count as different.
class BoardTest : public BoardFixture {
protected:
    // Renders the content widget with its visible children, so overlapping controls come out in
    // their stacking order, as on screen.
    static QImage grabContent(BoardWindow& w) {
        return w.content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QImage pictureImage(const fw::PicturePtr& p) { return p->image().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(BoardTest, OpensAsAFixedBlackWindowWithItsStateCleared) {
    BoardWindow& w = openBoard();
    // The same address means that instance() hands back the window already open and makes no
    // second one.
    EXPECT_EQ(&w, &BoardWindow::instance());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.content()->size(), QSize(1000, 650));
    // Equal minimum and maximum sizes are how Qt fixes a window's size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window cannot be resized";
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_EQ(w.BackColor(), QColor(0, 0, 0));
    EXPECT_EQ(w.Frame(), 0);
    const board::Board& b = w.board();
    // With 23 cells to a row, 44 is row 1, column 21 and 24 is row 1, column 1: the two upper
    // corners just inside the wall.
    EXPECT_EQ(b.greenCell(), 44);
    EXPECT_EQ(b.redCell(), 24);
    EXPECT_FALSE(b.levelRunning());
    EXPECT_EQ(b.greenScore() + b.redScore() + b.levelNumber(), 0);
    EXPECT_EQ(b.mode(), board::GameMode::None);
    EXPECT_FALSE(b.networkKeysLive());
    EXPECT_TRUE(b.packName().isEmpty());
    EXPECT_FALSE(b.linked());
}

TEST_F(BoardTest, CellsStandInTheirPlacesWithTheirStartPictures) {
    BoardWindow& w = openBoard();
    int walls = 0, ground = 0, other = 0;
    for (int i = 0; i < board::kCells; ++i) {
        fw::Canvas* cell = w.cell(i);
        // Stops the test here on a missing cell, before the lines below dereference it.
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(w.control<fw::Canvas>("cell", i), cell);
        // Cells are 32 pixels square, row by row from an offset of 20. Cell 44 has column 21 and
        // row 1, so its left edge is 692 and its top 52.
        EXPECT_EQ(cell->geometry(), QRect(20 + 32 * (i % 23), 20 + 32 * (i / 23), 32, 32)) << i;
        EXPECT_EQ(cell->focusPolicy(), Qt::NoFocus);
        // Compares addresses, not pixels: cells of one kind must share the single picture object
        // that picture() returns for it.
        const fw::Picture* p = cell->Backdrop().get();
        if (p == picture(CellKind::Wall).get()) ++walls;
        else if (p == picture(CellKind::Ground).get()) ++ground;
        else ++other;
    }
    // The board is 23 by 19. Its ring has 2 * 23 + 2 * 19 - 4 = 80 cells; the 21 * 17 = 357 inside
    // are 355 of ground and the two creatures.
    EXPECT_EQ(walls, 80);
    EXPECT_EQ(ground, 355);
    EXPECT_EQ(other, 2);
    struct Probe { int cell; CellKind expected; };
    // The counts above don't tell where a picture stands, so these probes pin both start cells,
    // their neighbours on either side, and the first and last cell. Window and board model are
    // checked against the same kind.
    const Probe probes[] = {{24, CellKind::RedDown}, {44, CellKind::GreenDown}, {23, CellKind::Wall},
                            {45, CellKind::Wall},    {25, CellKind::Ground},    {43, CellKind::Ground},
                            {0, CellKind::Wall},     {436, CellKind::Wall}};
    for (const auto& p : probes) {
        EXPECT_EQ(w.cell(p.cell)->Backdrop(), picture(p.expected)) << p.cell;
        EXPECT_EQ(w.board().cell(p.cell), p.expected) << p.cell;
    }
    // Valid indexes run from 0 to 436. The numbers just outside give nullptr, and so does the
    // lookup by name and index.
    EXPECT_EQ(w.cell(-1), nullptr);
    EXPECT_EQ(w.cell(437), nullptr);
    EXPECT_EQ(w.control<fw::Canvas>("cell", 437), nullptr);
}

TEST_F(BoardTest, TheScreenShowsTheBorderTheCreaturesAndTheLogoOverTheMiddle) {
    BoardWindow& w = openBoard();
    const QImage screen = grabContent(w);
    auto cellImage = [&](int i) { return screen.copy(cellLeft(i), cellTop(i), 32, 32); };
    // Cells the logo leaves visible: the four corners, both start cells, the edges.
    struct Seen { int cell; CellKind kind; };
    // The logo covers x 105 to 664 and y 60 to 583. Cell 24 ends at x 83 and cell 44 begins at x
    // 692, so both stay clear of it; the bottom row begins at y 596, below it.
    const Seen seen[] = {{0, CellKind::Wall},    {22, CellKind::Wall},     {414, CellKind::Wall},
                         {436, CellKind::Wall},  {24, CellKind::RedDown},  {44, CellKind::GreenDown},
                         {47, CellKind::Ground}, {415, CellKind::Wall}};
    for (const auto& s : seen) EXPECT_EQ(cellImage(s.cell), pictureImage(picture(s.kind))) << "cell " << s.cell;
    // The logo lies above the cells it covers.
    const QImage logo = pictureImage(cat::picture(cat::Entry::TitleLogo));
    // The whole rectangle must match the logo's own pixels, so a cell drawn over any part of it
    // would fail the test.
    EXPECT_EQ(screen.copy(105, 60, 560, 524), logo);
    EXPECT_EQ(w.logo->geometry(), QRect(105, 60, 560, 524));
}

TEST_F(BoardTest, TheSidePanelHoldsItsControlsInCreationOrder) {
    BoardWindow& w = openBoard();
    std::vector<QString> names;
    for (QObject* c : w.controls()) {
        auto* rc = dynamic_cast<fw::RectControl*>(c);
        // The 437 cells share one name and would swamp the list, so they are left out here; the
        // last check of this test covers their place at the front.
        if (rc && rc->Name() == "cell") continue;
        // The direct link is a control without a rectangle and so has no Name() to read; it gets a
        // label by its type. An unexpected object becomes "other" and breaks the comparison.
        names.push_back(rc ? rc->Name() : dynamic_cast<DirectLink*>(c) ? "directLink" : "other");
    }
    const std::vector<QString> expected = {
        "versionLabel",   "newGameButton",   "openLevelButton",  "logo",           "music",
        "scoreBox",       "greenIcon",       "redIcon",          "greenScoreLabel", "redScoreLabel",
        "levelLabel",     "aboutButton",     "moreDotsButton",   "quitButton",     "resultLabel",
        "endGameButton",  "mapEditorButton", "customGameButton", "multiplayerButton", "directLink",
        "countdownLabel", "preferencesButton"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(dynamic_cast<fw::RectControl*>(w.controls().front())->Index(), 0) << "cell 0 is the first control";
}

TEST_F(BoardTest, LabelsShowTheirStartTextsInTheirFontsAndColours) {
    BoardWindow& w = openBoard();
    struct Row { fw::StaticText* label; QRect bounds; QString text; int size; bool bold; QColor color; int align; bool visible; };
    const QColor white(255, 255, 255);
    // Columns follow Row: label, bounds, text, size, bold, colour, alignment, visible. The
    // countdown label is the one that starts hidden, with its "3" already set.
    const Row rows[] = {
        {w.versionLabel, {768, 611, 100, 20}, "V.1.5.4 2007", 10, false, white, 0, true},
        {w.greenScoreLabel, {811, 41, 76, 20}, "0", 20, true, white, 0, true},
        {w.redScoreLabel, {811, 80, 76, 20}, "0", 20, true, white, 0, true},
        {w.levelLabel, {775, 102, 191, 20}, "Level:", 15, true, white, 0, true},
        {w.resultLabel, {826, 62, 131, 20}, "", 20, true, white, 1, true},
        {w.countdownLabel, {29, 509, 130, 123}, "3", 100, true, QColor(0, 255, 0), 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label->Name().toStdString());
        EXPECT_EQ(r.label->geometry(), r.bounds);
        EXPECT_EQ(r.label->Text(), r.text);
        EXPECT_EQ(r.label->TextSize(), r.size);
        EXPECT_EQ(r.label->Bold(), r.bold);
        EXPECT_EQ(r.label->TextColor(), r.color);
        EXPECT_EQ(r.label->TextAlign(), r.align);
        // In Qt isVisible() is true only when the parents are shown too, so the rows with true
        // also need the board window to be on screen.
        EXPECT_EQ(r.label->isVisible(), r.visible);
    }
    // The score icons face right, while the creatures on the board start facing down.
    EXPECT_EQ(w.greenIcon->Backdrop(), picture(CellKind::GreenRight));
    EXPECT_EQ(w.greenIcon->size(), QSize(33, 32));
    EXPECT_EQ(w.redIcon->Backdrop(), picture(CellKind::RedRight));
    EXPECT_EQ(w.scoreBox->geometry(), QRect(769, 20, 202, 109));
    EXPECT_EQ(w.scoreBox->FillColor(), QColor(0, 0, 0));
    EXPECT_EQ(w.scoreBox->BorderWidth(), 2);
}

TEST_F(BoardTest, TheCountdownLabelIsDrawnAboveTheCellsAndTheLogo) {
    BoardWindow& w = openBoard();
    // childAt() passes over hidden widgets, so the label must be shown before its place in the
    // stack can be seen.
    w.countdownLabel->setVisible(true);
    const QPoint overCell(40, 600);  // cell 414's area, lower left of the board
    EXPECT_EQ(w.content()->childAt(overCell), w.countdownLabel);
    // Lies in both rectangles: the logo reaches down to y 583 and the label spans y 509 to 631.
    const QPoint overLogoAndLabel(120, 580);
    EXPECT_EQ(w.content()->childAt(overLogoAndLabel), w.countdownLabel);
    w.countdownLabel->setVisible(false);
    // With the label hidden, the same point falls through to the cell, which shows that the label
    // really was covering it.
    EXPECT_EQ(w.content()->childAt(overCell), w.cell(414));
}

TEST_F(BoardTest, TheMusicPlayerIsHiddenLoadedLoopingAndStopped) {
    BoardWindow& w = openBoard();
    EXPECT_FALSE(w.music->isVisible());
    EXPECT_EQ(w.music->Movie(), cat::levelMusic());
    // Needed beside the comparison above, which would also hold if both pointers were null.
    EXPECT_NE(w.music->Movie(), nullptr);
    EXPECT_TRUE(w.music->Looping());
    EXPECT_FALSE(w.music->isPlaying());
}

TEST_F(BoardTest, TheDirectLinkIsIdleOnPort2763) {
    App& app = startApp();
    // Set before the test asks for the board window, to a value unlike the link's own, so a link
    // that took its port from the application would show 4444.
    app.port = 4444;
    const DirectLink& link = BoardWindow::instance().link();
    EXPECT_EQ(link.port(), 2763) << "the Port preference is never used by direct play";
    EXPECT_EQ(link.state(), DirectLink::State::Idle);
    EXPECT_TRUE(link.joinAddress().isEmpty());
    EXPECT_FALSE(link.countingDown());
    EXPECT_FALSE(link.resetPending());
}

// Each button runs its own handler.
class RecordingBoard : public BoardWindow {
public:
    // Names of the handlers run, in order. The overrides don't call the base class, so a click
    // leaves its name here and has no other effect.
    QStringList ran;
    void onNewGame() override { ran << "onNewGame"; }
    void onOpenLevel() override { ran << "onOpenLevel"; }
    void onMapEditor() override { ran << "onMapEditor"; }
    void onAbout() override { ran << "onAbout"; }
    void onMoreDots() override { ran << "onMoreDots"; }
    void onQuit() override { ran << "onQuit"; }
    void onEndGame() override { ran << "onEndGame"; }
    void onCustomGame() override { ran << "onCustomGame"; }
    void onMultiplayer() override { ran << "onMultiplayer"; }
    void onPreferences() override { ran << "onPreferences"; }
    // Keys go to a list of their own, in the form the window hands them over, and the board's own
    // key handling does not run.
    bool onKeyDown(const QString& key) override {
        keys << key;
        return false;
    }
    QStringList keys;
};

TEST_F(BoardTest, AClickOnEachButtonRunsItsHandler) {
    startApp();
    // Makes the recording subclass the open board, in place of the plain window that the other
    // tests get from openBoard().
    auto& w = fw::implicitInstance<RecordingBoard>();
    struct Row { fw::BevelButton* button; int top; fw::PicturePtr icon; QString name; };
    using cat::Button;
    // Listed from top to bottom as they stand in the panel, not in creation order. The tops are 27
    // or 28 apart and the buttons 26 high, so neighbours never overlap.
    const Row rows[] = {
        {w.newGameButton, 141, cat::buttonFace(Button::NewGame), "onNewGame"},
        {w.multiplayerButton, 168, cat::buttonFace(Button::Multiplayer), "onMultiplayer"},
        {w.openLevelButton, 196, cat::buttonFace(Button::OpenLevel), "onOpenLevel"},
        {w.customGameButton, 223, cat::buttonFace(Button::CustomGame), "onCustomGame"},
        {w.endGameButton, 250, cat::buttonFace(Button::EndGame), "onEndGame"},
        {w.mapEditorButton, 277, cat::buttonFace(Button::MapEditor), "onMapEditor"},
        {w.moreDotsButton, 304, cat::buttonFace(Button::MoreDots), "onMoreDots"},
        {w.preferencesButton, 331, cat::buttonFace(Button::Preferences), "onPreferences"},
        {w.aboutButton, 359, cat::buttonFace(Button::About), "onAbout"},
        {w.quitButton, 387, cat::buttonFace(Button::Quit), "onQuit"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(r.button->geometry(), QRect(769, r.top, 202, 26));
        EXPECT_EQ(r.button->Icon(), r.icon);
        EXPECT_TRUE(r.button->Caption().isEmpty());
        EXPECT_EQ(r.button->focusPolicy(), Qt::NoFocus);
        // Emptied before each click, so the one-name list below proves that the button ran its own
        // handler once and no other.
        w.ran.clear();
        QTest::mouseClick(r.button, Qt::LeftButton);
        EXPECT_EQ(w.ran, QStringList{r.name});
    }
}

TEST_F(BoardTest, KeysReachTheWindowEvenAfterAButtonWasClicked) {
    startApp();
    auto& w = fw::implicitInstance<RecordingBoard>();
    // Waits for the window to become active, since key events depend on the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    // Sent to the native window rather than to a widget, so Qt picks the receiver by focus as it
    // does for real typing. A button that had kept the focus after the click would get these keys
    // first.
    QTest::keyClick(w.windowHandle(), Qt::Key_Left);
    QTest::keyClick(w.windowHandle(), Qt::Key_Down);
    QTest::keyClick(w.windowHandle(), Qt::Key_W);
    QTest::keyClick(w.windowHandle(), 'D', Qt::ShiftModifier);
    // The arrows arrive as single control characters, 28 for left and 31 for down; letters arrive
    // as typed, with Shift giving the capital.
    EXPECT_EQ(w.keys, (QStringList{QString(QChar(28)), QString(QChar(31)), "w", "D"}));
}

TEST_F(BoardTest, AClickOnACellOrALabelChangesNothing) {
    BoardWindow& w = openBoard();
    const auto before = shown(w);
    // The list's type is spelled out because the pointers differ in type and could not be deduced
    // as one.
    for (QWidget* target :
         std::initializer_list<QWidget*>{w.cell(0), w.cell(24), w.cell(44), w.greenScoreLabel, w.logo, w.scoreBox})
        QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_EQ(shown(w), before);
    // The board model must agree with what the window shows, so a click that altered just one of
    // the two would be noticed.
    EXPECT_EQ(kindsOf(w.board()), before);
    EXPECT_EQ(w.logo->Left(), 105);
    EXPECT_EQ(w.greenScoreLabel->Text(), "0");
    EXPECT_EQ(beeps, 0);
}

}  // namespace
