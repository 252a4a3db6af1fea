#pragma once
// The program's widget style: the platform's own style, except that the
// icons of the menu bar's extension button (the arrow it shows when its
// menus do not fit) load on their first use rather than when a menu bar is
// made. Loading them reads icon files through every image plugin of the
// system, which would cost each window's start-up for a button that a wide
// window never shows.

class QStyle;

namespace fw {

// A new program style; QApplication::setStyle takes it.
QStyle* newProgramStyle();

}  // namespace fw
