#pragma once
// The information window: the title, a creature that turns to a random
// direction every second and plays the game's sound when clicked, three
// tabbed pages (credits, about and how to play, the Mapwright manual), the
// contact addresses and "Close". It reads and changes no game state.

#include "core/timer.h"
#include "gui/listbox.h"
#include "gui/window.h"

namespace pelgrove {

class AboutWindow : public fw::Window {
public:
    // The open information window, or a new one (shown at once).
    static AboutWindow& instance();
    // The open information window or nullptr; never makes one.
    static AboutWindow* openWindow();

    // The contact addresses, shown on the about page and below the tabs.
    static const QString kWebSite;
    static const QString kEmail;
    // The three pages, one row per line, lines joined by carriage returns.
    static QString creditsPage();
    static QString aboutPage();
    static QString mapwrightPage();

    enum Tab { Credits, About, Mapwright };

    fw::TabPanel* tabs = nullptr;
    fw::StaticText* title = nullptr;
    fw::Canvas* creature = nullptr;
    fw::Timer* turnTimer = nullptr;  // turns the creature
    fw::StaticText* webSiteLabel = nullptr;
    fw::PushButton* closeButton = nullptr;
    fw::Canvas* creditsPicture = nullptr;
    fw::StaticText* emailLabel = nullptr;
    fw::ListBox* aboutList = nullptr;
    fw::ListBox* creditsList = nullptr;
    fw::ListBox* mapwrightList = nullptr;  // the Mapwright manual

    // Plays the game's sound; asks for no drag or mouse-up events.
    virtual bool onCreaturePressed(int x, int y);
    // One animation step: a random one of the four green facings.
    virtual void onTurn();
    virtual void onClose();

protected:
    void Layout() override;
    void CreateControls() override;
};

}  // namespace pelgrove
