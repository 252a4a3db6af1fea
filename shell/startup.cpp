/*
 * Brings the program up inside the callable given to fw::runProgram and, once that returns, takes
 * everything down while the exit status is kept for the caller.
 */
#include "startup.h"

#include "app.h"
#include "board/window1.h"
#include "catalogue.h"
#include "filetypes.h"
#include "gui/application.h"
#include "gui/window.h"
#include "menu.h"

#include <memory>

namespace pelgrove {

namespace {
std::unique_ptr<App>& appSlot() {
    static std::unique_ptr<App> a;
    return a;
}
}  // namespace

void _InitFileTypes() { FileTypes::_Initialize(); }

void _NewAppInstance() {
    auto app = std::make_unique<App>();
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
    catalogue::releaseAll();
    fw::releaseAllWindows();
    FileTypes::release();
    // The framework was given a raw pointer, so it is unregistered before the slot frees the App;
    // Menu goes last, since the App was handed its address.
    fw::unregisterApplication();
    appSlot().reset();
    Menu::release();
}

int runPelgrove() {
    const int status = _Main();
    finalise();
    return status;
}

}  // namespace pelgrove
