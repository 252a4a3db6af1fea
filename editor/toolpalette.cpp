/*
 * Offers the choice between the wall and goal tools as two buttons that act as a pair, with the
 * wall tool chosen at first. The click handlers leave exactly one of the two set, and GridWindow
 * reads their values when a cell is pressed.
 */
#include "toolpalette.h"

#include "gridwindow.h"
#include "palette.h"
#include "pictures.h"

namespace mapwright {

ToolPalette& ToolPalette::instance() { return fw::implicitInstance<ToolPalette>(); }
ToolPalette* ToolPalette::openWindow() { return fw::openInstance<ToolPalette>(); }

void ToolPalette::Layout() {
    applySettings(paletteSettings(139, QStringLiteral("Toolbar")));
}

fw::BevelButton* ToolPalette::iconButton(const QString& name, int left, int top) {
    auto* b = add(new fw::BevelButton(content()), name);
    b->setCaption(QString());
    // Buttons 35 wide placed 36 apart, at 24, 60 and 96, leave a gap of one between neighbours.
    b->setBounds(left, top, 35, 35);
    return b;
}

void ToolPalette::CreateControls() {
    wallTool = iconButton(QStringLiteral("wallTool"), 24, 24);
    // The icon comes from the same picture cache as the grid's wall cells, so button and cells
    // match.
    wallTool->setIcon(picture(CellKind::Wall));
    wallTool->setValue(true);
    wallTool->Action = bind([this] { onWallTool(); });
    goalTool = iconButton(QStringLiteral("goalTool"), 60, 24);
    goalTool->setIcon(picture(CellKind::Goal));
    goalTool->setValue(false);
    goalTool->Action = bind([this] { onGoalTool(); });
    spareButton1 = iconButton(QStringLiteral("spareButton1"), 96, 24);
    spareButton2 = iconButton(QStringLiteral("spareButton2"), 24, 60);
    spareButton3 = iconButton(QStringLiteral("spareButton3"), 60, 60);
    spareButton4 = iconButton(QStringLiteral("spareButton4"), 96, 60);
}

void ToolPalette::onOpen() { setLeft(GridWindow::instance().Width() + 20); }

void ToolPalette::onGoalTool() {
    wallTool->setValue(false);
    // The button's own value is set too, so that clicking the tool already chosen leaves it
    // chosen, whatever the click did to its state.
    goalTool->setValue(true);
}

void ToolPalette::onWallTool() {
    goalTool->setValue(false);
    wallTool->setValue(true);
}

}  // namespace mapwright
