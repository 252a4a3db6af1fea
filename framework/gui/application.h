#pragma once
// The application object, the event loop and quitting.
//
// Framework's own (PascalCase): Application, Quit. Ours (camelCase): onOpen, menuBar, runProgram.

#include <QString>
#include <functional>

namespace fw {

class MenuBar;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    MenuBar* menuBar() const { return menuBar_; }
    void setMenuBar(MenuBar* bar) { menuBar_ = bar; }

    // The application's Open event, raised once when it is registered.
    virtual void onOpen() {}

private:
    MenuBar* menuBar_ = nullptr;
};

// Makes `app` the application object (it is not owned) and raises its Open event.
void registerApplication(Application* app);
Application* application();
void unregisterApplication();

// Installs the framework's own reports for a real run: an unhandled error
// shows a message box and ends the program with status 1.
void installDefaultReports();

// Runs the event loop until the application quits; returns the exit status.
int run();

// A program's main steps: `start` (which makes the application object and its
// first window), then the event loop. An exception from either is reported as
// an unhandled error; the result is 1 after such an error, else the status.
int runProgram(const std::function<void()>& start);

// Asks every window whether it may close; when none refuses, the event loop
// ends with `status`. Returns false when a window refused.
bool Quit(int status = 0);

// True once an unhandled error was reported in this run.
bool failedWithError();

}  // namespace fw
