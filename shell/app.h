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

    // The preferences "Music", "GREENNAME", "REDNAME" and "Port".
    int musicOn = 0;  // a level starts its music when this is exactly 1
    QString greenName;
    QString redName;
    int port = 0;
    // The port of direct play (2763), the default of "Port".
    int directPort = 0;

    void onOpen() override;
    void loadPreferences();
    // Writes the four preferences; a failure shows a message.
    void savePreferences();
};

}  // namespace pelgrove
