/*
 * Declares a window class whose button handlers are virtual and whose controls are public
 * pointers, so other code can reach the name field directly. Layout, control creation and opening
 * are overrides of the framework window's hooks.
 */
#pragma once
// The properties palette "Properties": the level name and the buttons
// Invert, Clear, Save and Quit.

#include "gui/groupbox.h"
#include "gui/editfield.h"
#include "gui/window.h"

namespace mapwright {

class PropertiesPalette : public fw::Window {
public:
    static PropertiesPalette& instance();
    static PropertiesPalette* openWindow();

    // These pointers start null, so a control must have been made and stored here before anything
    // dereferences it.
    fw::GroupBox* levelGroup = nullptr;
    fw::StaticText* nameLabel = nullptr;
    fw::EditField* levelNameField = nullptr;
    fw::GroupBox* editGroup = nullptr;
    fw::PushButton* invertButton = nullptr;
    fw::PushButton* clearButton = nullptr;
    fw::PushButton* quitButton = nullptr;
    fw::PushButton* saveButton = nullptr;
    fw::StaticText* programLabel = nullptr;
    fw::StaticText* versionLabel = nullptr;

    virtual void onInvert();
    virtual void onClear();
    virtual void onSave();
    virtual void onQuit();

protected:
    void Layout() override;
    void CreateControls() override;
    void onOpen() override;

private:
    // The handler is a pointer to member; calling it on a derived palette runs that class's
    // override, because the on... methods are virtual.
    fw::PushButton* button(const QString& name, int left, int top, const QString& caption,
                           void (PropertiesPalette::*handler)());
    fw::StaticText* label(const QString& name, int left, int top, int width, int height, const QString& text,
                          int size);
};

}  // namespace mapwright
