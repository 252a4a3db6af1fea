/*
 * Builds the settings window and carries values between its controls and App. Layout sets the
 * window's properties, CreateControls makes the controls, and Event_Open replaces their starting
 * values with those App holds. Typing changes nothing in App until save_Action copies the fields,
 * has them saved and closes the window. The "Default" button changes the controls alone, so its
 * values also need a save to take effect.
 */
#include "prefs.h"

#include "core/text.h"
#include "shell/app.h"
#include "shell/catalogue.h"

namespace pelgrove {

namespace {

// Both name fields come from here, so they share limit, font and missing border; the caller sets
// position and page.
fw::EditField* nameField(QWidget* parent, const QString& text) {
    auto* f = new fw::EditField(parent, false);
    f->setBorder(false);
    f->setTypingLimit(prefs::kNameLength);
    f->setTextFont(15);
    f->setText(text);
    return f;
}

// Row 0, "Human", is selected and the menu is disabled, so the user cannot pick "Computer". The
// handlers below do not read the choice.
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

prefs& prefs::instance() { return fw::implicitInstance<prefs>(); }
prefs* prefs::openWindow() { return fw::openInstance<prefs>(); }

void prefs::Layout() {
    fw::WindowSettings s;
    s.width = 396;
    s.height = 308;
    s.frame = 8;
    s.placement = 0;
    s.title = QStringLiteral("Untitled");
    s.hasBackColor = true;
    s.backColor = fw::RGB(227, 174, 105);
    s.resizeable = false;
    s.maximizeButton = false;
    s.closeButton = true;
    s.minimizeButton = true;
    s.visible = true;
    applySettings(s);
}

// The work sits in a virtual method of its own, so a subclass can replace the set of controls
// there.
void prefs::CreateControls() { _CreateControls0(); }

// The controls are made in content(), not inside the tab panel, so their bounds use the same
// coordinates as the panel's own; placeOnTab is what ties one to a page. The panel covers x 20 to
// 378 and y 68 to 256, and the music box at 37, 112 lies within it.
void prefs::_CreateControls0() {
    TabPanel1 = add(new fw::TabPanel(content()), "TabPanel1");
    TabPanel1->setBounds(20, 68, 358, 188);
    TabPanel1->setTextFont(12);
    // The labels stand in the order of the Tab enum, whose values placeOnTab receives; reordering
    // one without the other would put controls under the wrong label.
    TabPanel1->setTabs({QStringLiteral("Basic"), QStringLiteral("Players"), QStringLiteral("Multiplayer")});

    save = add(fw::newPushButton(content(), QStringLiteral("save"), 10), "save");
    save->setBounds(309, 268, 69, 20);
    save->setDefault(true);
    // The lambda calls a virtual method, so an override of save_Action is reached as well.
    save->Action = bind([this] { save_Action(); });

    CheckBox1 = add(new fw::CheckBox(content()), "CheckBox1");
    CheckBox1->setCaption(QStringLiteral("Music"));
    CheckBox1->setTextFont(12);
    CheckBox1->setValue(false);
    CheckBox1->setBounds(37, 112, 116, 20);
    CheckBox1->placeOnTab(TabPanel1, Basic);

    StaticText1 = add(fw::newLabel(content(), QStringLiteral("port"), 12), "StaticText1");
    StaticText1->setBounds(32, 104, 100, 20);
    StaticText1->placeOnTab(TabPanel1, Multiplayer);

    portfield = add(new fw::EditField(content(), false), "portfield");
    portfield->setBorder(true);
    portfield->setTextFont(12);
    portfield->setBounds(32, 126, 80, 22);
    portfield->placeOnTab(TabPanel1, Multiplayer);

    StaticText2 = add(fw::newLabel(content(), QStringLiteral("Pelgrove Settings"), 15), "StaticText2");
    // No placeOnTab follows, so the heading belongs to no page, like the buttons along the bottom.
    StaticText2->setBounds(110, 14, 193, 20);

    LittleArrows1 = add(new fw::LittleArrows(content()), "LittleArrows1");
    LittleArrows1->setBounds(30, 112, 13, 23);
    LittleArrows1->setEnabled(false);
    LittleArrows1->placeOnTab(TabPanel1, Players);

    ImageWell1 = add(new fw::ImageWell(content()), "ImageWell1");
    ImageWell1->setBounds(46, 104, 40, 40);
    ImageWell1->setImage(catalogue::vobbvitbak());
    ImageWell1->placeOnTab(TabPanel1, Players);

    LittleArrows2 = add(new fw::LittleArrows(content()), "LittleArrows2");
    LittleArrows2->setBounds(30, 160, 13, 23);
    LittleArrows2->setEnabled(false);
    LittleArrows2->placeOnTab(TabPanel1, Players);

    ImageWell2 = add(new fw::ImageWell(content()), "ImageWell2");
    ImageWell2->setBounds(46, 152, 40, 40);
    ImageWell2->setImage(catalogue::vobvitbak2());
    ImageWell2->placeOnTab(TabPanel1, Players);

    // "GREEN" and, below, "RED" are starting texts, which Event_Open overwrites.
    pgreen = add(nameField(content(), QStringLiteral("GREEN")), "pgreen");
    pgreen->setBounds(89, 112, 160, 22);
    pgreen->placeOnTab(TabPanel1, Players);

    pred = add(nameField(content(), QStringLiteral("RED")), "pred");
    pred->setBounds(89, 160, 160, 23);
    pred->placeOnTab(TabPanel1, Players);

    PopupMenu1 = add(playerKind(content()), "PopupMenu1");
    PopupMenu1->setBounds(256, 113, 94, 20);
    PopupMenu1->placeOnTab(TabPanel1, Players);

    PopupMenu2 = add(playerKind(content()), "PopupMenu2");
    PopupMenu2->setBounds(256, 160, 94, 20);
    PopupMenu2->placeOnTab(TabPanel1, Players);

    PushButton1 = add(fw::newPushButton(content(), QStringLiteral("cancel"), 10), "PushButton1");
    PushButton1->setBounds(228, 268, 69, 20);
    PushButton1->setCancel(false);
    PushButton1->Action = bind([this] { PushButton1_Action(); });

    PushButton2 = add(fw::newPushButton(content(), QStringLiteral("Default"), 10), "PushButton2");
    PushButton2->setBounds(147, 268, 69, 20);
    PushButton2->Action = bind([this] { PushButton2_Action(); });
}

// The controls must exist by now, since each pointer is used without a test. The box is ticked for
// exactly 1: a held value of 2 shows unticked, and a save then turns it into 0.
void prefs::Event_Open() {
    App& app = App::instance();
    CheckBox1->setValue(app.prefsound == 1);
    pgreen->setText(app.prefgreentovi);
    pred->setText(app.prefredtovi);
    portfield->setText(fw::Str(app.prefport));
}

// The order matters: App's fields are filled before saveprefsen is called, and the window closes
// last because the controls are read until then.
void prefs::save_Action() {
    App& app = App::instance();
    app.prefport = fw::toInteger(fw::Val(portfield->Text()));
    app.prefgreentovi = pgreen->Text();
    app.prefredtovi = pred->Text();
    app.prefsound = CheckBox1->Value() ? 1 : 0;
    app.saveprefsen();
    Close();
}

void prefs::PushButton1_Action() { Close(); }

// App is read here and not changed, so "cancel" after this button leaves the former settings in
// force.
void prefs::PushButton2_Action() {
    CheckBox1->setValue(true);
    pgreen->setText(QStringLiteral("GREEN"));
    pred->setText(QStringLiteral("RED"));
    portfield->setText(fw::Str(App::instance().standardport));
}

}  // namespace pelgrove
