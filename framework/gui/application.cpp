/*
 * Drives a run of the program and holds the one application pointer. runProgram calls the start
 * steps and then the event loop, and the flag `failed`, raised by the default report, turns the
 * result into 1 whatever status the loop ended with.
 */
#include "application.h"

#include "core/errors.h"
#include "dialogs.h"
#include "window.h"

#include <QApplication>
#include <QTimer>

namespace fw {

namespace {
Application* appSlot = nullptr;
bool failed = false;
}  // namespace

Application::Application() = default;
Application::~Application() {
    if (appSlot == this) appSlot = nullptr;
}

void registerApplication(Application* app) {
    appSlot = app;
    if (app) dispatch([app] { app->onOpen(); });
}
Application* application() { return appSlot; }
void unregisterApplication() { appSlot = nullptr; }

void installDefaultReports() {
    setUnhandledErrorReport([](const std::string& message) {
        // Raised before the box opens: the box runs an event loop of its own, and an error in
        // there would otherwise open a second one.
        if (failed) return;
        failed = true;
        MsgBox(QString::fromStdString(message));
        QCoreApplication::exit(1);
    });
}

bool failedWithError() { return failed; }

int run() {
    // An exit() requested before exec() has no effect, so an error during the start must be caught
    // here or the loop would run on.
    if (failed) return 1;
    const int status = QApplication::exec();
    return failed ? 1 : status;
}

int runProgram(const std::function<void()>& start) {
    int status = 0;
    try {
        start();
        status = run();
    } catch (const std::exception& e) {
        reportUnhandled(e.what());
        status = 1;
    } catch (...) {
        reportUnhandled("unknown error");
        status = 1;
    }
    return failedWithError() ? 1 : status;
}

bool Quit(int status) {
    for (Window* w : openWindows()) {
        if (w->isClosed()) continue;
        bool refuse = false;
        dispatch([&] { refuse = w->CancelClose(true); });
        if (refuse) return false;
    }
    QCoreApplication::exit(status);
    return true;
}

}  // namespace fw
