// Mapwright's start-up: the grid window with its 437 cells, its menu bar and
// settings, the shared pictures, and the order of start and exit.
#include "core/propertyrecord.h"
#include "editor/filetypes.h"
#include "editor_fixture.h"
#include "gui/application.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace mapwright;

namespace {

class GridWindowTest : public EditorFixture {};

// The counts must add up: 355 ground, 80 ring walls and the two start cells make 437. Enabled
// matches ground because only the free cells take clicks.
TEST_F(GridWindowTest, OpensWithTheStartUpGrid) {
    GridWindow& w = startEditor();
    EXPECT_EQ(drawing(w), startDrawing());
    EXPECT_EQ(w.grid().goalCell(), 0);
    int ground = 0, walls = 0, enabled = 0;
    for (int i = 0; i < pelgrove::board::kCells; ++i) {
        fw::Canvas* cell = w.cell(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Index(), i);
        EXPECT_EQ(cell->Name(), "c1");
        EXPECT_EQ(cell->geometry(), QRect(14 + 32 * (i % 23), 4 + 32 * (i / 23), 32, 32)) << i;
        EXPECT_TRUE(cell->isVisible());
        // Compares picture pointers, not pixels; it works because cells of one kind share one
        // picture object.
        ground += cell->Backdrop() == picture(CellKind::Ground);
        walls += cell->Backdrop() == picture(CellKind::Wall);
        enabled += cell->Enabled();
    }
    EXPECT_EQ(ground, 355);
    EXPECT_EQ(walls, 80);
    EXPECT_EQ(enabled, 355);
    // A number outside 0..436 gives null, not a failure.
    EXPECT_EQ(w.cell(-1), nullptr);
    EXPECT_EQ(w.cell(437), nullptr);
}

TEST_F(GridWindowTest, EdgeCellsStandInTheirPlaces) {
    GridWindow& w = startEditor();
    struct Row {
        int cell, left, top;
        char kind;
        bool enabled;
    };
    // Places follow from the cell number: 412 is row 17, column 21, so left is 14 + 32 * 21 = 686
    // and top is 4 + 32 * 17 = 548.
    const Row rows[] = {
        {0, 14, 4, '#', false},   {22, 718, 4, '#', false},  {23, 14, 36, '#', false},
        {24, 46, 36, '1', false}, {25, 78, 36, '.', true},   {44, 686, 36, '2', false},
        {45, 718, 36, '#', false}, {200, 526, 260, '.', true}, {206, 718, 260, '#', false},
        {412, 686, 548, '.', true}, {413, 718, 548, '#', false}, {414, 14, 580, '#', false},
        {436, 718, 580, '#', false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell);
        fw::Canvas* cell = w.cell(r.cell);
        EXPECT_EQ(cell->pos(), QPoint(r.left, r.top));
        EXPECT_EQ(kindOf(cell->Backdrop()), r.kind);
        EXPECT_EQ(cell->Enabled(), r.enabled);
    }
}

TEST_F(GridWindowTest, EveryCellShowsOneOfFiveSharedPictures) {
    GridWindow& w = startEditor();
    // Repeated calls must hand out the same object. The fixture's kindOf() compares pointers, so a
    // fresh copy per call would make each cell read as '?'.
    EXPECT_EQ(picture(CellKind::Ground), picture(CellKind::Ground));
    EXPECT_EQ(picture(CellKind::Wall).get(), picture(CellKind::Wall).get());
    for (int i = 0; i < pelgrove::board::kCells; ++i) EXPECT_NE(kindOf(w.cell(i)->Backdrop()), '?') << i;
    EXPECT_TRUE(pictureLoaded(PictureId::ground));
    for (CellKind kind : {CellKind::Ground, CellKind::Wall, CellKind::Goal, CellKind::GreenDown, CellKind::RedDown}) {
        const fw::PicturePtr p = picture(kind);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Width(), 32);
        EXPECT_EQ(p->Height(), 32);
        EXPECT_EQ(p->Transparent(), 0);
    }
}

TEST_F(GridWindowTest, TheScreenShowsTheCellsPictures) {
    GridWindow& w = startEditor();
    // Both sides are converted to one pixel format so that the comparison is about colours alone.
    // The copies below use pixel coordinates, which match the cells' places at a screen scale of
    // 1.
    const QImage screen = w.content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int i : {0, 24, 25, 44, 230, 436}) {
        const QImage shown = screen.copy(cellLeft(i), cellTop(i), 32, 32);
        EXPECT_EQ(shown, w.cell(i)->Backdrop()->image().convertToFormat(QImage::Format_RGB32)) << i;
    }
}

