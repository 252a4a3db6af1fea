// The level-pack chooser on real "Extras" folders: the listing, the count of
// a pack's levels, Done and close, and a fresh chooser after each close.
#include "board_fixture.h"
#include "shell/window4.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace pelgrove;

namespace {

// Runs the chooser on pack folders written to the test's temporary directory and follows a choice
// into the game window. A double-click on a row fills the two labels and decides whether Done is
// enabled; Done passes the pack to Window1 and closes the chooser, while close leaves Window1 as
// it was. The list is filled when the chooser is made, so folders have to be written before
// openChooser() or the next Window4::instance().
class ChooserTest : public BoardFixture {
protected:
    Window4& openChooser() {
        openBoard();
        Window4& c = Window4::instance();
        c.Show();
        return c;
    }
    static QStringList rows(const Window4& c) {
        QStringList r;
        for (int i = 0; i < c.ListBox1->ListCount(); ++i) r << c.ListBox1->List(i);
        return r;
    }
    // A real double-click on the row with this text.
    static void doubleClickRow(Window4& c, const QString& text) {
        auto* list = c.ListBox1->findChild<QListWidget*>();
        const auto items = list->findItems(text, Qt::MatchExactly);
        // A failed ASSERT leaves only this helper and the calling test goes on, so the failure
        // names the row that was not found.
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        const QPoint at = list->visualItemRect(items.first()).center();
        // The plain click comes first so that the row is already selected when the double-click
        // arrives, as with a real mouse.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(ChooserTest, OpensWithItsLayoutAndNothingChosen) {
    Window4& c = openChooser();
    EXPECT_EQ(c.content()->size(), QSize(338, 187));
    EXPECT_EQ(c.Title(), "Untitled");
    EXPECT_EQ(c.BackColor(), QColor(205, 150, 36));
    EXPECT_EQ(c.StaticText1->Text(), "No game selected.");
    EXPECT_EQ(c.StaticText5->Text(), "(0 Lvls)");
    EXPECT_EQ(c.StaticText2->Text(), QString("Doubleclick to chose") + QChar(13) + "a custom game...");
    EXPECT_FALSE(c.PushButton1->Enabled());
    EXPECT_EQ(c.PushButton1->Caption(), "Done");
    EXPECT_EQ(c.PushButton2->Caption(), "close");
    EXPECT_EQ(c.ListBox1->geometry(), QRect(7, 27, 110, 114));
    EXPECT_EQ(c.ImageWell1->Image(), catalogue::mapic());
    EXPECT_EQ(c.ListBox1->ListCount(), 0) << "no Extras folder: an empty list, no message";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ChooserTest, ListsTheVisibleEntriesSortedWithoutRegardToCase) {
    writeFile("Extras/beta/Level 01", "1,$2$#b#");
    writeFile("Extras/Alpha/Level 01", "1,$2$#a#");
    writeFile("Extras/.hidden/Level 01", "1,$2$#h#");
    writeFile("Extras/.DS_Store", "");
    writeFile("Extras/Gamma notes", "not a pack");
    Window4& c = openChooser();
    // Sorting by character code would put "Gamma notes" before "beta", because capitals come
    // first. The plain file is listed like a folder, while names with a leading dot are left out.
    EXPECT_EQ(rows(c), (QStringList{"Alpha", "beta", "Gamma notes"}));
}

TEST_F(ChooserTest, ADoubleClickShowsThePackAndCountsItsLevelFiles) {
    writeFile("Extras/Full/Level 01", "x");
    writeFile("Extras/Full/Level 02", "x");
    writeFile("Extras/Full/.DS_Store", "x");
    QDir().mkpath(dir.filePath("Extras/Full/sub"));
    QDir().mkpath(dir.filePath("Extras/Empty"));
    writeFile("Extras/Hidden only/.keep", "x");
    writeFile("Extras/A file", "x");
    Window4& c = openChooser();

    // Full holds two visible files, a hidden file and a subfolder, and only the first two count.
    // It is tried again at the end to show that Done comes back on after three rows that switched
    // it off.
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
        EXPECT_EQ(c.StaticText1->Text(), k.row);
        EXPECT_EQ(c.StaticText5->Text(), k.count);
        EXPECT_EQ(c.PushButton1->Enabled(), k.done);
    }
    // None of these names stands for a row of the list. They must count nothing, although Extras
    // itself holds the visible file "A file".
    EXPECT_EQ(Window4::levelCount(""), 0);
    EXPECT_EQ(Window4::levelCount(".."), 0);
    EXPECT_EQ(Window4::levelCount("Full:.."), 0);
}

TEST_F(ChooserTest, DoneStartsThePackLastDoubleClicked) {
    // The value 100 is given for Spirals but not for Mazes, so the picture of c1(100) at the end
    // tells which pack's level was loaded.
    writeFile("Extras/Spirals/Level 01", levelText({100}, 200, "Coil"));
    writeFile("Extras/Mazes/Level 01", levelText({}, 200, "Maze"));
    Window4& c = openChooser();
    doubleClickRow(c, "Spirals");
    c.ListBox1->setListIndex(0);  // a single click elsewhere changes nothing
    // In sorted order Mazes is row 0 and Spirals row 1. This makes sure that the selection really
    // moved; otherwise the test could not tell the selected row from the double-clicked one.
    ASSERT_EQ(c.ListBox1->Text(), "Mazes");
    QTest::mouseClick(c.PushButton1->findChild<QPushButton*>(), Qt::LeftButton);

    Window1& w = Window1::instance();
    EXPECT_EQ(Window4::openChooser(), nullptr) << "the chooser closed";
    EXPECT_EQ(w.apa, "Spirals");
    EXPECT_EQ(w.Neworload, 3);
    EXPECT_TRUE(w.startgame);
    EXPECT_EQ(w.Levelname->Text(), "Level: 1. Coil");
    EXPECT_EQ(w.c1(100)->Backdrop(), catalogue::mur());
}

TEST_F(ChooserTest, ReturnPressesDoneOnlyWhileItIsEnabled) {
    writeFile("Extras/Packed/Level 01", levelText({}, 200, "First"));
    QDir().mkpath(dir.filePath("Extras/Bare"));
    Window4& c = openChooser();
    // Key events sent to the window handle go on to the focused widget, which needs the window to
    // be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    QTest::keyClick(c.windowHandle(), Qt::Key_Return);
    doubleClickRow(c, "Bare");
    QTest::keyClick(c.windowHandle(), Qt::Key_Return);
    // One check covers both presses of Return: the one with nothing chosen and the one after the
    // empty pack Bare.
    ASSERT_EQ(Window4::openChooser(), &c) << "Done is disabled: Return does nothing";
    doubleClickRow(c, "Packed");
    QTest::keyClick(c.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(Window4::openChooser(), nullptr);
    EXPECT_EQ(Window1::instance().Levelname->Text(), "Level: 1. First");
}

TEST_F(ChooserTest, CloseStartsNothingAndTheNextChooserListsAnew) {
    writeFile("Extras/One/Level 01", "x");
    Window4& c = openChooser();
    doubleClickRow(c, "One");
    QTest::mouseClick(c.PushButton2->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(Window4::openChooser(), nullptr);
    // The double-click alone changed the chooser's labels but handed nothing to the game window.
    EXPECT_FALSE(Window1::instance().startgame);
    EXPECT_TRUE(Window1::instance().apa.isEmpty());

    // Carries out the put-off deletion of the closed chooser; c must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    writeFile("Extras/Two/Level 01", "x");
    Window4& again = Window4::instance();
    EXPECT_EQ(rows(again), (QStringList{"One", "Two"}));
    EXPECT_EQ(again.StaticText1->Text(), "No game selected.");
    EXPECT_FALSE(again.PushButton1->Enabled());
}

}  // namespace
