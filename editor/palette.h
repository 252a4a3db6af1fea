#pragma once
// What Mapwright's two floating palettes share: a palette of the tool
// column's width, with a close box, resizable, without maximise and
// minimise boxes, shown at once.

#include "gui/window.h"

namespace mapwright {

inline fw::WindowSettings paletteSettings(int height, const QString& title) {
    fw::WindowSettings s;
    s.width = 155;
    s.height = height;
    s.minWidth = 64;
    s.minHeight = 64;
    s.title = title;
    s.frame = 3;  // floating palette
    s.visible = true;
    s.closeButton = true;
    s.resizeable = true;
    s.maximizeButton = false;
    s.minimizeButton = false;
    return s;
}

}  // namespace mapwright
