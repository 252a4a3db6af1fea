/*
 * Lays out the multiplayer dialog, with the status area above a panel of tabs and the port setting
 * on one tab page. The controls are created with fixed texts first; Event_Open() then replaces the
 * port with the application's preference, so it needs the field to exist already.
 */
#include "window6.h"

#include "core/text.h"
#include "shell/app.h"

namespace pelgrove {

Window6& Window6::instance() { return fw::implicitInstance<Window6>(); }
Window6* Window6::openDialog() { return fw::openInstance<Window6>(); }

void Window6::Layout() {
    fw::WindowSettings s;
    s.width = 363;
    s.height = 449;
    s.frame = 8;
    s.title = "Multiplayer";
    s.hasBackColor = true;
    s.backColor = QColor(208, 158, 98);
    s.resizeable = true;
    applySettings(s);
}

void Window6::CreateControls() { _CreateControls0(); }

namespace {
// Page indices for placeOnTab(): the order must match the strings given to setTabs(), so
// Preferences is 2, the third tab.
enum Tab { Join, Start, Preferences, Help, KesmNET };
}  // namespace

void Window6::_CreateControls0() {
    TabPanel1 = add(new fw::TabPanel(content()), "TabPanel1");
    TabPanel1->setBounds(8, 215, 337, 180);
    TabPanel1->setTextFont(12);
    TabPanel1->setTabs({"Join", "Start", "Preferences", "Help", "KesmNET"});

    loggen = add(new fw::EditField(content(), true), "loggen");
    loggen->setBounds(8, 31, 342, 178);
    loggen->setTextFont(12);

    StaticText2 = add(fw::newLabel(content(), "Status:", 12), "StaticText2");
    StaticText2->setBounds(8, 9, 100, 20);

    portfield = add(new fw::EditField(content(), false), "portfield");
    // Bounds are relative to the window content, not the panel: y 269 lies inside the panel, which
    // spans 215 to 395.
    portfield->setBounds(29, 269, 80, 22);
    portfield->setTextFont(12);
    portfield->setText("2763");
    portfield->placeOnTab(TabPanel1, Preferences);

    StaticText5 = add(fw::newLabel(content(), "Port:", 12), "StaticText5");
    StaticText5->setBounds(29, 247, 100, 20);
    StaticText5->placeOnTab(TabPanel1, Preferences);
}

void Window6::Event_Open() { portfield->setText(fw::Str(App::instance().prefport)); }

}  // namespace pelgrove
