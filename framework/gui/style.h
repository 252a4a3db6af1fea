#pragma once
// The program's widget style: the platform's own style, drawing exactly as
// it does, with two changes to what it loads at start-up. Qt reads a
// picture file through every image plugin of the system (each loaded for
// the purpose) unless it finds it in its pixmap cache, and that would cost
// each program's start-up several libraries:
// - the icons of the menu bar's extension button (the arrow it shows when
//   its menus do not fit) load on their first use rather than when a menu
//   bar is made; a wide window never shows them;
// - the frame picture of a group box is read as the PNG it is and put into
//   the pixmap cache where the style looks for it.
//
// Framework's own (PascalCase): none. Ours (camelCase): newProgramStyle.

class QStyle;

namespace fw {

// A new program style; QApplication::setStyle takes it.
QStyle* newProgramStyle();

}  // namespace fw
