#pragma once
// The level-pack chooser: lists the packs in the folder "Extras", shows the
// name and the number of levels of the pack double-clicked, and starts it on
// the board with "Done".

#include "gui/listbox.h"
#include "gui/window.h"

namespace pelgrove {

class Window4 : public fw::Window {
public:
    // The open chooser, or a new one (with a fresh listing of "Extras").
    static Window4& instance();
    // The open chooser or nullptr; never makes one.
    static Window4* openChooser();

    fw::ListBox* ListBox1 = nullptr;
    fw::StaticText* StaticText1 = nullptr;  // the chosen pack's name
    fw::StaticText* StaticText2 = nullptr;
    fw::StaticText* StaticText3 = nullptr;
    fw::ImageWell* ImageWell1 = nullptr;
    fw::StaticText* StaticText4 = nullptr;
    fw::PushButton* PushButton1 = nullptr;  // Done
    fw::PushButton* PushButton2 = nullptr;  // close
    fw::StaticText* StaticText5 = nullptr;  // its level count
    fw::Separator* Separator1 = nullptr;

    virtual void ListBox1_Open();
    virtual void ListBox1_DoubleClick();
    virtual void PushButton1_Action();
    virtual void PushButton2_Action();

    // The visible level files of the pack `name` inside "Extras"; 0 for a
    // name that is no folder of it.
    static int levelCount(const QString& name);

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    void AddMenuHandlers() override {}
};

}  // namespace pelgrove
