/*
 * Builds the File and Edit menus in the constructor and keeps the shared Menu in a function-local
 * static pointer. instance() fills that pointer when it is empty, release() empties it, and
 * exists() looks without creating.
 */
#include "menu.h"

#include <memory>

namespace mapwright {

namespace {

std::unique_ptr<Menu>& slot() {
    static std::unique_ptr<Menu> m;
    return m;
}

// Takes ownership of a new item, sets its properties and hands it back, so that a call can stand
// directly inside Append.
std::unique_ptr<fw::MenuItem> item(std::unique_ptr<fw::MenuItem> it, const char* name, const char* text,
                                   const char* shortcut, bool autoEnable) {
    it->setName(QString::fromLatin1(name));
    it->setText(QString::fromLatin1(text));
    it->setKeyboardShortcut(QString::fromLatin1(shortcut));
    it->setAutoEnable(autoEnable);
    return it;
}

}  // namespace

Menu& Menu::instance() {
    // After release() the pointer is empty again, so a later call would build a new menu bar.
    if (!slot()) slot() = std::make_unique<Menu>();
    return *slot();
}
bool Menu::exists() { return slot() != nullptr; }
void Menu::release() { slot().reset(); }

Menu::Menu() {
    Untitled1();
    Untitled2();
}

void Menu::Untitled1() {
    auto file = item(std::make_unique<fw::MenuItem>(), "UntitledMenu2", "File", "", false);
    file->Append(item(std::make_unique<fw::QuitMenuItem>(), "FileQuit", "Quit", "Cmd+Q", true));
    // The move leaves file null, so its items must be appended before this.
    Append(std::move(file));
}

void Menu::Untitled2() {
    auto edit = item(std::make_unique<fw::MenuItem>(), "UntitledMenu0", "Edit", "", false);
    struct Row { const char* name; const char* text; const char* shortcut; };
    const Row rows[] = {
        {"EditUndo", "Undo", "Cmd+Z"}, {"UntitledMenu1", "-", ""},     {"EditCut", "Cut", "Cmd+X"},
        {"EditCopy", "Copy", "Cmd+C"}, {"EditPaste", "Paste", "Cmd+V"}, {"EditClear", "Clear", ""},
    };
    for (const Row& r : rows) edit->Append(item(std::make_unique<fw::MenuItem>(), r.name, r.text, r.shortcut, false));
    Append(std::move(edit));
}

}  // namespace mapwright
