#pragma once
// Mapwright's menu bar: File (Quit) and Edit (the standard editing items,
// with no handler of ours). One instance serves the application and the grid
// window.

#include "gui/menu.h"

namespace mapwright {

class Menu : public fw::MenuBar {
public:
    // The single instance, made and built on first use.
    static Menu& instance();
    static bool exists();
    // Drops the instance (the finalisation at exit).
    static void release();

    Menu();

private:
    void Untitled1();  // the File menu
    void Untitled2();  // the Edit menu
};

}  // namespace mapwright