TEST_F(GridWindowTest, IsAFixedDocumentWindowWithTheMenuBar) {
    GridWindow& w = startEditor();
    EXPECT_EQ(&GridWindow::instance(), &w);
    EXPECT_EQ(GridWindow::openWindow(), &w);
    EXPECT_EQ(w.windowTitle(), "Mapwright");
    EXPECT_EQ(w.content()->size(), QSize(760, 618));
    EXPECT_EQ(w.Width(), 760);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.windowType(), Qt::Window);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.HasBackColor());
    EXPECT_EQ(w.controls().size(), 437u) << "the cells and nothing else";
    ASSERT_NE(program().menuBar(), nullptr);
    EXPECT_EQ(w.menuBar(), program().menuBar());
    EXPECT_EQ(fw::application()->menuBar(), program().menuBar());
    // Fatal, since the next lines read through this pointer.
    ASSERT_NE(FileTypes::level, nullptr);
    EXPECT_EQ(FileTypes::level->Name(), "Kesm");
    EXPECT_EQ(FileTypes::level->MacType(), "KGP1");
    EXPECT_EQ(FileTypes::level->MacCreator(), "KGP1");
    EXPECT_TRUE(FileTypes::level->Extensions().isEmpty());
}

TEST_F(GridWindowTest, TheMenuBarHoldsFileQuitAndTheEditItems) {
    GridWindow& w = startEditor();
    auto* bar = w.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    struct Item {
        QString text, shortcut;
        bool enabled;
    };
    // Flattens a menu into plain values. A separator is written as "-" so that its position can be
    // compared like that of any other item.
    auto itemsOf = [](QMenu* menu) {
        std::vector<Item> out;
        for (QAction* a : menu->actions())
            out.push_back({a->isSeparator() ? "-" : a->text(), a->shortcut().toString(), a->isEnabled()});
        return out;
    };
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "File");
    EXPECT_EQ(menus[1]->text(), "Edit");
    const auto file = itemsOf(menus[0]->menu());
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].text, "Quit");
    EXPECT_EQ(file[0].shortcut, "Ctrl+Q");
    EXPECT_TRUE(file[0].enabled);
    const auto edit = itemsOf(menus[1]->menu());
    const std::vector<std::pair<QString, QString>> expected = {
        {"Undo", "Ctrl+Z"}, {"-", ""}, {"Cut", "Ctrl+X"}, {"Copy", "Ctrl+C"}, {"Paste", "Ctrl+V"}, {"Clear", ""}};
    // Fatal, because the loop indexes both lists by the same k.
    ASSERT_EQ(edit.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(edit[k].text, expected[k].first);
        EXPECT_EQ(edit[k].shortcut, expected[k].second);
    }
}

// The Edit menu sits on the grid window and the name field in the
// properties palette; the menu acts on the field, chosen with real clicks.
TEST_F(GridWindowTest, TheEditMenuActsOnTheLevelNameInThePalette) {
    GridWindow& w = startEditor();
    QMenuBar* bar = w.findChild<QMenuBar*>();
    QMenu* edit = bar->actions()[1]->menu();
    // Picks an Edit item as a user would: click the menu's title, wait until the menu is on
    // screen, then click the item. Without the wait, the second click could come before the menu
    // is shown.
    const auto choose = [&](const char* name) {
        QAction* item = edit->findChild<QAction*>(name);
        EXPECT_TRUE(item->isEnabled()) << name;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[1]).center());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(edit));
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(item).center());
    };
    PropertiesPalette& props = PropertiesPalette::instance();
    QLineEdit* name = props.levelNameField->findChild<QLineEdit*>();
    // The palette must be the active window for the click and the typed keys to reach the name
    // field.
    props.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&props));
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "Spiral Hall");
    // Selects "Hall": it starts at position 7, after "Spiral " with its space, and is 4 characters
    // long.
    name->setSelection(7, 4);

    // From here on the grid window is active, so the field must keep its text selection while its
    // own window is not, and the menu must still find it.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    choose("EditCut");
    EXPECT_EQ(props.levelNameField->Text(), "Spiral ");
    choose("EditPaste");
    choose("EditPaste");
    EXPECT_EQ(props.levelNameField->Text(), "Spiral HallHall");
    // Undo takes back one paste, not both.
    choose("EditUndo");
    EXPECT_EQ(props.levelNameField->Text(), "Spiral Hall");
    name->setSelection(0, 7);
    choose("EditCopy");
    // Clear deletes the selected "Spiral " without touching the clipboard, which still holds what
    // Copy put there.
    choose("EditClear");
    EXPECT_EQ(props.levelNameField->Text(), "Hall");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Spiral ");
}

