/*
 * Builds the File and Edit menus in the constructor and keeps the bar in one owned slot. Each menu
 * is appended first and then filled through addItem, which finds it again by its name. A call to
 * instance after release makes a new bar, while exists never makes one.
 */
#include "menu.h"

#include <memory>

namespace pelgrove {

namespace {
std::unique_ptr<Menu>& slot() {
    static std::unique_ptr<Menu> m;
    return m;
}
}  // namespace

Menu& Menu::instance() {
    if (!slot()) slot() = std::make_unique<Menu>();
    return *slot();
}
bool Menu::exists() { return slot() != nullptr; }
void Menu::release() { slot().reset(); }

Menu::Menu() {
    Untitled1();
    Untitled2();
}

// A menu called menuName must have been added before, because Child looks it up. The item is set
// up completely before it is moved, as the pointer is empty afterwards. A null shortcut skips the
// setter, whereas an empty string is passed on.
void Menu::addItem(const QString& menuName, std::unique_ptr<fw::MenuItem> item, const QString& name,
                   const QString& text, const QString* shortcut, bool autoEnable) {
    item->setName(name);
    item->setAutoEnable(autoEnable);
    item->setText(text);
    if (shortcut) item->setKeyboardShortcut(*shortcut);
    Child(menuName)->Append(std::move(item));
}

void Menu::addMenu(const QString& name, const QString& text) {
    auto menu = std::make_unique<fw::MenuItem>();
    menu->setName(name);
    menu->setAutoEnable(false);
    menu->setText(text);
    menu->setKeyboardShortcut("");
    Append(std::move(menu));
}

void Menu::Untitled1() {
    addMenu("UntitledMenu2", "File");
    const QString quit = "Cmd+Q";
    addItem("UntitledMenu2", std::make_unique<fw::QuitMenuItem>(), "FileQuit", "Quit", &quit, true);
}

void Menu::Untitled2() {
    addMenu("UntitledMenu0", "Edit");
    struct Row { const char* name; const char* text; const char* shortcut; };
    const Row rows[] = {
        {"EditUndo", "Undo", "Cmd+Z"}, {"UntitledMenu1", "-", nullptr}, {"EditCut", "Cut", "Cmd+X"},
        {"EditCopy", "Copy", "Cmd+C"}, {"EditPaste", "Paste", "Cmd+V"}, {"EditClear", "Clear", ""},
    };
    for (const Row& r : rows) {
        // The string is a local so that its address stays valid during the call. The "-" row has
        // no shortcut and passes nullptr; "Clear" passes the address of an empty string.
        const QString shortcut = QString::fromLatin1(r.shortcut ? r.shortcut : "");
        addItem("UntitledMenu0", std::make_unique<fw::MenuItem>(), r.name, r.text, r.shortcut ? &shortcut : nullptr,
                false);
    }
}

}  // namespace pelgrove
