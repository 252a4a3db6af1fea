#pragma once
// Windows: one instance per class, reached through an accessor that returns
// the open window or creates it. Creation runs Layout, CreateControls,
// AddMenuHandlers and then the Open event; a window whose settings say visible
// is shown when it is created. A closed window is gone: its timers and
// sockets stop with it and no callback reaches it afterwards.
//
// Framework's own (PascalCase): Window, Width, Title, Show, CancelClose; setX sets X. Ours (camelCase): content, bind.

#include "controls.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class QMenuBar;

namespace fw {

class MenuBar;

// A window's settings. A window's Layout names only those that differ from
// these defaults: applySettings({.width = 559, .height = 364, .frame = 8}).
struct WindowSettings {
    int width = 300, height = 300;
    int minWidth = 64, minHeight = 64, maxWidth = 32000, maxHeight = 32000;
    int frame = 0;       // 0 document window, 3 floating palette, 8 sheet
    int placement = 0;   // 0 default, 2 centred on the main screen
    QString title = QString();  // initialised, so that a designated initializer may leave it out unwarned
    bool hasBackColor = false;  // the content shows backColor, also beyond it when the window is enlarged
    QColor backColor = Qt::white;
    bool visible = true;
    bool closeButton = true;
    bool resizeable = true;
    bool maximizeButton = true;
    bool minimizeButton = true;
};

class Window : public QWidget {
public:
    Window();
    ~Window() override;

    // The construction that the accessor runs on a new window.
    void construct();

    int Width() const { return settings_.width; }
    int Height() const { return settings_.height; }
    // The content area's size, changed by the program (also of a window
    // that the user cannot resize); the top-left corner stays.
    void setWidth(int width);
    void setHeight(int height);
    int Frame() const { return settings_.frame; }
    QString Title() const { return settings_.title; }
    // Shown as written (also a "[*]" in it).
    void setTitle(const QString& title);
    QColor BackColor() const { return settings_.backColor; }
    bool HasBackColor() const { return settings_.hasBackColor; }
    const WindowSettings& settings() const { return settings_; }
    bool Visible() const { return isVisible(); }

    // The position of the content area's top-left corner on the screen. A
    // window that the program has not placed yet takes, for the coordinate
    // that is not given, the framework's default placement (the top left of
    // the primary screen's free area, below a title bar).
    int Left() const;
    void setLeft(int left);
    int Top() const;
    void setTop(int top);

    // Brings the window forward.
    void Show();
    // Ends the instance; the next use of the accessor makes a new one. A
    // window closed while a modal box is open (by a timer or a socket, say)
    // is hidden and stopped at once and deleted once the box has returned,
    // so that the handler that opened the box returns into a live object.
    void Close();
    bool isClosed() const { return *closed_; }

    void setMenuBar(MenuBar* bar);
    MenuBar* menuBar() const { return menuBar_; }

    // The content area, parent of every control.
    QWidget* content() const { return content_; }

    // Adds a control under a name (and an index in a control array); the
    // order of adding is the drawing order.
    template <class T>
    T* add(T* control, const QString& name, int index = -1) {
        addControl(control, name, index);
        return control;
    }
    QObject* controlByName(const QString& name) const;
    QObject* controlByNameIndex(const QString& name, int index) const;
    template <class T>
    T* control(const QString& name, int index = -1) const {
        return dynamic_cast<T*>(index < 0 ? controlByName(name) : controlByNameIndex(name, index));
    }
    const std::vector<QObject*>& controls() const { return controls_; }

    // Wraps a handler of this window so that it runs through fw::dispatch and
    // never after the window was closed.
    std::function<void()> bind(std::function<void()> handler);
    // May the window close? The default allows it; a window may refuse.
    virtual bool CancelClose(bool appQuitting) { return false; }

protected:
    void applySettings(const WindowSettings& settings);
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}
    // The Open event, once the controls exist.
    virtual void onOpen() {}
    // A key press: the key as a one-character text, arrows as Chr(28) left to Chr(31) down.
    virtual bool onKeyDown(const QString& key) { return false; }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void addControl(QObject* control, const QString& name, int index);
    void shutDown();
    void placeContent(int left, int top);
    void applySize();
    QPoint defaultPlacement() const;
    bool pressStandardButton(const QString& key);

    WindowSettings settings_;
    QWidget* content_;
    QMenuBar* qmenu_ = nullptr;
    MenuBar* menuBar_ = nullptr;
    std::vector<QObject*> controls_;
    QHash<QString, QObject*> byName_;
    QHash<QString, std::vector<QObject*>> arrays_;
    std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);
    bool registered_ = false;
    std::type_index type_ = typeid(void);
    template <class T> friend T& implicitInstance();
    friend void releaseAllWindows();
};

// The registry of single-instance windows.
Window* registeredWindow(std::type_index type);
void registerWindow(std::type_index type, Window* window);
void unregisterWindow(std::type_index type, Window* window);
// Every open window, in the order of creation.
std::vector<Window*> openWindows();
// Ends every window (the finalisation at exit).
void releaseAllWindows();

// The accessor: the open window of class T, or a new one.
template <class T>
T& implicitInstance() {
    if (auto* w = registeredWindow(typeid(T))) return *static_cast<T*>(w);
    auto* w = new T();
    w->type_ = typeid(T);
    registerWindow(typeid(T), w);
    w->registered_ = true;
    w->construct();
    return *w;
}

// The open window of class T, or nullptr; never creates one.
template <class T>
T* openInstance() {
    return static_cast<T*>(registeredWindow(typeid(T)));
}

// The key text that onKeyDown receives for a key event (empty: none).
QString keyText(int qtKey, const QString& text);

}  // namespace fw
