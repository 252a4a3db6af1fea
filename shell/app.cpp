/*
 * Carries the preferences between the store and the fields of App, which the windows read and
 * change. Loading happens once the application opens; saving happens on request.
 */
#include "app.h"

#include "core/errors.h"
#include "core/prefstore.h"
#include "gui/dialogs.h"

#include <QDir>

namespace pelgrove {

// The cast gives null both when no application is registered and when it is of another class, so
// one test covers both.
App& App::instance() {
    auto* app = dynamic_cast<App*>(fw::application());
    if (!app) throw fw::NilObjectException("no application object");
    return *app;
}

// The order matters: loadPreferences falls back on directPort, so without a stored "Port" the port
// becomes 2763.
void App::onOpen() {
    directPort = 2763;
    loadPreferences();
}

// Each key has its own default, used only when the key is absent. A stored "Music" of 0 therefore
// stays 0.
void App::loadPreferences() {
    fw::PreferenceStore store;
    const auto storedPort = store.integerValue("Port");
    const auto music = store.integerValue("Music");
    const auto green = store.textValue("GREENNAME");
    const auto red = store.textValue("REDNAME");
    const auto host = store.textValue("LobbyHost");
    port = storedPort ? *storedPort : directPort;
    musicOn = music ? *music : 1;
    greenName = green ? *green : QStringLiteral("GREEN");
    redName = red ? *red : QStringLiteral("RED");
    lobbyHost = host ? *host : QStringLiteral("localhost");
}

void App::savePreferences() {
    fw::PreferenceStore store;
    store.setInteger("Port", port);
    store.setInteger("Music", musicOn);
    store.setText("GREENNAME", greenName);
    store.setText("REDNAME", redName);
    if (!store.synchronize()) fw::MsgBox("Failed to save data to preference file.");
    // A file that could not be read was moved aside, never overwritten: say
    // where it is, once, as it is moved.
    if (!store.keptCopy().isEmpty())
        fw::MsgBox(QStringLiteral("The preference file could not be read; it is kept as ") +
                   QDir::toNativeSeparators(store.keptCopy()));
}

}  // namespace pelgrove
