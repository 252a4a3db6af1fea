#pragma once
// The information window: the title, a creature that turns to a random
// direction every second and plays the game's sound when clicked, three
// tabbed pages (credits, about and how to play, the Mapwright manual), the
// contact addresses and "Close". It reads and changes no game state.

#include "core/timer.h"
#include "gui/listbox.h"
#include "gui/window.h"

namespace pelgrove {

class Window2 : public fw::Window {
public:
    // The open information window, or a new one (shown at once).
    static Window2& instance();
    // The open information window or nullptr; never makes one.
    static Window2* openWindow();

    // The contact addresses, shown on the about page and below the tabs.
    static const QString kWebSite;
    static const QString kEmail;
    // The three pages, one row per line, lines joined by carriage returns.
    static QString creditsPage();
    static QString aboutPage();
    static QString mapwrightPage();

    enum Tab { Credits, About, Mapwright };

    fw::TabPanel* TabPanel1 = nullptr;
    fw::StaticText* StaticText1 = nullptr;  // the title
    fw::Canvas* Canvas1 = nullptr;          // the creature
    fw::Timer* Timer1 = nullptr;            // turns the creature
    fw::StaticText* StaticText2 = nullptr;  // the web-site address
    fw::PushButton* PushButton1 = nullptr;  // Close
    fw::Canvas* Canvas2 = nullptr;          // the picture "credit"
    fw::StaticText* StaticText3 = nullptr;  // the e-mail address
    fw::ListBox* ListBoxinfo = nullptr;     // the about page
    fw::ListBox* ListBoxcred = nullptr;     // the credits
    fw::ListBox* ListBox1 = nullptr;        // the Mapwright manual

    // Plays the game's sound; asks for no drag or mouse-up events.
    virtual bool Canvas1_MouseDown(int x, int y);
    // One animation step: a random one of the four green facings.
    virtual void Timer1_Action();
    virtual void PushButton1_Action();

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    void AddMenuHandlers() override {}
};

}  // namespace pelgrove
