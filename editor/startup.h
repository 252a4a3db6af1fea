#pragma once
// Mapwright's start-up and shutdown, in their fixed order: the file type,
// the application object with its menu bar, the grid window (which opens the
// two palettes), the event loop; then the release of the five pictures, the
// windows, the file type and the menu bar. Nothing is saved at exit.

namespace mapwright {

void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();

// Runs the start-up under one handler and then the event loop; returns the
// exit status. An error in the start-up goes to the framework's report of an
// unhandled error, and the event loop is then never entered.
int _Main();
void finalise();

// The whole program: _Main, then the finalisation.
int runMapwright();

}  // namespace mapwright
