// Message boxes and the open and save dialogs as the user meets them: each
// belongs to the window in front (a floating palette's to the document
// window behind it) and opens centred over it, and the file dialogs start in
// the dialog folder.
#include "core/folderitem.h"
#include "gui/dialogs.h"
#include "gui/window.h"
#include "modal_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Each frame number makes a type of its own, which implicitInstance needs, since it is asked for a
// window by type. The document window is made much larger than the other two, so that a box
// centred over it can be told from one centred over a palette.
template <int kFrame>
class FramedWindow : public fw::Window {
protected:
    void Layout() override {
        fw::WindowSettings s;
        s.width = kFrame == 0 ? 700 : 150;
        s.height = kFrame == 0 ? 500 : 120;
        s.frame = kFrame;
        applySettings(s);
    }
};
using DocumentWindow = FramedWindow<0>;
using Palette = FramedWindow<3>;
using Sheet = FramedWindow<8>;

class DialogTest : public ::testing::Test {
protected:
    // Windows released here may still wait for a deferred delete, which the event loop would
    // normally carry out. No loop runs between tests, so those events are sent by hand, and the
    // next test starts with fresh windows. The null item clears the dialog folder, which the check
    // for "none set" below depends on.
    void TearDown() override {
        fw::releaseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::setDialogFolder(fw::FolderItem());
    }
    // The window system activates a window in its own time, and the owner of a dialog depends on
    // which window is active, so this waits. A failed wait ends this helper, not the calling test.
    static void activate(QWidget& w) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

TEST_F(DialogTest, AMessageBoxBelongsToTheWindowInFrontOrToTheDocumentBehindAPalette) {
    auto& document = fw::implicitInstance<DocumentWindow>();
    auto& palette = fw::implicitInstance<Palette>();
    auto& sheet = fw::implicitInstance<Sheet>();
    // Puts the palette beside the document window, so that their centres lie far apart. With the
    // document at x = 0 and 700 wide, right() is 699, the palette starts at 719 and its centre is
    // near 794, about 444 pixels from the document's at 350.
    palette.move(document.geometry().right() + 20, document.y());
    struct Case {
        QWidget* active;
        QWidget* owner;
    };
    // A document window and a sheet own their dialogs themselves, while the palette passes its own
    // on to the document.
    for (const Case& c : {Case{&document, &document}, Case{&palette, &document}, Case{&sheet, &sheet}}) {
        activate(*c.active);
        EXPECT_EQ(fw::dialogOwner(), c.owner) << c.active->metaObject()->className();
    }

    // The loop left the sheet active. With the palette in front again, a box whose parent is the
    // document shows that MsgBox follows the same rule as dialogOwner().
    activate(palette);
    // The first function blocks while its modal box is open, and the second one is run on that box
    // meanwhile. The helper also dismisses a dialog that the checks leave open, which is why the
    // calls below expect a null answer.
    whileOpen<QMessageBox>([] { fw::MsgBox("The worm then?"); }, [&](QMessageBox& box) {
        EXPECT_EQ(box.text(), "The worm then?");
        EXPECT_EQ(box.parentWidget(), &document);
        const QPoint off = box.frameGeometry().center() - document.frameGeometry().center();
        // The sum of both distances: 30 across and 20 down make 50 and pass. The limit leaves room
        // for window frames, yet is far below the distance to the palette.
        EXPECT_LT(off.manhattanLength(), 60) << "centred over the document window, not at a corner: " << off.x()
                                             << "," << off.y();
    });
}

TEST_F(DialogTest, TheFileDialogsStartInTheDialogFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Levels"));
    const QString levels = QDir(dir.path()).filePath("Levels");
    activate(fw::implicitInstance<DocumentWindow>());
    // Must come before setDialogFolder(), as it checks the state in which nothing is set.
    EXPECT_EQ(fw::dialogFolder().nativePath(), fw::programFolder()) << "none set: the program folder";
    fw::setDialogFolder(fw::FolderItem::fromNativePath(levels));
    EXPECT_EQ(fw::dialogFolder().nativePath(), levels);

    whileOpen<QFileDialog>([] { EXPECT_TRUE(fw::GetOpenFolderItem("????").isNull()); },
                           [&](QFileDialog& d) { EXPECT_EQ(d.directory().absolutePath(), levels); });
    whileOpen<QFileDialog>([] { EXPECT_TRUE(fw::GetSaveFolderItem("KGP1", "Level 01").isNull()); },
                           [&](QFileDialog& d) {
                               EXPECT_EQ(d.directory().absolutePath(), levels);
                               // value(0) gives an empty string if nothing is selected, so a
                               // missing proposal fails the comparison instead of indexing an
                               // empty list.
                               EXPECT_EQ(d.selectedFiles().value(0), QDir(levels).filePath("Level 01"));
                           });

    // This folder is never made. The fallback shows up when the folder is asked for, after setting
    // it has been accepted without complaint.
    fw::setDialogFolder(fw::FolderItem::fromNativePath(QDir(dir.path()).filePath("gone")));
    EXPECT_EQ(fw::dialogFolder().nativePath(), fw::programFolder()) << "a folder that is gone: the program folder";
}

// A proposed name that is a folder where the dialog proposes it: the dialog
// stays in its folder and shows the name, and Save (whether its button reads
// "Open" or Return is pressed) answers the folder itself, which no save
// writes, in place of opening it so that the next press saves inside it. A
// name that ends in "/" still opens the folder.
TEST_F(DialogTest, ASaveDialogProposingANameThatIsAFolderStaysBesideItAndAnswersIt) {
    QTemporaryDir dir;
    const QString levels = QDir(dir.path()).filePath("Levels");
    const QString bookmarks = QDir(dir.path()).filePath("Bookmarks");
    // Makes folders, not files, under the very names that the dialogs will propose.
    ASSERT_TRUE(QDir().mkpath(QDir(levels).filePath("Level 01")));
    ASSERT_TRUE(QDir().mkpath(QDir(bookmarks).filePath("club")));
    fw::setDialogFolder(fw::FolderItem::fromNativePath(levels));
    activate(fw::implicitInstance<DocumentWindow>());

    enum class Press { Button, Return, TypeSlashAndReturn };
    // A default item in "folder" makes the dialog start in the dialog folder set above, and
    // "shown" is the folder expected on screen in either case.
    const struct {
        const char* what;
        QString name;
        fw::FolderItem folder;  // none: the dialog folder
        QString shown;          // the folder the dialog shows
        Press press;
    } cases[] = {
        {"a level's name, Save pressed", "Level 01", {}, levels, Press::Button},
        {"a level's name, Return pressed", "Level 01", {}, levels, Press::Return},
        {"a bookmark's name in the folder given", "club", fw::FolderItem::fromNativePath(bookmarks), bookmarks,
         Press::Button},
        {"the name with a \"/\" typed after it", "Level 01", {}, levels, Press::TypeSlashAndReturn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folderPath = QDir(c.shown).filePath(c.name);
        // These live outside the lambdas because the dialog is gone when whileOpen returns, and
        // the checks come after that.
        fw::FolderItem answer;
        bool stillOpen = false;
        QString openedIn;
        whileOpen<QFileDialog>([&] { answer = fw::GetSaveFolderItem("KGP1", c.name, c.folder); },
                               [&](QFileDialog& dialog) {
                                   // Both are object names inside Qt's own file dialog. A native
                                   // dialog of the platform has no such children, and the check
                                   // below would then fail.
                                   auto* nameEdit = dialog.findChild<QLineEdit*>("fileNameEdit");
                                   auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
                                   ASSERT_TRUE(nameEdit && buttons);
                                   EXPECT_EQ(dialog.directory().absolutePath().toStdString(), c.shown.toStdString());
                                   EXPECT_EQ(nameEdit->text().toStdString(), c.name.toStdString());
                                   // Found by its role, since its label may change to "Open" when
                                   // the name is a folder.
                                   QPushButton* save = buttons->button(QDialogButtonBox::Save);
                                   ASSERT_TRUE(save);
                                   switch (c.press) {
                                   case Press::Button:
                                       QTest::mouseClick(save, Qt::LeftButton);
                                       break;
                                   case Press::Return:
                                       QTest::keyClick(nameEdit, Qt::Key_Return);
                                       break;
                                   case Press::TypeSlashAndReturn:
                                       // For "Level 01" the field then reads "Level 01/", which
                                       // asks to go into the folder instead of answering it.
                                       nameEdit->setText(c.name + "/");
                                       QTest::keyClick(nameEdit, Qt::Key_Return);
                                       break;
                                   }
                                   // Read right after the press, before the helper dismisses a
                                   // dialog that is still open. An answered dialog is already
                                   // hidden here.
                                   stillOpen = dialog.isVisible();
                                   openedIn = dialog.directory().absolutePath();
                               });
        // Here the dialog goes on, now inside "Levels/Level 01", until the helper dismisses it. It
        // has no answer to check, so the rest of the round is skipped.
        if (c.press == Press::TypeSlashAndReturn) {
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(openedIn.toStdString(), folderPath.toStdString()) << "the folder opens";
            EXPECT_TRUE(answer.isNull());
            continue;
        }
        EXPECT_FALSE(stillOpen) << "the dialog answers, in " << openedIn.toStdString();
        EXPECT_EQ(answer.nativePath().toStdString(), folderPath.toStdString());
        EXPECT_TRUE(answer.Directory());
        // The dialog may answer a folder because this step refuses it: the null result is what
        // keeps such an answer from becoming a file.
        EXPECT_EQ(answer.CreateTextFile(), nullptr) << "no save writes a folder";
        EXPECT_TRUE(QDir(folderPath).isEmpty()) << "nothing was written inside it";
    }
}

// Whether the folder fits in the list or the list scrolls (the shipped
// "Levels" holds 18 files), every column shows whole beside the vertical
// scroll bar: no column is cut and the list never scrolls sideways.
TEST_F(DialogTest, TheFileDialogsShowALevelFilesNameSizeKindAndDateWhole) {
    const struct {
        const char* what;
        int files;
        bool scrolls;
    } folders[] = {{"a folder that fits in the list", 1, false}, {"a folder that the list scrolls", 40, true}};
    activate(fw::implicitInstance<DocumentWindow>());
    for (const auto& f : folders) {
        SCOPED_TRACE(f.what);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("Levels"));
        const QString levels = QDir(dir.path()).filePath("Levels");
        for (int n = 1; n <= f.files; ++n) {
            // Pads the number to two digits, so n = 1 gives "Level 01", the row looked up below.
            // The file is closed at the end of each round, so its full size is on disk before a
            // dialog lists it.
            QFile level(QDir(levels).filePath(QStringLiteral("Level %1").arg(n, 2, 10, QChar('0'))));
            ASSERT_TRUE(level.open(QIODevice::WriteOnly));
            level.write(QByteArray(369, '1'));
        }
        fw::setDialogFolder(fw::FolderItem::fromNativePath(levels));

        const struct {
            const char* name;
            // The answers are dropped, as the layout is checked while the dialog is open.
            std::function<void()> open;
        } dialogs[] = {
            {"open", [] { fw::GetOpenFolderItem("????"); }},
            {"save", [] { fw::GetSaveFolderItem("KGP1", "Level 01"); }},
        };
        for (const auto& d : dialogs) {
            SCOPED_TRACE(d.name);
            whileOpen<QFileDialog>(d.open, [&](QFileDialog& dialog) {
                auto* view = dialog.findChild<QTreeView*>("treeView");
                auto* model = dialog.findChild<QFileSystemModel*>();
                ASSERT_TRUE(view && model);
                ASSERT_TRUE(view->isVisible()) << "the detail view, with its four columns";
                // QTreeView makes sizeHintForColumn() protected, while its base class has it
                // public, so the call below goes through a base pointer.
                const QAbstractItemView* rows = view;
                const QHeaderView* header = view->header();
                // The model reads file details in the background, so the row can be valid while
                // some of its columns are still empty. That is why the checks below wait.
                const QModelIndex row = model->index(QDir(levels).filePath("Level 01"));
                ASSERT_TRUE(row.isValid());
                // What a column shows of the row, and whether it has room for it.
                const auto shownWhole = [&](int column) {
                    const QString text = row.siblingAtColumn(column).data().toString();
                    // The first column alone loses the tree's indentation: at a width of 200 and
                    // an indentation of 20 it has 180 pixels for text, while another column of
                    // that width has all 200.
                    const int room = header->sectionSize(column) - view->indentation() * (column == 0);
                    // An empty text counts as not shown, so a row that is still loading can't
                    // pass. The text, the header's hint and the hint for the rows must all fit the
                    // section, whose right edge must lie within the viewport. The viewport
                    // excludes the vertical scroll bar, so a column reaching under the bar fails.
                    return !text.isEmpty() && view->fontMetrics().horizontalAdvance(text) < room &&
                           header->sectionSize(column) >= header->sectionSizeHint(column) &&
                           header->sectionSize(column) >= rows->sizeHintForColumn(column) &&
                           header->sectionViewportPosition(column) + header->sectionSize(column) <=
                               view->viewport()->width();
                };
                // The scroll bars come and go once the rows are listed.
                const auto settled = [&] {
                    // The bar must match the case in both directions: hidden for 1 file, visible
                    // for 40. The widths are judged with the bar in its final state, since it
                    // takes room from the columns.
                    if (view->verticalScrollBar()->isVisible() != f.scrolls) return false;
                    if (view->horizontalScrollBar()->isVisible()) return false;
                    for (int column = 0; column < 4; ++column)
                        if (!shownWhole(column)) return false;
                    return true;
                };
                // Runs the event loop until the layout has settled or the time is up. The result
                // is checked after the single conditions, so that a failure names the bar or the
                // column at fault, with its text and width.
                const bool fits = QTest::qWaitFor(settled);
                EXPECT_EQ(view->verticalScrollBar()->isVisible(), f.scrolls);
                EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << "the list does not scroll sideways";
                for (int column = 0; column < 4; ++column)
                    EXPECT_TRUE(shownWhole(column)) << row.siblingAtColumn(column).data().toString().toStdString()
                                                    << " in " << header->sectionSize(column) << " px";
                EXPECT_TRUE(fits);
                // Column 1 is the size, and each file was written with 369 bytes.
                EXPECT_EQ(row.siblingAtColumn(1).data().toString(), "369 bytes");
                // The frame includes the title bar, and the available area leaves out panels and
                // docks, so a dialog widened for its columns must still fit between them.
                const QRect frame = dialog.frameGeometry();
                EXPECT_TRUE(dialog.screen()->availableGeometry().contains(frame))
                    << "the dialog stays within its screen: " << frame.x() << "," << frame.y() << " " << frame.width()
                    << "x" << frame.height();
            });
        }
    }
}

}  // namespace