TEST_F(GridWindowTest, ExitReleasesPicturesWindowsFileTypeAndMenuBar) {
    startEditor();
    ASSERT_EQ(fw::openWindows().size(), 3u) << "the grid window and its two palettes";
    // The checks follow at once, before any deferred deletion is processed, so windows must leave
    // the open list during finalise() itself. TearDown calls finalise() again, so a second call
    // must do no harm.
    program().finalise();
    for (int id : {168, 169, 170, 171, 172}) EXPECT_FALSE(pictureLoaded(id)) << id;
    EXPECT_TRUE(fw::openWindows().empty());
    EXPECT_EQ(GridWindow::openWindow(), nullptr);
    EXPECT_EQ(FileTypes::level, nullptr);
    EXPECT_EQ(program().menuBar(), nullptr);
    EXPECT_EQ(fw::application(), nullptr);
}

TEST_F(GridWindowTest, FileQuitEndsTheEventLoopWithStatusZero) {
    GridWindow& w = startEditor();
    auto* quit = w.findChild<QMenuBar*>()->actions()[0]->menu()->actions()[0];
    // Queued with a zero delay so that Quit fires once the loop is running; triggered before it,
    // Quit would have no loop to end.
    QTimer::singleShot(0, quit, &QAction::trigger);
    EXPECT_EQ(runEventLoop(), 0);
}

// ---- Pictures that cannot be loaded, and no resources at all.

TEST_F(GridWindowTest, APictureThatCannotBeLoadedIsAskedForAgain) {
    // The new resource root has an empty picture folder, and startEditor() is not called, so the
    // ground picture has not been loaded before the first request.
    QDir().mkpath(dir.filePath("res/pict"));
    fw::ResourceFork::setRoot(dir.filePath("res"));
    EXPECT_EQ(picture(CellKind::Ground), nullptr);
    EXPECT_FALSE(pictureLoaded(PictureId::ground));
    ASSERT_TRUE(QFile::copy(":/pict/168.pix", dir.filePath("res/pict/168.pix")));
    // A failed load must not be remembered: once the file exists, the same call succeeds, and from
    // then on it returns the one shared object.
    const fw::PicturePtr now = picture(CellKind::Ground);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(picture(CellKind::Ground), now);
}

TEST_F(GridWindowTest, StartUpWithoutResourcesEndsBeforeTheEventLoop) {
    // Set before main(), because start-up needs the pictures; with a root that does not exist,
    // main() reports one error and returns 1.
    fw::ResourceFork::setRoot(dir.filePath("nowhere"));
    // Were the event loop entered, nothing here would end it.
    EXPECT_EQ(program().main(), 1);
    ASSERT_EQ(errors.size(), 1);
    // TearDown fails the test on any error left in the list, so the expected one is removed after
    // it has been counted.
    errors.clear();
    EXPECT_EQ(GridWindow::openWindow(), nullptr) << "no partly built grid stays open";
}

// A grid whose cell 375 comes with a broken record.
class BrokenGrid : public GridWindow {
public:
    // Set by the constructor, because implicitInstance() throws in this test and returns no
    // reference to the window. It does not own the window.
    static BrokenGrid* last;
    BrokenGrid() { last = this; }

protected:
    // Cuts the record of cell 375 from 89 bytes to 40 and passes the others on. The cells must be
    // created after the constructors have run, since a virtual call from the base constructor
    // would not reach this override.
    QByteArrayView cellRecord(int i) const override {
        return i == 375 ? GridWindow::cellRecord(i).first(40) : GridWindow::cellRecord(i);
    }
};
BrokenGrid* BrokenGrid::last = nullptr;

TEST_F(GridWindowTest, AnErrorInTheGridsCreationStopsItAtThatCell) {
    // makeDefaultView() is left out, so the ordinary grid window is not opened and the broken one
    // is created on its own.
    program().initFileTypes();
    program().newAppInstance();
    EXPECT_THROW(fw::implicitInstance<BrokenGrid>(), fw::PropertyRecordError);
    ASSERT_NE(BrokenGrid::last, nullptr);
    BrokenGrid& w = *BrokenGrid::last;
    // The failed window is closed and gone from the open list, but the object still exists, which
    // is why its cells can be examined below.
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(fw::openInstance<BrokenGrid>(), nullptr);
    EXPECT_NE(w.cell(374), nullptr);
    EXPECT_EQ(w.cell(374)->geometry(), QRect(cellLeft(374), cellTop(374), 32, 32));
    ASSERT_NE(w.cell(375), nullptr) << "the failing cell was already added";
    // The picture is in place although the record failed, while MouseDown is still empty: a cell
    // gets its handler after its record has been read.
    EXPECT_EQ(w.cell(375)->Backdrop(), picture(CellKind::Ground));
    EXPECT_FALSE(w.cell(375)->MouseDown) << "it was never bound";
    EXPECT_EQ(w.cell(376), nullptr);
    // Cells 0 to 375 make 376 controls; creation stopped there and did not skip ahead to 376.
    EXPECT_EQ(w.controls().size(), 376u);
}

}  // namespace
