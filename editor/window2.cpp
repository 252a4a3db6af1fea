/*
 * Builds a palette of six 35 by 35 buttons in two rows of three, of which only tool1 and tool2 get
 * an icon and an action. No variable holds the current tool: Window1::c1_MouseDown reads the two
 * buttons' values on each click, tool1 first, so both actions must leave exactly one of them
 * pressed.
 */
#include "window2.h"

#include "pictures.h"
#include "window1.h"

namespace mapwright {

Window2& Window2::instance() { return fw::implicitInstance<Window2>(); }
Window2* Window2::openWindow() { return fw::openInstance<Window2>(); }

void Window2::Layout() {
    fw::WindowSettings s;
    s.width = 155;
    s.height = 139;
    s.minWidth = 64;
    s.minHeight = 64;
    s.title = QStringLiteral("Toolbar");
    s.frame = 3;  // floating palette
    s.visible = true;
    s.closeButton = true;
    s.resizeable = true;
    s.maximizeButton = false;
    s.minimizeButton = false;
    applySettings(s);
}

void Window2::CreateControls() { _CreateControls0(); }

fw::BevelButton* Window2::iconButton(const QString& name, int left, int top) {
    auto* b = add(new fw::BevelButton(content()), name);
    b->setCaption(QString());
    b->setBounds(left, top, 35, 35);
    return b;
}

void Window2::_CreateControls0() {
    tool1 = iconButton(QStringLiteral("tool1"), 24, 24);
    tool1->setIcon(mur());
    tool1->setValue(true);
    tool1->Action = bind([this] { tool1_Action(); });
    tool2 = iconButton(QStringLiteral("tool2"), 60, 24);
    tool2->setIcon(mapwright::mask());
    tool2->setValue(false);
    tool2->Action = bind([this] { tool2_Action(); });
    BevelButton3 = iconButton(QStringLiteral("BevelButton3"), 96, 24);
    BevelButton4 = iconButton(QStringLiteral("BevelButton4"), 24, 60);
    BevelButton5 = iconButton(QStringLiteral("BevelButton5"), 60, 60);
    BevelButton1 = iconButton(QStringLiteral("BevelButton1"), 96, 60);
}

// Counts from the grid window's width, not its left edge: a width of 760 puts the palette at 780.
void Window2::Event_Open() { setLeft(Window1::instance().Width() + 20); }

// Sets both values outright, so choosing the current tool again leaves it chosen.
void Window2::tool2_Action() {
    tool1->setValue(false);
    tool2->setValue(true);
}

void Window2::tool1_Action() {
    tool2->setValue(false);
    tool1->setValue(true);
}

}  // namespace mapwright
