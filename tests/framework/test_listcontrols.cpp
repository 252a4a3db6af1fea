// Controls of the lobby window: the list's hidden cells, its index and its Change
// event, the disclosure triangle, a field's KeyDown, a window sized and
// titled by the program, and a window closed while a message box is open.
#include "gui/dialogs.h"
#include "gui/disclosuretriangle.h"
#include "gui/listbox.h"
#include "gui/editfield.h"
#include "gui/window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <random>
#include <gtest/gtest.h>

namespace {

// A fixed-size window with a list, a triangle and a one-line field, whose handlers only record.
// The tests act on the controls and compare the records with what they did.
class Panel : public fw::Window {
public:
    fw::ListBox* list = nullptr;
    fw::DisclosureTriangle* triangle = nullptr;
    fw::EditField* line = nullptr;
    // Counts the list's Change events. Selecting a row from code raises one too, so a test sets
    // this back to 0 after its preparations.
    int changes = 0;
    std::vector<bool> triangleValues;  // as the Action saw them

protected:
    void Layout() override {
        fw::WindowSettings s;
        s.width = 300;
        s.height = 200;
        s.resizeable = false;
        s.title = "Panel";
        applySettings(s);
    }
    void CreateControls() override {
        list = add(new fw::ListBox(content()), "list");
        list->setBounds(10, 10, 120, 150);
        list->Change = bind([this] { ++changes; });
        triangle = add(new fw::DisclosureTriangle(content()), "triangle");
        triangle->setBounds(150, 10, 12, 12);
        // Reads the value inside the Action, so that the record shows whether the triangle had
        // turned by the time its Action ran.
        triangle->Action = bind([this] { triangleValues.push_back(triangle->Value()); });
        line = add(new fw::EditField(content(), false), "line");
        line->setBounds(150, 40, 120, 22);
    }
};

class ListControlsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The handler goes first: the message box test installs one that refers to its own local
        // variables, and these no longer exist when TearDown() runs.
        fw::setMsgBoxHandler(nullptr);
        fw::releaseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Panel& panel() { return fw::implicitInstance<Panel>(); }
    // Clicks the middle of a row, in the coordinates of the view's viewport. The row must exist,
    // as its item is used for the rectangle.
    static void clickRow(fw::ListBox* list, int row) {
        auto* view = list->findChild<QListWidget*>();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
    }
};

TEST_F(ListControlsTest, RowsCarryCellsThatAreNotShown) {
    Panel& p = panel();
    p.list->AddRow("anna");
    // Cells are written by row and column with no column count declared beforehand; column 0 is
    // the text that AddRow() gave.
    p.list->setCell(0, 1, "3");
    p.list->setCell(0, 2, "x");
    EXPECT_EQ(p.list->Cell(0, 0), "anna");
    EXPECT_EQ(p.list->Cell(0, 1), "3");
    EXPECT_EQ(p.list->Cell(0, 2), "x");
    EXPECT_EQ(p.list->Cell(0, 3), "") << "never set";
    EXPECT_EQ(p.list->Cell(1, 0), "") << "no such row";
    p.list->setCell(0, 0, "ANNA");
    EXPECT_EQ(p.list->List(0), "ANNA");
    EXPECT_EQ(p.list->findChild<QListWidget*>()->item(0)->text(), "ANNA") << "only column 0 is shown";
    // Writing to a row that does not exist is ignored: it neither adds rows up to 5 nor touches
    // row 0.
    p.list->setCell(5, 1, "nothing");
    EXPECT_EQ(p.list->ListCount(), 1);
}

