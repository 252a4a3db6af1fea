#pragma once
// Pelgrove's menu bar: File (Quit) and Edit (the standard editing items, with
// no handler of ours). One instance serves the application and the board window.

#include "gui/menu.h"

namespace pelgrove {

class Menu : public fw::MenuBar {
public:
    // The single instance, made on first use.
    static Menu& instance();
    static bool exists();
    // Drops the instance (the finalisation at exit).
    static void release();

    Menu();

private:
    void Untitled1();  // the File menu
    void Untitled2();  // the Edit menu
    void addMenu(const QString& name, const QString& text);
    void addItem(const QString& menuName, std::unique_ptr<fw::MenuItem> item, const QString& name,
                 const QString& text, const QString* shortcut, bool autoEnable);
};

}  // namespace pelgrove
