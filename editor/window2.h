#pragma once
// The tool palette "Toolbar": the wall tool tool1 and the goal tool tool2,
// a radio pair whose pressed button is the current tool, and four more icon
// buttons that do nothing.

#include "gui/window.h"

namespace mapwright {

class Window2 : public fw::Window {
public:
    // The open tool palette, or a new one (wall tool pressed).
    static Window2& instance();
    static Window2* openWindow();

    fw::BevelButton* tool1 = nullptr;  // wall
    fw::BevelButton* tool2 = nullptr;  // goal
    fw::BevelButton* BevelButton3 = nullptr;
    fw::BevelButton* BevelButton4 = nullptr;
    fw::BevelButton* BevelButton5 = nullptr;
    fw::BevelButton* BevelButton1 = nullptr;

    virtual void tool2_Action();
    virtual void tool1_Action();

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    void AddMenuHandlers() override {}
    void Event_Open() override;

private:
    fw::BevelButton* iconButton(const QString& name, int left, int top);
};

}  // namespace mapwright
