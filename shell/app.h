#pragma once
// Pelgrove's application object: the state that the board window, the
// direct-play readers and the dialogs share, the preferences, and the status
// log of the multiplayer dialog.

#include "gui/application.h"

#include <QString>

namespace pelgrove {

class App : public fw::Application {
public:
    // The registered application object.
    static App& instance();

    // Cells of the green (host's) and the red (joiner's) creature in a two-machine game.
    int gubbpos = 0;
    int gubbpos2 = 0;
    QString texten;
    bool multi = false;
    int serverlrclient = 0;  // 1 this machine hosts, 2 it joined
    QString prickstring;
    bool klarva = false;
    QString testprop;
    int vilket = 0;
    int vilket2 = 0;
    int prefsound = 0;
    int prefport = 0;
    int standardport = 0;
    QString prefgreentovi;
    QString prefredtovi;

    void Event_Open() override;
    // Status lines for the joining and the hosting side.
    void cLog(const QString& message);
    void readdata(const QString& message);
    void lLog(const QString& message);
    void readpos(const QString& message);
    void testa();
    void readprefs();
    void saveprefsen();

private:
    void log(const QString& message);
};

}  // namespace pelgrove
