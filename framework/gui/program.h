#pragma once
// A program's start-up and shutdown, in their fixed order. Start-up: the file
// types, the menu bar and the application object (registered, which raises
// its Open event), the default window, then the event loop. Shutdown: the
// cached pictures and sounds, every window, the file types, the application
// object and last the menu bar. Nothing is saved at exit.
//
// Framework's own (PascalCase): none. Ours (camelCase): initFileTypes, newAppInstance, programMain.

#include <QString>
#include <functional>
#include <memory>

namespace fw {

class Application;
class MenuBar;

class Program {
public:
    // What a program brings to the sequence; a step left empty does nothing.
    struct Steps {
        std::function<void()> makeFileTypes;
        std::function<void()> releaseFileTypes;
        std::function<std::unique_ptr<MenuBar>()> makeMenuBar;
        // A plain fw::Application when left empty.
        std::function<std::unique_ptr<Application>()> makeApplication;
        std::function<void()> makeDefaultView;
        std::function<void()> releaseResources;
        // Where the open and save dialogs start, a ":" path ("" for the
        // program folder).
        QString dialogFolder;
    };
    explicit Program(Steps steps);
    ~Program();

    // The start-up steps, in this order. The application object is made
    // with the dialog folder in place.
    void initFileTypes();
    void newAppInstance();
    void makeDefaultView();
    // The default window, for a program whose main alone knows it.
    void setDefaultView(std::function<void()> make);

    // The menu bar of the application and its windows; nullptr outside a run.
    MenuBar* menuBar() const { return menuBar_.get(); }

    // The start-up under one handler, then the event loop; returns the exit
    // status (1 after an unhandled error).
    int main();
    // Releases what the start-up made, in the shutdown order.
    void finalise();
    // main, then finalise.
    int run();

private:
    Steps steps_;
    std::unique_ptr<MenuBar> menuBar_;
    std::unique_ptr<Application> app_;
};

// A program's process entry: the Qt application named `name` in the
// program's style (gui/style.h), the framework's reports for a real run,
// then program.run().
int programMain(int argc, char** argv, const QString& name, Program& program);

}  // namespace fw
