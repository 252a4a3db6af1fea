/*
 * Builds the dialog's controls in code and turns their events into calls on the board window's
 * direct link, the preferences, the bookmarks and a login action set from outside. CreateControls
 * makes the tab panel and then the rest through a few small helpers; onOpen afterwards fills in
 * the bookmarks and the stored port. Fields double as working state: handlers read addresses, the
 * port and passwords back out of them, so the order in which fields are written and read matters.
 * Bookmark passwords can also come from the credential store, whose replies pass through
 * storeReply into handlers that update the fields or the status area.
 */
#include "multiplayerdialog.h"

#include "board/boardwindow.h"
#include "board/windowlinks.h"
#include "core/network.h"
#include "core/text.h"
#include "gui/dialogs.h"
#include "lobby/bookmarkeditor.h"
#include "shell/app.h"
#include "shell/catalogue.h"
#include "shell/statuslog.h"

namespace pelgrove {

namespace {

// A control that lies on the window, outside the tab panel.
constexpr int kOnWindow = -1;

// The address field starts with this and returns to it after a bookmark is removed.
const QString kLoopback = QStringLiteral("127.0.0.1");

// Ends every entry with Chr(13), the last one too, so an empty entry becomes a blank line between
// the two sections. The label that shows the text has to be multi-line.
QString helpLines() {
    const char* lines[] = {
        "Start a online game:",  "* give your server a name", "* just press create-button.",
        "* give a friend your IP.", "",                      "Join a online game:",
        "*Enter the server-ip in the ip-field.", "*Then press Join.", "",
    };
    QString text;
    for (const char* line : lines) text += QString::fromLatin1(line) + fw::Chr(13);
    return text;
}

// The function-local static is constructed on first use, so the action can be set during program
// start without depending on the initialisation order of other source files. Returning a reference
// lets setLoginAction assign through it.
std::function<void()>& loginAction() {
    static std::function<void()> action;
    return action;
}

}  // namespace

MultiplayerDialog& MultiplayerDialog::instance() { return fw::implicitInstance<MultiplayerDialog>(); }
MultiplayerDialog* MultiplayerDialog::openWindow() { return fw::openInstance<MultiplayerDialog>(); }

// The functions look up the dialog on each call and hold no pointer to one, so they stay usable
// after a dialog was closed and another one opened.
void MultiplayerDialog::registerLinks() {
    statusLog().setView([]() -> fw::EditField& { return *instance().statusArea; });
    windowLinks().showMultiplayerDialog = [] { instance().Show(); };
    windowLinks().closeMultiplayerDialog = [] { instance().Close(); };
}

void MultiplayerDialog::setLoginAction(std::function<void()> action) { loginAction() = std::move(action); }

void MultiplayerDialog::Layout() {
    applySettings({.width = 363, .height = 449, .frame = 8, .title = QStringLiteral("Multiplayer"), .hasBackColor = true,
                   .backColor = fw::RGB(208, 158, 98)});
}

// A control for a tab needs `tabs` to exist already, which is why CreateControls makes the panel
// first. kOnWindow is -1 because the Tab values start at 0 and would otherwise clash with it. The
// control comes back with its own type, so callers can go on configuring it in the same statement.
template <class T>
T* MultiplayerDialog::place(T* control, const QString& name, int left, int top, int width, int height, int tab) {
    add(control, name);
    control->setBounds(left, top, width, height);
    if (tab != kOnWindow) control->placeOnTab(tabs, tab);
    return control;
}

fw::StaticText* MultiplayerDialog::label(const QString& name, int left, int top, int width, int height,
                                         const QString& text, int size, int tab) {
    return place(fw::newLabel(content(), text, size), name, left, top, width, height, tab);
}

// `action` may be nullptr: the button then gets no handler. A given action is called through a
// member pointer, so for a virtual handler the override of a derived class runs.
fw::PushButton* MultiplayerDialog::button(const QString& name, int left, int top, int width, int height,
                                          const QString& caption, int size, int tab,
                                          void (MultiplayerDialog::*action)()) {
    fw::PushButton* b = place(fw::newPushButton(content(), caption, size), name, left, top, width, height, tab);
    if (action) b->Action = bind([this, action] { (this->*action)(); });
    return b;
}

fw::EditField* MultiplayerDialog::field(const QString& name, int left, int top, int width, int height, int tab,
                                        bool masked) {
    auto* f = place(new fw::EditField(content(), false), name, left, top, width, height, tab);
    f->setBorder(true);
    f->setTextFont(12);
    f->setPassword(masked);
    return f;
}

void MultiplayerDialog::CreateControls() {
    tabs = add(new fw::TabPanel(content()), "tabs");
    tabs->setBounds(8, 215, 337, 180);
    tabs->setTextFont(12);
    // The captions must stay in the order of the enum Tab, whose values serve as tab indices: Join
    // is 0 for "Join", and Online is 4 for "KesmNET". Inserting a caption without a matching
    // enumerator would put controls on the wrong tab.
    tabs->setTabs({"Join", "Start", "Preferences", "Help", "KesmNET"});

    // The panel ends at 215 + 180 = 395, so this row of buttons at 410 lies below it and stays in
    // view whichever tab is chosen.
    createButton = button("createButton", 8, 410, 100, 20, "Create", 12, kOnWindow, &MultiplayerDialog::onCreate);
    joinButton = button("joinButton", 115, 410, 100, 20, "Join", 12, kOnWindow, &MultiplayerDialog::onJoin);
    addressField = field("addressField", 72, 306, 175, 22, Join);
    addressField->setText(kLoopback);
    addressLabel = label("addressLabel", 15, 307, 45, 21, "Adress:", 10, Join);

    statusArea = place(new fw::EditField(content(), true), "statusArea", 8, 31, 342, 178, kOnWindow);
    statusArea->setBorder(true);
    statusArea->setTextFont(12);

    yourIpButton = button("yourIpButton", 225, 410, 56, 20, "Your ip", 10, kOnWindow, &MultiplayerDialog::onYourIp);
    closeButton = button("closeButton", 287, 410, 56, 20, "Close", 10, kOnWindow, &MultiplayerDialog::onClose);
    statusHeading = label("statusHeading", 8, 9, 100, 20, "Status:", 12, kOnWindow);
    serverNameField = field("serverNameField", 71, 261, 119, 21, Start);
    serverNameField->setText(QStringLiteral("MyServer"));
    serverNameLabel = label("serverNameLabel", 17, 262, 42, 20, "Name:", 10, Start);

    networkPicture = place(new fw::Canvas(content()), "networkPicture", 264, 313, 67, 76, Join);
    networkPicture->setBackdrop(catalogue::picture(catalogue::Entry::NetworkPicture));

    passwordField = field("passwordField", 72, 333, 175, 21, Join, true);
    // The user cannot type here; the text comes from a chosen bookmark or the credential store,
    // and onAddBookmark passes it on to the editor.
    passwordField->setEnabled(false);
    mapLabel = label("mapLabel", 71, 319, 100, 20, "Map", 12, Start);
    browseButton = button("browseButton", 152, 360, 51, 21, "brows", 10, Start, nullptr);
    browseButton->setEnabled(false);

    portField = field("portField", 29, 269, 80, 22, Preferences);
    // Only a first text: onOpen replaces it with the port held by App.
    portField->setText(QStringLiteral("2763"));
    portLabel = label("portLabel", 29, 247, 100, 20, "Port:", 12, Preferences);

    helpText = label("helpText", 16, 247, 320, 142, helpLines(), 12, Help);
    helpText->setMultiLine(true);

    standardMapButton = place(new fw::RadioButton(content()), "standardMapButton", 71, 339, 80, 20, Start);
    standardMapButton->setCaption(QStringLiteral("Standard"));
    standardMapButton->setValue(true);
    customMapButton = place(new fw::RadioButton(content()), "customMapButton", 72, 360, 80, 20, Start);
    customMapButton->setCaption(QStringLiteral("Custom"));
    customMapButton->setEnabled(false);

    addBookmarkButton =
        button("addBookmarkButton", 221, 271, 56, 20, "Add", 10, Join, &MultiplayerDialog::onAddBookmark);
    bookmarkMenu = place(new fw::PopupMenu(content()), "bookmarkMenu", 20, 271, 134, 20, Join);
    bookmarkMenu->setTextFont(12);
    bookmarkMenu->Change = bind([this] { onBookmarkChosen(); });
    passwordLabel = label("passwordLabel", 15, 333, 56, 21, "Password:", 10, Join);

    bookmarkGroup = place(new fw::GroupBox(content()), "bookmarkGroup", 15, 253, 266, 45, Join);
    bookmarkGroup->setCaption(QStringLiteral("Bookmarks"));
    bookmarkGroup->setTextFont(10);
    removeBookmarkButton =
        button("removeBookmarkButton", 159, 271, 56, 20, "Remove", 10, Join, &MultiplayerDialog::onRemoveBookmark);
    // Stays disabled until onBookmarkChosen finds an entry that may be deleted.
    removeBookmarkButton->setEnabled(false);

    serverPasswordLabel = label("serverPasswordLabel", 18, 287, 49, 20, "Password:", 10, Start);
    serverPasswordLabel->setVisible(false);
    serverPasswordField = field("serverPasswordField", 71, 286, 119, 21, Start, true);
    serverPasswordField->setEnabled(false);
    serverPasswordField->setVisible(false);

    savePortButton =
        button("savePortButton", 263, 370, 69, 20, "Save", 10, Preferences, &MultiplayerDialog::onSavePort);
    defaultPortButton =
        button("defaultPortButton", 182, 370, 69, 20, "Default", 10, Preferences, &MultiplayerDialog::onDefaultPort);

    nicknamePrompt = label("nicknamePrompt", 20, 247, 318, 25,
                           QStringLiteral("Enter your nickname to enter the KesmNET.") + fw::Chr(13), 10, Online);
    nicknameField = field("nicknameField", 36, 289, 281, 22, Online);
    lobbyPasswordField = field("lobbyPasswordField", 36, 327, 281, 22, Online, true);
    lobbyPasswordField->setVisible(false);
    loginButton = button("loginButton", 248, 363, 69, 20, "Login", 12, Online, &MultiplayerDialog::onLogin);
    getAccountButton = button("getAccountButton", 36, 363, 88, 20, "Get account", 12, Online, nullptr);
    getAccountButton->setEnabled(false);
    getAccountButton->setVisible(false);
    nicknameLabel = label("nicknameLabel", 37, 270, 100, 20, "Nick name:", 10, Online);
    lobbyPasswordLabel = label("lobbyPasswordLabel", 37, 309, 100, 20, "Password:", 10, Online);
    lobbyPasswordLabel->setVisible(false);
}

// Needs the controls, so it has to run after CreateControls.
void MultiplayerDialog::onOpen() {
    onBookmarksOpen();
    portField->setText(fw::Str(App::instance().port));
}

// ---- Direct play.

// Each button restarts its own side of the direct link only, so that both
// may be under way; the role is that of the button pressed last. The
// outcome arrives as the link's events, which the board window follows.
void MultiplayerDialog::onCreate() {
    BoardWindow::instance().link().host();
    // The line goes through the status log, which finds the status area by way of the view set in
    // registerLinks.
    statusLog().add(QStringLiteral("Waiting for player..."));
}

void MultiplayerDialog::onJoin() {
    // The text goes to the link exactly as it stands in the field, whether typed or filled in from
    // a bookmark.
    BoardWindow::instance().link().join(addressField->Text());
    statusLog().add(QStringLiteral("Looking for a server."));
}

void MultiplayerDialog::onYourIp() {
    // Appends directly to the area, past the status log. The closing Chr(13) makes the next text
    // start on its own line.
    statusArea->setText(statusArea->Text() + QStringLiteral("Your ip: ") + fw::GetNetworkInterface().IPAddress +
                        fw::Chr(13));
}

void MultiplayerDialog::onClose() { Close(); }

void MultiplayerDialog::onLogin() {
    if (loginAction()) loginAction()();
}

// ---- The port preference: stored and shown only; direct play keeps 2763.

void MultiplayerDialog::onSavePort() {
    App& app = App::instance();
    // savePreferences takes no argument, so the new number has to be in `app` before the call.
    app.port = fw::toInteger(fw::Val(portField->Text()));
    app.savePreferences();
}

void MultiplayerDialog::onDefaultPort() {
    // The field must be written first, because onSavePort takes the port from its text. The
    // default therefore ends up in the field, in App::port and in the saved preferences alike.
    portField->setText(fw::Str(App::instance().directPort));
    onSavePort();
}

// ---- Bookmarks.

void MultiplayerDialog::onBookmarksOpen() {
    // Written before the list is read, so that the default entry is among the names of this first
    // fill.
    bookmarks_.writeDefaultEntry();
    fillBookmarks();
}

void MultiplayerDialog::fillBookmarks() {
    // Old rows go first; without this a refill after a removal would list the remaining names
    // twice.
    bookmarkMenu->DeleteAllRows();
    for (const QString& name : bookmarks_.names()) bookmarkMenu->AddRow(name);
    bookmarkMenu->setListIndex(-1);
}

// A bookmark's password has two ways into the field: with the loaded file, or from the credential
// store through onStoredPassword.
void MultiplayerDialog::onBookmarkChosen() {
    const QString name = bookmarkMenu->Text();
    const std::optional<BookmarkFile> bookmark =
        bookmarks_.load(name, this, storeReply([this](const CredentialStore::Reply& r) { onStoredPassword(r); }));
    // When nothing could be loaded, the address and password fields keep what they held.
    if (!bookmark) {
        fw::MsgBox(QStringLiteral("error cant find file"));
        return;
    }
    // Remove is offered only for what it can delete: never the default entry,
    // nor an entry that is no file (a folder, a FIFO), which it would keep.
    removeBookmarkButton->setEnabled(name != Bookmarks::defaultName() && bookmarks_.removable(name));
    addressField->setText(bookmark->address);
    passwordField->setText(bookmark->password);
}

void MultiplayerDialog::onStoredPassword(const CredentialStore::Reply& reply) {
    // With any status other than Ok the field is left alone, so a password that came with the
    // bookmark file is not wiped by a failed lookup.
    if (reply.status == CredentialStore::Status::Ok) passwordField->setText(reply.password);
    noteCredentialStore(reply);
}

// A file that could not be deleted (in a read-only folder, say) stays listed
// after the fill, and the fields reset all the same.
void MultiplayerDialog::onRemoveBookmark() {
    const Bookmarks::Removal removal = bookmarks_.remove(
        bookmarkMenu->Text(), this, storeReply([this](const CredentialStore::Reply& r) { noteCredentialStore(r); }));
    // Nothing was there to remove, so the list and the fields stay as they are.
    if (removal == Bookmarks::Removal::Missing) return;
    fillBookmarks();
    addressField->setText(kLoopback);
    passwordField->setText(QString());
    // The refill leaves no row chosen, so there is nothing for the button to act on until the next
    // choice.
    removeBookmarkButton->setEnabled(false);
}

// Hands the current address and password to the bookmark editor, which takes over from here. Both
// fields are read before Close, while this dialog's controls are certainly still there.
void MultiplayerDialog::onAddBookmark() {
    BookmarkEditor& editor = BookmarkEditor::instance();
    editor.Show();
    editor.addressField->setText(addressField->Text());
    editor.passwordField->setText(passwordField->Text());
    Close();
}

void MultiplayerDialog::noteCredentialStore(const CredentialStore::Reply& reply) {
    // The flag belongs to the dialog object: further replies add no second line here, while a
    // newly made dialog may say it once more.
    if (reply.status != CredentialStore::Status::Unavailable || toldStoreUnavailable_) return;
    toldStoreUnavailable_ = true;
    statusArea->setText(statusArea->Text() + QStringLiteral("No password store found: bookmarks work without passwords.") +
                        fw::Chr(13));
}

// Wraps `handle` for the credential store. For each reply a new function is made with bind and run
// at once; it holds copies of both `handle` and `reply`, so it does not depend on the lifetime of
// the reference the store passes in.
CredentialStore::Done MultiplayerDialog::storeReply(std::function<void(const CredentialStore::Reply&)> handle) {
    return [this, handle = std::move(handle)](const CredentialStore::Reply& reply) {
        bind([handle, reply] { handle(reply); })();
    };
}

}  // namespace pelgrove
