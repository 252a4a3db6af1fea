#pragma once
// What Mapwright's two floating palettes share: a palette of the tool
// column's width, with a close box, resizable, without maximise and
// minimise boxes, shown at once.

#include "gui/window.h"

namespace mapwright {

inline fw::WindowSettings paletteSettings(int height, const QString& title) {
    return {.width = 155,
            .height = height,
            .frame = 3,  // floating palette
            .title = title,
            .maximizeButton = false,
            .minimizeButton = false};
}

}  // namespace mapwright
