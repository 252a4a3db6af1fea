#include "gridwindow.h"

#include "board/level/levelfile.h"
#include "cellrecords.h"
#include "core/errors.h"
#include "gui/application.h"
#include "gui/dialogs.h"
#include "gui/properties.h"
#include "pictures.h"
#include "program.h"
#include "propertiespalette.h"
#include "toolpalette.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <string>

namespace mapwright {

GridWindow& GridWindow::instance() { return fw::implicitInstance<GridWindow>(); }
GridWindow* GridWindow::openWindow() { return fw::openInstance<GridWindow>(); }

GridWindow::GridWindow() {
    grid_.setCellChanged([this](int i) { existingCell(i).setBackdrop(picture(grid_.cell(i))); });
}

void GridWindow::Layout() {
    setMenuBar(program().menuBar());
    applySettings(
        {.width = 760, .height = 618, .title = QStringLiteral("Mapwright"), .resizeable = false, .maximizeButton = false});
}

void GridWindow::CreateControls() {
    for (int i = 0; i < pelgrove::board::kCells; ++i) createCell(i);
}

QByteArrayView GridWindow::cellRecord(int i) const { return mapwright::cellRecord(i); }

// Every cell is made the same way, and is complete before the next: made
// with its index and added to "c1"; then, each time reached afresh through
// the array, its first picture, its property record, its mouse binding.
void GridWindow::createCell(int i) {
    auto* made = new Cell(content(), i);
    add(made, QStringLiteral("c1"), made->constructedIndex());

    existingCell(i).setBackdrop(picture(grid_.cell(i)));

    fw::applyProperties(&existingCell(i), cellRecord(i));

    fw::Canvas* bound = &existingCell(i);
    bound->MouseDown = [this, bound](int x, int y) {
        bool result = false;
        if (isClosed()) return result;
        fw::dispatch([&] {
            bringBackPalettes();
            result = onCellPressed(bound, x, y);
        });
        return result;
    };
}

fw::Canvas* GridWindow::cell(int i) const { return control<fw::Canvas>(QStringLiteral("c1"), i); }

fw::Canvas& GridWindow::existingCell(int i) const {
    fw::Canvas* c = cell(i);
    if (!c) throw fw::NilObjectException("no grid cell " + std::to_string(i));
    return *c;
}

void GridWindow::onOpen() {
    ToolPalette::instance().Show();
    PropertiesPalette::instance().Show();
}

void GridWindow::closeEvent(QCloseEvent* event) {
    // The window stays until the program's shutdown closes every window; a
    // window that refused the Quit would keep it, with its drawing.
    event->ignore();
    fw::Quit(0);
}

void GridWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (isClosed()) return;
    fw::dispatch(bringBackPalettes);
}

void GridWindow::bringBackPalettes() {
    auto reveal = [](fw::Window& palette) {
        if (palette.isVisible() && !palette.isMinimized()) return;
        palette.setWindowState(palette.windowState() & ~Qt::WindowMinimized);
        palette.Show();
    };
    reveal(ToolPalette::instance());
    reveal(PropertiesPalette::instance());
}

bool GridWindow::onCellPressed(fw::Canvas* control, int, int) {
    auto* clicked = dynamic_cast<Cell*>(control);
    if (!clicked) throw fw::NilObjectException("the clicked control is no grid cell");
    const int i = clicked->Index();
    // Only free cells take clicks; a click that reaches a ring or start cell
    // anyway (however the platform delivers it) changes nothing.
    if (!isEditable(i)) return false;

    ToolPalette& tools = ToolPalette::instance();
    if (tools.wallTool->Value())
        grid_.toggleWall(i);
    else if (tools.goalTool->Value())
        grid_.placeGoal(i);
    return false;
}

void GridWindow::invertGrid() { grid_.invertGrid(); }

void GridWindow::clearGrid() {
    grid_.clearGrid();
    ToolPalette::instance().goalTool->setEnabled(true);
    PropertiesPalette::instance().levelNameField->setText(QString());
}

void GridWindow::saveLevel() {
    if (grid_.goalCell() == 0) {
        fw::MsgBox(QStringLiteral("The worm then?"));
        return;
    }
    const QString line = grid_.levelLine(PropertiesPalette::instance().levelNameField->Text());
    const fw::FolderItem file = fw::GetSaveFolderItem(QStringLiteral("KGP1"), QStringLiteral("Level 01"));
    if (file.isNull()) return;  // cancelled
    // "Extras" holds level packs, each a folder: a file there would be taken
    // for a pack ("Extras/Fresh Pack" typed for a new pack folder, say).
    if (inPacksFolder(file)) {
        fw::MsgBox(QStringLiteral("A level goes into a pack folder inside Extras, not into Extras itself."));
        return;
    }
    if (!pelgrove::board::writeLevelFile(file, line)) {
        fw::MsgBox(QStringLiteral("The level could not be saved."));
        return;
    }
    fw::setDialogFolder(fw::FolderItem::fromNativePath(QFileInfo(file.nativePath()).path()));
}

bool GridWindow::inPacksFolder(const fw::FolderItem& file) {
    const fw::FolderItem packs = fw::GetFolderItem(QStringLiteral(":Extras"));
    if (!packs.Directory()) return false;
    return QFileInfo(QFileInfo(file.nativePath()).path()).canonicalFilePath() ==
           QFileInfo(packs.nativePath()).canonicalFilePath();
}

}  // namespace mapwright
