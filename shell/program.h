#pragma once
// Pelgrove's start-up and shutdown (fw::Program): the three file types, the
// application object App with its menu bar (File with Quit, Edit with the
// standard items), the default window (the board window, set by the
// program's main), the event loop; at exit the catalogue's cached objects,
// the windows, the file types, App and the menu bar. The open dialog starts
// in the "Levels" folder.

#include "gui/program.h"

namespace pelgrove {

fw::Program& program();

}  // namespace pelgrove
