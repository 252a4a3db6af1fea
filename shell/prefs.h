#pragma once
// The settings window: the music switch, the two players' names and the
// port. It opens with the values the application holds and writes them back,
// to the application and to the preference store, only on "save".

#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "gui/littlearrows.h"
#include "gui/popupmenu.h"
#include "gui/window.h"

namespace pelgrove {

class prefs : public fw::Window {
public:
    // The open settings window, or a new one filled from the application.
    static prefs& instance();
    // The open settings window or nullptr; never makes one.
    static prefs* openWindow();

    enum Tab { Basic, Players, Multiplayer };
    // The most characters a player's name takes when typed.
    static constexpr int kNameLength = 5;

    fw::TabPanel* TabPanel1 = nullptr;
    fw::PushButton* save = nullptr;
    fw::CheckBox* CheckBox1 = nullptr;  // Music
    fw::StaticText* StaticText1 = nullptr;
    fw::EditField* portfield = nullptr;
    fw::StaticText* StaticText2 = nullptr;  // the heading
    fw::LittleArrows* LittleArrows1 = nullptr;
    fw::ImageWell* ImageWell1 = nullptr;
    fw::LittleArrows* LittleArrows2 = nullptr;
    fw::ImageWell* ImageWell2 = nullptr;
    fw::EditField* pgreen = nullptr;  // the green player's name
    fw::EditField* pred = nullptr;    // the red player's name
    fw::PopupMenu* PopupMenu1 = nullptr;
    fw::PopupMenu* PopupMenu2 = nullptr;
    fw::PushButton* PushButton1 = nullptr;  // cancel
    fw::PushButton* PushButton2 = nullptr;  // Default

    virtual void save_Action();
    virtual void PushButton1_Action();
    virtual void PushButton2_Action();

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    void AddMenuHandlers() override {}
    void Event_Open() override;
};

}  // namespace pelgrove
