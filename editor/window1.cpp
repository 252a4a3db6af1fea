#include "window1.h"

#include "cellrecords.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "core/text.h"
#include "grid.h"
#include "gui/dialogs.h"
#include "gui/properties.h"
#include "levelfile.h"
#include "menu.h"
#include "pictures.h"
#include "window2.h"
#include "window3.h"

#include <string>
#include <vector>

namespace mapwright {

Window1& Window1::instance() { return fw::implicitInstance<Window1>(); }
Window1* Window1::openWindow() { return fw::openInstance<Window1>(); }

void Window1::Layout() {
    setMenuBar(&Menu::instance());
    fw::WindowSettings s;
    s.width = 760;
    s.height = 618;
    s.title = QStringLiteral("Mapwright");
    s.frame = 0;
    s.placement = 0;
    s.hasBackColor = false;
    s.visible = true;
    s.closeButton = true;
    s.minimizeButton = true;
    s.maximizeButton = false;
    s.resizeable = false;
    applySettings(s);
}

void Window1::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    _CreateControls3();
    _CreateControls4();
    _CreateControls5();
    _CreateControls6();
    _CreateControls7();
    _CreateControls8();
}

void Window1::_CreateControls0() { createCells(0, 49); }
void Window1::_CreateControls1() { createCells(50, 99); }
void Window1::_CreateControls2() { createCells(100, 149); }
void Window1::_CreateControls3() { createCells(150, 199); }
void Window1::_CreateControls4() { createCells(200, 249); }
void Window1::_CreateControls5() { createCells(250, 299); }
void Window1::_CreateControls6() { createCells(300, 349); }
void Window1::_CreateControls7() { createCells(350, 399); }
void Window1::_CreateControls8() { createCells(400, 436); }

QByteArrayView Window1::cellRecord(int i) const { return mapwright::cellRecord(i); }

void Window1::createCells(int first, int last) {
    for (int i = first; i <= last; ++i) createCell(i);
}

// Every cell is made the same way, and is complete before the next: made
// with its index and added to "c1"; then, each time reached afresh through
// the array, its first picture, its property record, its mouse binding.
void Window1::createCell(int i) {
    auto* made = new Cell(content(), i);
    add(made, QStringLiteral("c1"), made->constructedIndex());

    fw::PicturePtr first;
    if (grid::isBorderCell(i)) first = mur();
    else if (i == grid::kPlayer1Start) first = skinf();
    else if (i == grid::kPlayer2Start) first = punkf();
    else first = mark();
    cell(i).setBackdrop(std::move(first));

    fw::_SetProperties(&cell(i), cellRecord(i));

    fw::Canvas* bound = &cell(i);
    bound->MouseDown = [this, bound](int x, int y) {
        bool result = false;
        if (isClosed()) return result;
        fw::dispatch([&] { result = c1_MouseDown(bound, x, y); });
        return result;
    };
}

fw::Canvas* Window1::c1(int i) const { return control<fw::Canvas>(QStringLiteral("c1"), i); }

fw::Canvas& Window1::cell(int i) const {
    fw::Canvas* c = c1(i);
    if (!c) throw fw::NilObjectException("no grid cell " + std::to_string(i));
    return *c;
}

void Window1::Event_Open() {
    Window2::instance().Show();
    Window3::instance().Show();
}

bool Window1::c1_MouseDown(fw::Canvas* control, int, int) {
    auto* clicked = dynamic_cast<Cell*>(control);
    if (!clicked) throw fw::NilObjectException("the clicked control is no grid cell");
    const int i = clicked->Index();
    fw::Canvas& target = cell(i);
    // Only free cells take clicks; a click that reaches a ring or start cell
    // anyway (however the platform delivers it) changes nothing.
    if (!grid::isEditable(i)) return false;

    // (The goal picture is named in full: inside a window, QWidget::mask()
    // would hide it.)
    Window2& tools = Window2::instance();
    if (tools.tool1->Value()) {
        if (i == wormpos) return false;  // the goal is never toggled
        target.setBackdrop(target.Backdrop() == mur() ? mark() : mur());
    } else if (tools.tool2->Value()) {
        if (wormpos != 0) cell(wormpos).setBackdrop(mark());
        target.setBackdrop(mapwright::mask());
        wormpos = i;
    }
    return false;
}

namespace {
// Each index of the border list, read as a number.
template <class F>
void forEachBorderCell(F&& f) {
    const QString list = QString::fromLatin1(grid::kBorderCells.data(), static_cast<qsizetype>(grid::kBorderCells.size()));
    const QString comma = QStringLiteral(",");
    const int n = fw::CountFields(list, comma);
    for (int k = 1; k <= n; ++k) {
        f(fw::toInteger(fw::Val(fw::NthField(list, comma, k))));
        fw::RuntimeBackgroundTask();
    }
}
}  // namespace

void Window1::invert() {
    const fw::PicturePtr ground = mark(), wall = mur();
    for (int i = 0; i < grid::kCells; ++i) {
        fw::Canvas& c = cell(i);
        if (c.Backdrop() == ground) c.setBackdrop(wall);
        else if (c.Backdrop() == wall) c.setBackdrop(ground);
        fw::RuntimeBackgroundTask();
    }
    forEachBorderCell([&](int i) { cell(i).setBackdrop(mur()); });
    cell(grid::kPlayer1Start).setBackdrop(skinf());
    cell(grid::kPlayer2Start).setBackdrop(punkf());
}

void Window1::cleeer() {
    for (int i = 0; i < grid::kCells; ++i) {
        cell(i).setBackdrop(mark());
        fw::RuntimeBackgroundTask();
    }
    forEachBorderCell([&](int i) { cell(i).setBackdrop(mur()); });
    Window2::instance().tool2->setEnabled(true);
    cell(grid::kPlayer1Start).setBackdrop(skinf());
    cell(grid::kPlayer2Start).setBackdrop(punkf());
    Window3::instance().EditField1->setText(QString());
    wormpos = 0;
}

void Window1::spara() {
    if (wormpos == 0) {
        fw::MsgBox(QStringLiteral("The worm then?"));
        return;
    }
    // The walls in index order; the goal is the one cell that shows it,
    // which is c1(wormpos) (every edit keeps it so).
    const fw::PicturePtr wall = mur();
    std::vector<int> walls;
    walls.reserve(grid::kCells);
    for (int i = 0; i < grid::kCells; ++i) {
        if (cell(i).Backdrop() == wall) walls.push_back(i);
        fw::RuntimeBackgroundTask();
    }
    const QString line = levelLine(walls, wormpos, Window3::instance().EditField1->Text());

    const fw::FolderItem file = fw::GetSaveFolderItem(QStringLiteral("KGP1"), QStringLiteral("Level 01"));
    if (file.isNull()) return;  // cancelled
    if (!writeLevelFile(file, line)) fw::MsgBox(QStringLiteral("The level could not be saved."));
}

}  // namespace mapwright
