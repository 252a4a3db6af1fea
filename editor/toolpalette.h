#pragma once
// The tool palette "Toolbar": the wall tool and the goal tool, a radio pair
// whose pressed button is the current tool, and four more icon buttons that
// do nothing.

#include "gui/window.h"

namespace mapwright {

class ToolPalette : public fw::Window {
public:
    // The open tool palette, or a new one (wall tool pressed).
    static ToolPalette& instance();
    static ToolPalette* openWindow();

    fw::BevelButton* wallTool = nullptr;
    fw::BevelButton* goalTool = nullptr;
    fw::BevelButton* spareButton1 = nullptr;
    fw::BevelButton* spareButton2 = nullptr;
    fw::BevelButton* spareButton3 = nullptr;
    fw::BevelButton* spareButton4 = nullptr;

    virtual void onGoalTool();
    virtual void onWallTool();

protected:
    void Layout() override;
    void CreateControls() override;
    void onOpen() override;

private:
    fw::BevelButton* iconButton(const QString& name, int left, int top);
};

}  // namespace mapwright
