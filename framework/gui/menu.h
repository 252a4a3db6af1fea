#pragma once
// Menus: a tree of items, each with a name, a text, a shortcut and an
// auto-enable flag. A window shows a menu bar as a QMenuBar; an item without
// a handler is disabled, the quit item quits.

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
};
struct MenuDefinition {
    const char* name;
    const char* text;
    std::vector<MenuItemDefinition> items;
};
std::unique_ptr<MenuBar> makeMenuBar(std::initializer_list<MenuDefinition> menus);

// The standard menus of a program: File with Quit (Cmd+Q), and Edit with
// Undo, a separator, Cut, Copy, Paste and Clear, none with a handler of the
// program's.
MenuDefinition fileMenu();
MenuDefinition editMenu();

// "Cmd+Q" -> "Ctrl+Q" (the platform's form).
QString platformShortcut(const QString& shortcut);
// Builds the QMenuBar that shows `bar` on `window`.
QMenuBar* buildMenuBar(const MenuBar& bar, QWidget* window);

}  // namespace fw
