/*
 * Passes the start-up steps to fw::runProgram as one function and, once that returns, takes
 * everything down in finalise. The order of the steps matters in both directions.
 */
#include "startup.h"

#include "app.h"
#include "filetypes.h"
#include "gui/application.h"
#include "gui/window.h"
#include "menu.h"
#include "pictures.h"
#include "window1.h"

#include <memory>

namespace mapwright {

namespace {
std::unique_ptr<App>& appSlot() {
    static std::unique_ptr<App> a;
    return a;
}
}  // namespace

void _InitFileTypes() { FileTypes::_Initialize(); }

void _NewAppInstance() {
    auto app = std::make_unique<App>();
    // The application is given only the address of the menu bar; Menu keeps the ownership.
    app->setMenuBar(&Menu::instance());
    appSlot() = std::move(app);
    fw::registerApplication(appSlot().get());
}

void _ApplicationAddMenuHandlers() {}

void _MakeDefaultView() { Window1::instance(); }

int _Main() {
    return fw::runProgram([] {
        _InitFileTypes();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
        _MakeDefaultView();
    });
}

void finalise() {
    releasePictures();
    fw::releaseAllWindows();
    FileTypes::release();
    // The application is unregistered before it is destroyed, so the framework is not left with a
    // dangling pointer. The menu bar it points to goes last.
    fw::unregisterApplication();
    appSlot().reset();
    Menu::release();
}

int runMapwright() {
    const int status = _Main();
    finalise();
    return status;
}

}  // namespace mapwright
