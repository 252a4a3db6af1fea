#pragma once
// Mapwright's start-up and shutdown (fw::Program): the file type, the
// application object with its menu bar (File with Quit, Edit with the
// standard items), the grid window (which opens the two palettes), the event
// loop; at exit the five pictures, the windows, the file type and the menu
// bar. The save dialog starts in the game's "Levels" folder.

#include "gui/program.h"

namespace mapwright {

fw::Program& program();

}  // namespace mapwright
