#include "app.h"

#include "core/errors.h"
#include "core/prefstore.h"
#include "gui/dialogs.h"
#include "lobby/window6.h"

namespace pelgrove {

App& App::instance() {
    auto* app = dynamic_cast<App*>(fw::application());
    if (!app) throw fw::NilObjectException("no application object");
    return *app;
}

void App::Event_Open() {
    gubbpos = 44;
    gubbpos2 = 24;
    klarva = false;
    standardport = 2763;
    readprefs();
}

void App::log(const QString& message) {
    fw::EditField* status = Window6::instance().loggen;
    const QString current = Window6::instance().loggen->Text();
    status->setText(current + message + QChar(13));
}

void App::cLog(const QString& message) { log(message); }
void App::lLog(const QString& message) { log(message); }

// The direct-play readers come with two-machine play.
void App::readdata(const QString&) {}
void App::readpos(const QString&) {}
void App::testa() {}

void App::readprefs() {
    fw::PreferenceStore store;
    const auto port = store.integerValue("Port");
    const auto music = store.integerValue("Music");
    const auto green = store.textValue("GREENNAME");
    const auto red = store.textValue("REDNAME");
    prefport = port ? *port : standardport;
    prefsound = music ? *music : 1;
    prefgreentovi = green ? *green : QStringLiteral("GREEN");
    prefredtovi = red ? *red : QStringLiteral("RED");
}

void App::saveprefsen() {
    fw::PreferenceStore store;
    store.setInteger("Port", prefport);
    store.setInteger("Music", prefsound);
    store.setText("GREENNAME", prefgreentovi);
    store.setText("REDNAME", prefredtovi);
    if (!store.synchronize()) fw::MsgBox("Failed to save data to preference file.");
}

}  // namespace pelgrove
