#pragma once
// Menus: a tree of items, each with a name, a text, a shortcut and an
// auto-enable flag. A window shows a menu bar as a QMenuBar; the quit item
// quits, an item with a text command does it on the focused text field
// while it can, and any other item (no handler) is disabled.
//
// Framework's own (PascalCase): MenuItem, Text, Append; setX sets X. Ours (camelCase): makeMenuBar, fileMenu.

#include "textcommands.h"

#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

class QMenuBar;
class QWidget;

namespace fw {

class MenuItem {
public:
    MenuItem() = default;
    virtual ~MenuItem() = default;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    QString Name() const { return name_; }
    void setName(const QString& n) { name_ = n; }
    QString Text() const { return text_; }
    void setText(const QString& t) { text_ = t; }
    // "Cmd+Q" style; shown and bound as Ctrl+Q.
    QString KeyboardShortcut() const { return shortcut_; }
    void setKeyboardShortcut(const QString& s) { shortcut_ = s; }
    bool AutoEnable() const { return autoEnable_; }
    void setAutoEnable(bool a) { autoEnable_ = a; }
    // The framework's command on the focused text field that the item does.
    TextCommand textCommand() const { return command_; }
    void setTextCommand(TextCommand c) { command_ = c; }

    void Append(std::unique_ptr<MenuItem> item);
    // The direct child with that name, or nullptr.
    MenuItem* Child(const QString& name) const;
    int Count() const { return static_cast<int>(children_.size()); }
    MenuItem* Item(int i) const { return children_.at(static_cast<size_t>(i)).get(); }

    virtual bool isQuitItem() const { return false; }
    bool isSeparator() const { return text_ == QStringLiteral("-"); }

private:
    QString name_, text_, shortcut_;
    bool autoEnable_ = false;
    TextCommand command_ = TextCommand::None;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

// The framework's quit item: choosing it quits the application.
class QuitMenuItem : public MenuItem {
public:
    bool isQuitItem() const override { return true; }
};

class MenuBar : public MenuItem {};

// A menu bar written as data: each menu with its name and text, each item
// with its name, text and shortcut. Menus and plain items do not enable
// themselves; a quit item does.
struct MenuItemDefinition {
    const char* name;
    const char* text;
    const char* shortcut;  // "Cmd+Q" style; empty for none
    bool quit = false;     // the framework's quit item
    TextCommand command = TextCommand::None;
};
struct MenuDefinition {
    const char* name;
    const char* text;
    std::vector<MenuItemDefinition> items;
};
std::unique_ptr<MenuBar> makeMenuBar(std::initializer_list<MenuDefinition> menus);

// The standard menus of a program: File with Quit (Cmd+Q), and Edit with
// Undo, a separator, Cut, Copy, Paste and Clear, which act on the focused
// text field (gui/textcommands.h); none has a handler of the program's.
MenuDefinition fileMenu();
MenuDefinition editMenu();

// "Cmd+Q" -> "Ctrl+Q" (the platform's form).
QString platformShortcut(const QString& shortcut);
// Builds the QMenuBar that shows `bar` on `window`.
QMenuBar* buildMenuBar(const MenuBar& bar, QWidget* window);

}  // namespace fw
