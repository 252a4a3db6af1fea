#pragma once
// Pelgrove's application object: the preferences that the windows share and
// the port of direct play.

#include "gui/application.h"

#include <QString>

namespace pelgrove {

class App : public fw::Application {
public:
    // The registered application object.
    static App& instance();

    // The preferences "Music", "GREENNAME", "REDNAME", "Port" and "LobbyHost".
    int musicOn = 0;  // a level starts its music when this is exactly 1
    QString greenName;
    QString redName;
    int port = 0;
    // The lobby server's host name or address (default "localhost"); only
    // read: no window edits it, and a save keeps what the file holds.
    QString lobbyHost;
    // The port of direct play (2763), the default of "Port".
    int directPort = 0;

    void onOpen() override;
    void loadPreferences();
    // Writes the four preferences, keeping the other keys of the file; a
    // failure shows a message. A file that could not be read is kept beside
    // the new one, and a message says where.
    void savePreferences();
};

}  // namespace pelgrove
