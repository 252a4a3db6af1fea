#include "program.h"

#include "application.h"
#include "dialogs.h"
#include "menu.h"
#include "style.h"
#include "window.h"

#include <QApplication>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace fw {

namespace {
void runStep(const std::function<void()>& step) {
    if (step) step();
}
}  // namespace

Program::Program(Steps steps) : steps_(std::move(steps)) {}
Program::~Program() = default;

void Program::initFileTypes() { runStep(steps_.makeFileTypes); }

void Program::newAppInstance() {
    setDialogFolder(steps_.dialogFolder.isEmpty() ? FolderItem() : GetFolderItem(steps_.dialogFolder));
    menuBar_ = steps_.makeMenuBar ? steps_.makeMenuBar() : nullptr;
    app_ = steps_.makeApplication ? steps_.makeApplication() : std::make_unique<Application>();
    app_->setMenuBar(menuBar_.get());
    registerApplication(app_.get());
}

void Program::makeDefaultView() { runStep(steps_.makeDefaultView); }
void Program::setDefaultView(std::function<void()> make) { steps_.makeDefaultView = std::move(make); }

int Program::main() {
    return runProgram([this] {
        initFileTypes();
        newAppInstance();
        makeDefaultView();
    });
}

void Program::finalise() {
    runStep(steps_.releaseResources);
    releaseAllWindows();
    runStep(steps_.releaseFileTypes);
    unregisterApplication();
    app_.reset();
    menuBar_.reset();
}

int Program::run() {
    const int status = main();
    finalise();
    return status;
}

int programMain(int argc, char** argv, const QString& name, Program& program) {
    // The font configuration (its files and caches) loads on a thread of
    // its own while the application connects to the display: each takes
    // milliseconds, and the first text a window draws waits for the fonts.
    std::thread fontConfiguration([] { FcInit(); });
    QApplication qapp(argc, argv);
    fontConfiguration.join();
    QApplication::setApplicationName(name);
    QApplication::setStyle(newProgramStyle());
    installDefaultReports();
    return program.run();
}

}  // namespace fw
