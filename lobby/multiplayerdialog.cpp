#include "multiplayerdialog.h"

#include "core/text.h"
#include "shell/app.h"
#include "shell/statuslog.h"

namespace pelgrove {

namespace {
enum Tab { Join, Start, Preferences, Help, Online };
}  // namespace

MultiplayerDialog& MultiplayerDialog::instance() { return fw::implicitInstance<MultiplayerDialog>(); }
MultiplayerDialog* MultiplayerDialog::openWindow() { return fw::openInstance<MultiplayerDialog>(); }

void MultiplayerDialog::showStatusLog() {
    statusLog().setView([]() -> fw::EditField& { return *instance().statusArea; });
}

void MultiplayerDialog::Layout() {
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

void MultiplayerDialog::CreateControls() {
    tabs = add(new fw::TabPanel(content()), "tabs");
    tabs->setBounds(8, 215, 337, 180);
    tabs->setTextFont(12);
    tabs->setTabs({"Join", "Start", "Preferences", "Help", "KesmNET"});

    statusArea = add(new fw::EditField(content(), true), "statusArea");
    statusArea->setBounds(8, 31, 342, 178);
    statusArea->setTextFont(12);

    statusHeading = add(fw::newLabel(content(), "Status:", 12), "statusHeading");
    statusHeading->setBounds(8, 9, 100, 20);

    portField = add(new fw::EditField(content(), false), "portField");
    portField->setBounds(29, 269, 80, 22);
    portField->setTextFont(12);
    portField->setText("2763");
    portField->placeOnTab(tabs, Preferences);

    portLabel = add(fw::newLabel(content(), "Port:", 12), "portLabel");
    portLabel->setBounds(29, 247, 100, 20);
    portLabel->placeOnTab(tabs, Preferences);
}

void MultiplayerDialog::onOpen() { portField->setText(fw::Str(App::instance().port)); }

}  // namespace pelgrove
