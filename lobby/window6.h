#pragma once
// The multiplayer dialog: hosts or joins a direct game. Its status area shows
// the progress lines of the application's status log.

#include "gui/window.h"

namespace pelgrove {

class Window6 : public fw::Window {
public:
    // The open dialog, or a new one (shown at once).
    static Window6& instance();
    // The open dialog or nullptr; never makes one.
    static Window6* openDialog();

    fw::TabPanel* TabPanel1 = nullptr;
    fw::EditField* loggen = nullptr;  // the status area
    fw::StaticText* StaticText2 = nullptr;
    fw::EditField* portfield = nullptr;
    fw::StaticText* StaticText5 = nullptr;

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    void Event_Open() override;
};

}  // namespace pelgrove
