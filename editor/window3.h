/*
 * Declares a window whose control pointers stay null until _CreateControls0 has made the controls.
 * Other windows reach them through instance(), as Window1 does for the level name.
 */
#pragma once
// The properties palette "Properties": the level name and the buttons
// Invert, Clear, Save and Quit.

#include "gui/groupbox.h"
#include "gui/window.h"

namespace mapwright {

class Window3 : public fw::Window {
public:
    static Window3& instance();
    // Unlike instance(), makes no window, so the result can be nullptr.
    static Window3* openWindow();

    fw::GroupBox* GroupBox1 = nullptr;
    fw::StaticText* StaticText2 = nullptr;
    fw::EditField* EditField1 = nullptr;  // the level name
    fw::GroupBox* GroupBox2 = nullptr;
    fw::PushButton* PushButton1 = nullptr;  // Invert
    fw::PushButton* PushButton2 = nullptr;  // Clear
    fw::PushButton* PushButton4 = nullptr;  // Quit
    fw::PushButton* PushButton3 = nullptr;  // Save
    fw::StaticText* StaticText3 = nullptr;
    fw::StaticText* StaticText1 = nullptr;

    // The action methods take their number from the button, not from its place: 1 inverts, 2
    // clears, 3 saves and 4 quits.
    virtual void PushButton1_Action();
    virtual void PushButton2_Action();
    virtual void PushButton3_Action();
    virtual void PushButton4_Action();

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    void AddMenuHandlers() override {}
    void Event_Open() override;

private:
    fw::PushButton* button(const QString& name, int left, int top, const QString& caption,
                           void (Window3::*handler)());
    fw::StaticText* label(const QString& name, int left, int top, int width, int height, const QString& text,
                          int size);
};

}  // namespace mapwright
