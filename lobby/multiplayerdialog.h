#pragma once
// The multiplayer dialog: hosts or joins a direct game. Its status area shows
// the lines of the status log.

#include "gui/window.h"

namespace pelgrove {

class MultiplayerDialog : public fw::Window {
public:
    // The open dialog, or a new one (shown at once).
    static MultiplayerDialog& instance();
    // The open dialog or nullptr; never makes one.
    static MultiplayerDialog* openWindow();
    // Makes the dialog the view of the status log: a line goes to the open
    // dialog's status area, or to a new dialog's.
    static void showStatusLog();

    fw::TabPanel* tabs = nullptr;
    fw::EditField* statusArea = nullptr;
    fw::StaticText* statusHeading = nullptr;
    fw::EditField* portField = nullptr;
    fw::StaticText* portLabel = nullptr;

protected:
    void Layout() override;
    void CreateControls() override;
    void onOpen() override;
};

}  // namespace pelgrove
