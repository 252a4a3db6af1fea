#pragma once
// The settings window: the music switch, the two players' names and the
// port. It opens with the values the application holds and writes them back,
// to the application and to the preference store, only on "save".

#include "gui/checkbox.h"
#include "gui/editfield.h"
#include "gui/listbox.h"
#include "gui/littlearrows.h"
#include "gui/popupmenu.h"
#include "gui/window.h"

namespace pelgrove {

class SettingsWindow : public fw::Window {
public:
    // The open settings window, or a new one filled from the application.
    static SettingsWindow& instance();
    // The open settings window or nullptr; never makes one.
    static SettingsWindow* openWindow();

    enum Tab { Basic, Players, Multiplayer };
    // The most characters a player's name takes when typed.
    static constexpr int kNameLength = 5;

    fw::TabPanel* tabs = nullptr;
    fw::PushButton* saveButton = nullptr;
    fw::CheckBox* musicBox = nullptr;
    fw::StaticText* portLabel = nullptr;
    fw::EditField* portField = nullptr;
    fw::StaticText* heading = nullptr;
    fw::LittleArrows* greenArrows = nullptr;
    fw::ImageWell* greenPicture = nullptr;
    fw::LittleArrows* redArrows = nullptr;
    fw::ImageWell* redPicture = nullptr;
    fw::EditField* greenNameField = nullptr;
    fw::EditField* redNameField = nullptr;
    fw::PopupMenu* greenKind = nullptr;  // human or computer, fixed on human
    fw::PopupMenu* redKind = nullptr;
    fw::PushButton* cancelButton = nullptr;
    fw::PushButton* defaultButton = nullptr;

    virtual void onSave();
    virtual void onCancel();
    virtual void onDefault();

protected:
    void Layout() override;
    void CreateControls() override;
    void onOpen() override;
};

}  // namespace pelgrove
