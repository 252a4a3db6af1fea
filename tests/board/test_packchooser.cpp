// The level-pack chooser on real "Extras" folders: the listing, the count of
// a pack's levels, Done and close, and a fresh chooser after each close.
#include "board/packchooser.h"
#include "board_fixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace pelgrove;

namespace {

// Drives the chooser with mouse and key events against folders written into the fixture's
// directory. The tests write their Extras entries before openChooser, because a new chooser has
// already read the folder when instance() returns it. A double-click on a row sets the name, the
// level count and the state of Done together, and Done hands the chosen pack to the board window.
// Once the chooser closes, openWindow() is null and the reference from openChooser must not be
// used again.
class ChooserTest : public BoardFixture {
protected:
    PackChooser& openChooser() {
        openBoard();
        PackChooser& c = PackChooser::instance();
        c.Show();
        return c;
    }
    // Keeps the control's own index order, so a comparison with the result checks the sorting as
    // well as the names.
    static QStringList rows(const PackChooser& c) {
        QStringList r;
        for (int i = 0; i < c.packList->ListCount(); ++i) r << c.packList->List(i);
        return r;
    }
    // A real double-click on the row with this text.
    static void doubleClickRow(PackChooser& c, const QString& text) {
        auto* list = c.packList->findChild<QListWidget*>();
        const auto items = list->findItems(text, Qt::MatchExactly);
        // A fatal assertion leaves this helper before items.first() is read from an empty list,
        // but the calling test goes on.
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        // visualItemRect gives viewport coordinates, which is why the clicks below go to the
        // viewport and not to the list itself.
        const QPoint at = list->visualItemRect(items.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(ChooserTest, OpensWithItsLayoutAndNothingChosen) {
    PackChooser& c = openChooser();
    EXPECT_EQ(c.content()->size(), QSize(338, 187));
    EXPECT_EQ(c.Title(), "Untitled");
    EXPECT_EQ(c.BackColor(), QColor(205, 150, 36));
    EXPECT_EQ(c.packNameLabel->Text(), "No game selected.");
    EXPECT_EQ(c.levelCountLabel->Text(), "(0 Lvls)");
    EXPECT_EQ(c.hintLabel->Text(), QString("Doubleclick to chose") + QChar(13) + "a custom game...");
    EXPECT_FALSE(c.doneButton->Enabled());
    EXPECT_EQ(c.doneButton->Caption(), "Done");
    EXPECT_EQ(c.closeButton->Caption(), "close");
    EXPECT_EQ(c.packList->geometry(), QRect(7, 27, 110, 114));
    EXPECT_EQ(c.packPicture->Image(), catalogue::picture(catalogue::Entry::PackChooserPicture));
    EXPECT_EQ(c.packList->ListCount(), 0) << "no Extras folder: an empty list, no message";
    EXPECT_TRUE(messages.isEmpty());
}

// Five entries give three rows: the names with a leading dot are left out, and the plain file
// stays although it is no folder. An ordering by character code would put "Gamma notes" before
// "beta", since capitals come first.
TEST_F(ChooserTest, ListsTheVisibleEntriesSortedWithoutRegardToCase) {
    writeFile("Extras/beta/Level 01", "1,$2$#b#");
    writeFile("Extras/Alpha/Level 01", "1,$2$#a#");
    writeFile("Extras/.hidden/Level 01", "1,$2$#h#");
    writeFile("Extras/.DS_Store", "");
    writeFile("Extras/Gamma notes", "not a pack");
    PackChooser& c = openChooser();
    EXPECT_EQ(rows(c), (QStringList{"Alpha", "beta", "Gamma notes"}));
}

// Full counts 2: its hidden file and its subfolder are not levels.
TEST_F(ChooserTest, ADoubleClickShowsThePackAndCountsItsLevelFiles) {
    writeFile("Extras/Full/Level 01", "x");
    writeFile("Extras/Full/Level 02", "x");
    writeFile("Extras/Full/.DS_Store", "x");
    QDir().mkpath(dir.filePath("Extras/Full/sub"));
    QDir().mkpath(dir.filePath("Extras/Empty"));
    writeFile("Extras/Hidden only/.keep", "x");
    writeFile("Extras/A file", "x");
    PackChooser& c = openChooser();

    // Full comes again at the end to show that Done is enabled anew after three rows that disabled
    // it.
    const struct { QString row; QString count; bool done; } cases[] = {
        {"Full", "(2 Lvls)", true},
        {"Empty", "(0 Lvls)", false},
        {"Hidden only", "(0 Lvls)", false},
        {"A file", "(0 Lvls)", false},
        {"Full", "(2 Lvls)", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.row.toStdString());
        doubleClickRow(c, k.row);
        EXPECT_EQ(c.packNameLabel->Text(), k.row);
        EXPECT_EQ(c.levelCountLabel->Text(), k.count);
        EXPECT_EQ(c.doneButton->Enabled(), k.done);
    }
    // Extras itself holds one visible file here, "A file", so an empty name taken as the Extras
    // folder would count 1 and not 0.
    EXPECT_EQ(PackChooser::levelCount(""), 0);
    EXPECT_EQ(PackChooser::levelCount(".."), 0);
    EXPECT_EQ(PackChooser::levelCount("Full:.."), 0);
}

TEST_F(ChooserTest, DoneStartsThePackLastDoubleClicked) {
    writeFile("Extras/Spirals/Level 01", levelText({100}, 200, "Coil"));
    writeFile("Extras/Mazes/Level 01", levelText({}, 200, "Maze"));
    PackChooser& c = openChooser();
    doubleClickRow(c, "Spirals");
    c.packList->setListIndex(0);  // a single click elsewhere changes nothing
    // Mazes sorts before Spirals and so has index 0. Unless the selection really moved there, the
    // checks below could not tell the selected row from the double-clicked one.
    ASSERT_EQ(c.packList->Text(), "Mazes");
    QTest::mouseClick(c.doneButton->findChild<QPushButton*>(), Qt::LeftButton);

    BoardWindow& w = BoardWindow::instance();
    EXPECT_EQ(PackChooser::openWindow(), nullptr) << "the chooser closed";
    EXPECT_EQ(w.board().packName(), "Spirals");
    EXPECT_EQ(w.board().mode(), board::GameMode::Pack);
    EXPECT_TRUE(w.board().levelRunning());
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. Coil");
    // The wall on 100 is in the level of Spirals alone, so it proves which file was loaded.
    EXPECT_EQ(w.cell(100)->Backdrop(), picture(board::CellKind::Wall));
}

TEST_F(ChooserTest, ReturnPressesDoneOnlyWhileItIsEnabled) {
    writeFile("Extras/Packed/Level 01", levelText({}, 200, "First"));
    QDir().mkpath(dir.filePath("Extras/Bare"));
    PackChooser& c = openChooser();
    // The keys below go to the window and not to a widget, so the window must be active for them
    // to arrive as a player's would.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    QTest::keyClick(c.windowHandle(), Qt::Key_Return);
    doubleClickRow(c, "Bare");
    QTest::keyClick(c.windowHandle(), Qt::Key_Return);
    // Covers two presses, one with nothing chosen and one with a pack without levels. It is fatal
    // because the chooser is used again below.
    ASSERT_EQ(PackChooser::openWindow(), &c) << "Done is disabled: Return does nothing";
    doubleClickRow(c, "Packed");
    QTest::keyClick(c.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(PackChooser::openWindow(), nullptr);
    EXPECT_EQ(BoardWindow::instance().levelLabel->Text(), "Level: 1. First");
}

TEST_F(ChooserTest, CloseStartsNothingAndTheNextChooserListsAnew) {
    writeFile("Extras/One/Level 01", "x");
    PackChooser& c = openChooser();
    doubleClickRow(c, "One");
    QTest::mouseClick(c.closeButton->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(PackChooser::openWindow(), nullptr);
    EXPECT_FALSE(BoardWindow::instance().board().levelRunning());
    EXPECT_TRUE(BoardWindow::instance().board().packName().isEmpty());

    // The closed chooser is deleted later, by an event that no running event loop delivers here.
    // Sending it now ends the old object before a new one is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    writeFile("Extras/Two/Level 01", "x");
    PackChooser& again = PackChooser::instance();
    // The new chooser was never shown, so its list and labels are set up on creation.
    EXPECT_EQ(rows(again), (QStringList{"One", "Two"}));
    EXPECT_EQ(again.packNameLabel->Text(), "No game selected.");
    EXPECT_FALSE(again.doneButton->Enabled());
}

TEST_F(ChooserTest, EnlargedItShowsItsColourOverTheNewArea) {
    PackChooser& c = openChooser();
    c.resize(600, 400);
    QCoreApplication::processEvents();
    const QImage shown = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Must hold before pixels are read: (599, 399) is the last one of a 600 by 400 image.
    ASSERT_EQ(shown.size(), QSize(600, 400));
    // The first two points lie in the original 338 by 187 area, the second on its last pixel. The
    // others lie to the right, below and in the far corner.
    for (const QPoint at : {QPoint(150, 120), QPoint(337, 186), QPoint(500, 50), QPoint(50, 300), QPoint(599, 399)})
        EXPECT_EQ(shown.pixel(at), QColor(205, 150, 36).rgb()) << at.x() << "," << at.y();
}

TEST_F(ChooserTest, ALongNameEndsInAnEllipsisAsInTheListAndDoneStartsItWhole) {
    const QString longName = "The very long name of a pack of levels";
    writeFile("Extras/" + longName + "/Level 01", levelText({}, 200, "Far"));
    writeFile("Extras/Short/Level 01", "x");
    PackChooser& c = openChooser();
    auto* list = c.packList->findChild<QListWidget*>();
    const QFontMetrics listFont(list->font());
    ASSERT_GT(listFont.horizontalAdvance(longName), list->viewport()->width()) << "the list ends it too";

    // Built from the label's own size and weight, so the widths measured below are those of the
    // text it shows.
    const QFontMetrics labelFont(fw::RectControl::systemFont(c.packNameLabel->TextSize(), c.packNameLabel->Bold()));
    doubleClickRow(c, "Short");
    EXPECT_EQ(c.packNameLabel->Text(), "Short") << "a name that fits stays whole";
    doubleClickRow(c, longName);
    const QString shown = c.packNameLabel->Text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The ellipsis is one character, so chopped(1) leaves just the kept letters. A lone ellipsis
    // would pass here, as every string starts with the empty one; the length check below rules
    // that out.
    EXPECT_TRUE(longName.startsWith(shown.chopped(1))) << "cut between letters: " << shown.toStdString();
    EXPECT_GT(shown.size(), 10) << "as much of it as fits";
    EXPECT_LE(labelFont.horizontalAdvance(shown), c.packNameLabel->Width()) << "no letter is cut";

    QTest::mouseClick(c.doneButton->findChild<QPushButton*>(), Qt::LeftButton);
    // The label holds the shortened text, which names no folder, so the full name must be kept
    // apart from it.
    EXPECT_EQ(BoardWindow::instance().board().packName(), longName);
    EXPECT_EQ(BoardWindow::instance().levelLabel->Text(), "Level: 1. Far");
}

TEST_F(ChooserTest, NoRowIsHighlightedUntilThePlayerChoosesOne) {
    for (const char* pack : {"Alpha", "Beta", "Gamma"}) writeFile(QString("Extras/") + pack + "/Level 01", "x");
    PackChooser& c = openChooser();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    auto* list = c.packList->findChild<QListWidget*>();
    // A Qt item view that gains the focus may make its first row current by itself, so the check
    // for highlights means little without it.
    ASSERT_TRUE(list->hasFocus()) << "the list takes the focus, as a player meets it";
    // Whether row i looks chosen: its background past the text.
    const auto highlighted = [list](int row) {
        const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect r = list->visualItemRect(list->item(row));
        // Samples near the right edge, where these short names have no letters, and takes any
        // colour but the list's base as a highlight.
        return shown.pixel(r.right() - 3, r.center().y()) != list->palette().color(QPalette::Base).rgb();
    };
    EXPECT_EQ(c.packNameLabel->Text(), "No game selected.");
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(highlighted(row)) << row;
    EXPECT_EQ(c.packList->ListIndex(), -1);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_FALSE(highlighted(0));
    EXPECT_TRUE(highlighted(1)) << "the row the player clicked";
    EXPECT_EQ(c.packNameLabel->Text(), "No game selected.") << "a single click chooses no pack";
}

}  // namespace
