#pragma once
// Pelgrove's start-up and shutdown, in their fixed order: the file types, the
// application object with its menu bar, the board window, the event loop;
// then the release of the cached resources, the windows, the file types and
// the menu bar.

namespace pelgrove {

// The start-up steps, up to the board window on screen.
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();

// Runs the start-up under one handler and then the event loop; returns the
// exit status. The finalisation runs after it.
int _Main();
void finalise();

// The whole program: _Main, then the finalisation.
int runPelgrove();

}  // namespace pelgrove
