/*
 * Describes the program to the framework as a set of callbacks for start-up and exit. The object
 * is built on the first call to program(), and later calls return the same one.
 */
#include "program.h"

#include "app.h"
#include "catalogue.h"
#include "filetypes.h"
#include "gui/menu.h"

namespace pelgrove {

fw::Program& program() {
    static fw::Program p({
        .makeFileTypes = FileTypes::initialize,
        .releaseFileTypes = FileTypes::release,
        .makeMenuBar = [] { return fw::makeMenuBar({fw::fileMenu(), fw::editMenu()}); },
        .makeApplication = [] { return std::make_unique<App>(); },
        .makeDefaultView = {},
        .releaseResources = catalogue::releaseAll,
        .dialogFolder = QStringLiteral(":Levels"),
    });
    return p;
}

}  // namespace pelgrove
