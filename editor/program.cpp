/*
 * Describes the start-up and shutdown steps to the framework as a set of functions, held in one
 * fw::Program that is built on the first call to program() and shared by later calls.
 */
#include "program.h"

#include "filetypes.h"
#include "gridwindow.h"
#include "gui/menu.h"
#include "pictures.h"

namespace mapwright {

fw::Program& program() {
    static fw::Program p({
        .makeFileTypes = FileTypes::initialize,
        .releaseFileTypes = FileTypes::release,
        .makeMenuBar = [] { return fw::makeMenuBar({fw::fileMenu(), fw::editMenu()}); },
        .makeApplication = {},
        .makeDefaultView = [] { GridWindow::instance(); },
        .releaseResources = releasePictures,
        .dialogFolder = QStringLiteral(":Levels"),
    });
    return p;
}

}  // namespace mapwright