TEST_F(ListControlsTest, ChangeFollowsTheSelectedRowAndNothingElse) {
    struct Case {
        const char* name;
        int selectBefore;  // -1: none
        std::function<void(fw::ListBox*)> act;
        // The events raised by act alone, then the index afterwards, where -1 again means none.
        int changes, selectedAfter;
        QString selectedText;
    };
    // Change follows the row, not its number. With "c" selected at index 2, removing row 0 moves
    // it to index 1, but it is still "c" and the count stays 0. Removing the selected row, in
    // contrast, leaves nothing selected and counts once; it doesn't pass the selection to a
    // neighbour.
    const Case cases[] = {
        {"a click", -1, [](fw::ListBox* l) { clickRow(l, 2); }, 1, 2, "c"},
        {"the program selects", -1, [](fw::ListBox* l) { l->setListIndex(1); }, 1, 1, "b"},
        {"the program clears", 1, [](fw::ListBox* l) { l->setListIndex(-1); }, 1, -1, ""},
        {"the selected row goes", 1, [](fw::ListBox* l) { l->RemoveRow(1); }, 1, -1, ""},
        {"a row above it goes", 2, [](fw::ListBox* l) { l->RemoveRow(0); }, 0, 1, "c"},
        {"a row below it goes", 0, [](fw::ListBox* l) { l->RemoveRow(2); }, 0, 0, "a"},
        {"every row goes", 1, [](fw::ListBox* l) { l->DeleteAllRows(); }, 1, -1, ""},
        {"every row goes, none selected", -1, [](fw::ListBox* l) { l->DeleteAllRows(); }, 0, -1, ""},
        {"a row is added", 1, [](fw::ListBox* l) { l->AddRow("d"); }, 0, 1, "b"},
        {"no such row", 1, [](fw::ListBox* l) { l->RemoveRow(7); }, 0, 1, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel& p = panel();
        for (const char* row : {"a", "b", "c"}) p.list->AddRow(row);
        p.list->setListIndex(c.selectBefore);
        // Preparing the selection may itself have raised Change, as the row "the program selects"
        // shows, so counting starts here.
        p.changes = 0;
        c.act(p.list);
        EXPECT_EQ(p.changes, c.changes);
        EXPECT_EQ(p.list->ListIndex(), c.selectedAfter);
        EXPECT_EQ(p.list->Text(), c.selectedText);
        // The next case needs a list of just "a", "b" and "c", so the window is closed and its
        // deletion delivered before panel() is called again.
        p.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ListControlsTest, TheTriangleTurnsOverBeforeItsAction) {
    Panel& p = panel();
    EXPECT_FALSE(p.triangle->Value());
    QTest::mouseClick(p.triangle, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(p.triangle, Qt::LeftButton, {}, QPoint(6, 6));
    // The triangle starts at false, so an Action that sees the new value records true and then
    // false; one run before the turn would record them the other way round.
    EXPECT_EQ(p.triangleValues, (std::vector<bool>{true, false}));
    // Pressed inside the 12 by 12 triangle and released at (40, 40), well outside it.
    QTest::mousePress(p.triangle, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseRelease(p.triangle, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(p.triangleValues.size(), 2u) << "a press that leaves it is no click";
    p.triangle->setValue(true);
    EXPECT_EQ(p.triangleValues.size(), 2u) << "the program's setting raises nothing";
    p.triangle->setEnabled(false);
    QTest::mouseClick(p.triangle, Qt::LeftButton, {}, QPoint(6, 6));
    // Still true from setValue() above: the click on the disabled triangle neither turned it nor
    // ran its Action.
    EXPECT_TRUE(p.triangle->Value());
    EXPECT_EQ(p.triangleValues.size(), 2u);
}

TEST_F(ListControlsTest, AFieldsKeyDownMayConsumeAKey) {
    Panel& p = panel();
    std::vector<QString> keys;
    // Returning true consumes the key before the field acts on it. Here "x" and Return are
    // consumed, while "a", "b" and the arrow go through.
    p.line->KeyDown = [&](const QString& key) {
        keys.push_back(key);
        return key == "x" || key == QString(QChar(13));
    };
    QLineEdit* e = p.line->findChild<QLineEdit*>();
    e->setFocus();
    QTest::keyClicks(e, "axb");
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Left);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(p.line->Text(), "ab") << "a consumed key is not typed";
    // Six keys were sent and five are reported: Return as character 13, the left arrow as
    // character 28, and Ctrl+A not at all.
    EXPECT_EQ(keys, (std::vector<QString>{"a", "x", "b", QString(QChar(13)), QString(QChar(28))}))
        << "keys with Ctrl are the field's own";
}

TEST_F(ListControlsTest, TheProgramSizesAndTitlesAFixedWindow) {
    Panel& p = panel();
    // The window is fixed at 300 by 200, and Qt holds a widget within its minimum and maximum
    // size, so both limits have to move along with the new size.
    p.setWidth(120);
    p.setHeight(80);
    EXPECT_EQ(p.Width(), 120);
    EXPECT_EQ(p.Height(), 80);
    EXPECT_EQ(p.content()->size(), QSize(120, 80));
    EXPECT_EQ(p.size(), QSize(120, 80));
    EXPECT_EQ(p.minimumSize(), p.maximumSize()) << "still fixed for the user";
    p.setTitle("Private Message To bo");
    EXPECT_EQ(p.Title(), "Private Message To bo");
    // Read from the native window, since that is the text the user sees once Qt has processed the
    // widget's title.
    EXPECT_EQ(p.windowHandle()->title(), "Private Message To bo");
    // Qt takes "[*]" in a widget's title as the place for its modified mark and a doubled one as
    // an escape. The text has both a single and a double one, and both must come out unchanged.
    p.setTitle("Private message from <b>[*]bo[*][*]</b>");
    EXPECT_EQ(p.windowHandle()->title(), "Private message from <b>[*]bo[*][*]</b>") << "a title is plain text";
}

TEST_F(ListControlsTest, AWindowClosedWhileAMessageBoxIsOpenIsDeletedOnlyAfterTheBox) {
    // A QPointer turns null when its object is destroyed, which is how the test sees the moment of
    // deletion.
    QPointer<Panel> p = &panel();
    bool aliveInBox = false, aliveInInnerBox = false;
    // The handler stands in for the box: as long as it runs, the box counts as open. The text
    // "outer" closes the window and opens "inner" from within, so two boxes are nested.
    fw::setMsgBoxHandler([&](const QString& text) {
        if (text == "inner") {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveInInnerBox = !p.isNull();
            return;
        }
        p->Close();
        // Delivers whatever deletion is pending while the outer box is open; a window deleted at
        // this point would be missing in the inner box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::MsgBox("inner");
        // The inner box has returned but the outer one has not. A deletion released by the first
        // box to return would happen here, too early.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveInBox = !p.isNull();
    });
    fw::MsgBox("outer");
    EXPECT_TRUE(aliveInInnerBox);
    EXPECT_TRUE(aliveInBox) << "the outer box is still open";
    // Stops the test if the window is gone, because the next lines use it.
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(p->isClosed());
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(fw::openInstance<Panel>(), nullptr) << "gone for the accessor at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull()) << "deleted once the last box returned";

    // The first window is gone, so this is a new one. With no box open, closing it and delivering
    // the deletions once is enough.
    QPointer<Panel> q = &panel();
    q->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(q.isNull()) << "without a box, as before";
}

}  // namespace

namespace {

// findRow against a walk of the rows, over a seeded random run of every
// operation that changes rows: additions one by one and in bulk, rewritten
// cells (also of the indexed column, also to a text other rows hold),
// removals anywhere (the selected row among them) and clearing.
TEST_F(ListControlsTest, FindRowAgreesWithAWalkOfTheRowsWhateverChanges) {
    for (const int column : {0, 1}) {
        SCOPED_TRACE(column);
        Panel& p = panel();
        fw::ListBox& list = *p.list;
        // This row is there before a column is indexed, so setIndexedColumn() meets a list that
        // already has contents.
        list.AddRow("before the index");
        list.setCell(0, 1, "k3");
        list.setIndexedColumn(column);
        // A fixed seed for each column, so a failing step comes back on the next run.
        std::mt19937 random(20240611u + static_cast<unsigned>(column));
        // Gives 0 to n - 1. n must not be 0, which is why the cases below check ListCount() before
        // picking a row.
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const auto key = [&] { return "k" + QString::number(pick(40)); };  // few keys: many duplicates
        // The reference answer: the first row with the text, or -1. With duplicates findRow() must
        // therefore give the lowest row, also after that row was removed or rewritten.
        const auto walk = [&list, column](const QString& text) {
            for (int row = 0; row < list.ListCount(); ++row)
                if (list.Cell(row, column) == text) return row;
            return -1;
        };
        for (int step = 0; step < 4000; ++step) {
            // Each step adds half a row on average (three cases of one row, one of 0 to 4) and
            // removes at most 0.4, so the list tends to grow until it is cleared, about once in
            // 200 steps.
            switch (pick(10)) {
            case 0: case 1: case 2: {
                const QString k = key();
                list.AddRow(column == 0 ? k : "row");
                // The row exists before its key is written, so the index also has to follow a cell
                // that is filled in later.
                if (column == 1) list.setCell(list.ListCount() - 1, 1, k);
                break;
            }
            case 3: {
                QList<QStringList> rows;
                for (int i = pick(5); i > 0; --i) rows.append({key(), key()});
                list.addRows(rows);
                break;
            }
            case 4:
                if (list.ListCount() > 0) list.setCell(pick(list.ListCount()), column, key());
                break;
            case 5:
                // Selects a row and goes on to remove one picked anew, which may or may not be the
                // selected one.
                if (list.ListCount() > 0) list.setListIndex(pick(list.ListCount()));
                [[fallthrough]];
            case 6: case 7: case 8:
                if (list.ListCount() > 0) list.RemoveRow(pick(list.ListCount()));
                break;
            case 9:
                if (pick(20) == 0) list.DeleteAllRows();
                break;
            }
            // Looks up k0, k7, k14, k21, k28 and k35 after every step. The first disagreement ends
            // the test, and its message names the step.
            for (int k = 0; k < 40; k += 7) {
                const QString text = "k" + QString::number(k);
                ASSERT_EQ(list.findRow(text), walk(text)) << "step " << step << ", " << text.toStdString();
            }
        }
        EXPECT_EQ(list.findRow("never there"), -1);
        // -1 turns the index off, after which findRow() finds nothing, whatever the rows hold.
        list.setIndexedColumn(-1);
        EXPECT_EQ(list.findRow("k7"), -1) << "no column indexed";
        p.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ListControlsTest, RowsAddedInBulkAreRowsLikeAnyOther) {
    Panel& p = panel();
    p.list->AddRow("a");
    // Rows of three, one and no cells: each makes a row, so with "a" there are four, and the cells
    // left out read as empty.
    p.list->addRows({{"b", "2", "x"}, {"c"}, {}});
    EXPECT_EQ(p.list->ListCount(), 4);
    EXPECT_EQ(p.list->List(1), "b");
    EXPECT_EQ(p.list->Cell(1, 1), "2");
    EXPECT_EQ(p.list->Cell(1, 2), "x");
    EXPECT_EQ(p.list->Cell(2, 1), "") << "never set";
    EXPECT_EQ(p.list->List(3), "") << "a row of no cells is an empty row";
    EXPECT_EQ(p.list->findChild<QListWidget*>()->item(1)->text(), "b") << "only column 0 is shown";
    p.list->setCell(1, 1, "3");
    EXPECT_EQ(p.list->Cell(1, 1), "3");
    EXPECT_EQ(p.list->Cell(1, 2), "x");
    // "b" moves from row 1 to row 0, and the rewritten "3" has to be found there.
    p.list->RemoveRow(0);
    EXPECT_EQ(p.list->Cell(0, 1), "3") << "the hidden cells move with their row";
}

}  // namespace
