/*
 * Builds the settings window and moves values between its controls and App. The controls start
 * with placeholder values, which onOpen replaces with those App holds. From then on edits live in
 * the controls alone: onSave copies them to App, has App write the store and closes, while
 * onCancel closes without copying.
 */
#include "settingswindow.h"

#include "core/text.h"
#include "shell/app.h"
#include "shell/catalogue.h"

namespace pelgrove {

namespace {

// Gives both name fields the same look and typing limit. The caller still has to add the field,
// set its bounds and put it on a tab.
fw::EditField* nameField(QWidget* parent, const QString& text) {
    auto* f = new fw::EditField(parent, false);
    f->setBorder(false);
    f->setTypingLimit(SettingsWindow::kNameLength);
    f->setTextFont(15);
    f->setText(text);
    return f;
}

// The menu is disabled after row 0 is chosen, so it shows "Human" and the user cannot change it.
fw::PopupMenu* playerKind(QWidget* parent) {
    auto* m = new fw::PopupMenu(parent);
    m->setTextFont(12);
    m->AddRow(QStringLiteral("Human"));
    m->AddRow(QStringLiteral("Computer"));
    m->setListIndex(0);
    m->setEnabled(false);
    return m;
}

}  // namespace

SettingsWindow& SettingsWindow::instance() { return fw::implicitInstance<SettingsWindow>(); }
SettingsWindow* SettingsWindow::openWindow() { return fw::openInstance<SettingsWindow>(); }

// The controls use fixed coordinates within this size: the tab panel and the save button both end
// at 378 of 396 across, and the button row ends at 288 of 308 down.
void SettingsWindow::Layout() {
    applySettings({.width = 396, .height = 308, .frame = 8, .title = QStringLiteral("Untitled"), .hasBackColor = true,
                   .backColor = fw::RGB(227, 174, 105), .resizeable = false, .maximizeButton = false});
}

void SettingsWindow::CreateControls() {
    tabs = add(new fw::TabPanel(content()), "tabs");
    tabs->setBounds(20, 68, 358, 188);
    tabs->setTextFont(12);
    // The captions must follow the order of the values Basic, Players and Multiplayer, which
    // placeOnTab receives below.
    tabs->setTabs({QStringLiteral("Basic"), QStringLiteral("Players"), QStringLiteral("Multiplayer")});

    saveButton = add(fw::newPushButton(content(), QStringLiteral("save"), 10), "saveButton");
    saveButton->setBounds(309, 268, 69, 20);
    saveButton->setDefault(true);
    saveButton->Action = bind([this] { onSave(); });

    musicBox = add(new fw::CheckBox(content()), "musicBox");
    musicBox->setCaption(QStringLiteral("Music"));
    musicBox->setTextFont(12);
    musicBox->setValue(false);
    musicBox->setBounds(37, 112, 116, 20);
    // Controls of different tabs share the same area: this box, the port label and the green
    // player's row overlap. A control left without its placeOnTab call would show through on the
    // other tabs.
    musicBox->placeOnTab(tabs, Basic);

    portLabel = add(fw::newLabel(content(), QStringLiteral("port"), 12), "portLabel");
    portLabel->setBounds(32, 104, 100, 20);
    portLabel->placeOnTab(tabs, Multiplayer);

    portField = add(new fw::EditField(content(), false), "portField");
    portField->setBorder(true);
    portField->setTextFont(12);
    portField->setBounds(32, 126, 80, 22);
    portField->placeOnTab(tabs, Multiplayer);

    heading = add(fw::newLabel(content(), QStringLiteral("Pelgrove Settings"), 15), "heading");
    heading->setBounds(110, 14, 193, 20);

    greenArrows = add(new fw::LittleArrows(content()), "greenArrows");
    greenArrows->setBounds(30, 112, 13, 23);
    greenArrows->setEnabled(false);
    greenArrows->placeOnTab(tabs, Players);

    // The players' two rows lie 48 pixels apart, with pictures at 104 and 152 and arrows at 112
    // and 160, so a new control in one row needs its partner 48 pixels away.
    greenPicture = add(new fw::ImageWell(content()), "greenPicture");
    greenPicture->setBounds(46, 104, 40, 40);
    greenPicture->setImage(catalogue::picture(catalogue::Entry::SettingsGreenPicture));
    greenPicture->placeOnTab(tabs, Players);

    redArrows = add(new fw::LittleArrows(content()), "redArrows");
    redArrows->setBounds(30, 160, 13, 23);
    redArrows->setEnabled(false);
    redArrows->placeOnTab(tabs, Players);

    redPicture = add(new fw::ImageWell(content()), "redPicture");
    redPicture->setBounds(46, 152, 40, 40);
    redPicture->setImage(catalogue::picture(catalogue::Entry::SettingsRedPicture));
    redPicture->placeOnTab(tabs, Players);

    greenNameField = add(nameField(content(), QStringLiteral("GREEN")), "greenNameField");
    greenNameField->setBounds(89, 112, 160, 22);
    greenNameField->placeOnTab(tabs, Players);

    redNameField = add(nameField(content(), QStringLiteral("RED")), "redNameField");
    redNameField->setBounds(89, 160, 160, 23);
    redNameField->placeOnTab(tabs, Players);

    greenKind = add(playerKind(content()), "greenKind");
    greenKind->setBounds(256, 113, 94, 20);
    greenKind->placeOnTab(tabs, Players);

    redKind = add(playerKind(content()), "redKind");
    redKind->setBounds(256, 160, 94, 20);
    redKind->placeOnTab(tabs, Players);

    cancelButton = add(fw::newPushButton(content(), QStringLiteral("cancel"), 10), "cancelButton");
    cancelButton->setBounds(228, 268, 69, 20);
    cancelButton->setCancel(false);
    cancelButton->Action = bind([this] { onCancel(); });

    defaultButton = add(fw::newPushButton(content(), QStringLiteral("Default"), 10), "defaultButton");
    defaultButton->setBounds(147, 268, 69, 20);
    defaultButton->Action = bind([this] { onDefault(); });
}

// Needs the controls from CreateControls. Only exactly 1 ticks the box, the same test that starts
// the music; a stored 2 would show as unticked, and saving would then turn it into 0.
void SettingsWindow::onOpen() {
    App& app = App::instance();
    musicBox->setValue(app.musicOn == 1);
    greenNameField->setText(app.greenName);
    redNameField->setText(app.redName);
    portField->setText(fw::Str(app.port));
}

// App's fields are set first because savePreferences writes what they hold. The window closes even
// if writing fails; the new values then still apply in App while the program runs.
void SettingsWindow::onSave() {
    App& app = App::instance();
    app.port = fw::toInteger(fw::Val(portField->Text()));
    app.greenName = greenNameField->Text();
    app.redName = redNameField->Text();
    app.musicOn = musicBox->Value() ? 1 : 0;
    app.savePreferences();
    Close();
}

void SettingsWindow::onCancel() { Close(); }

// Changes the controls only, so "cancel" still discards the defaults and "save" is needed to keep
// them. The values repeat the fallbacks in App::loadPreferences and should change together with
// them. The port comes from directPort, since App's port may hold a user's choice.
void SettingsWindow::onDefault() {
    musicBox->setValue(true);
    greenNameField->setText(QStringLiteral("GREEN"));
    redNameField->setText(QStringLiteral("RED"));
    portField->setText(fw::Str(App::instance().directPort));
}

}  // namespace pelgrove
