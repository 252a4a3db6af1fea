// The multiplayer dialog: its window and every control in creation order
// (place, tab, text, text size, state), Create and Join on the board
// window's direct link over loopback, Your ip, Close, the port's Save and
// Default, Login's hook, the links the board window calls, and the dialog as
// the view of the status log.
#include "core/network.h"
#include "core/text.h"
#include "dialog_fixture.h"

#include <QHostAddress>
#include <QRadioButton>

using pelgrove::App;
using pelgrove::BoardWindow;
using pelgrove::DirectLink;
using pelgrove::MultiplayerDialog;
using pelgrove::statusLog;
using pelgrove::windowLinks;
using pelgrove::board::NetworkRole;

namespace {

// Marks a row whose control lies on the window itself and not on a tab page. The visibility loop
// tests for it apart from the tab numbers 0 to 4, so it must not equal one of them.
constexpr int kWindow = -1;

class MultiplayerDialogTest : public DialogFixture {
protected:
    // The board's link on a free port, so that tests never need 2763.
    BoardWindow& boardOnFreePorts() {
        // The board window is one shared instance. Port 0 lets the system pick a free port when
        // the link starts to listen, so this must run before Create is pressed; the number picked
        // is then read from listeningPort(), as port() goes on saying 0.
        BoardWindow& board = BoardWindow::instance();
        board.link().setPort(0);
        return board;
    }
    // Runs the event loop while it waits, which the sockets need to get any further, and gives
    // false when 5 seconds pass without the condition.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
};

TEST_F(MultiplayerDialogTest, TheWindowAndItsThirtySixControls) {
    // Must be set before the dialog opens, because the port field takes its text from here; the
    // portField row below expects "3100".
    App::instance().port = 3100;
    MultiplayerDialog& w = openDialog();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Title(), "Multiplayer");
    EXPECT_EQ(w.content()->size(), QSize(363, 449));
    EXPECT_TRUE(w.HasBackColor());
    EXPECT_EQ(w.BackColor(), QColor(208, 158, 98));
    EXPECT_EQ(w.Frame(), 8);
    // A window of fixed size has the same minimum and maximum, so a difference between them is
    // what shows that it can be resized.
    EXPECT_NE(w.minimumSize(), w.maximumSize()) << "the dialog may be resized";
    for (auto hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_TRUE(w.windowFlags() & hint);

    const QString help = "Start a online game:\r* give your server a name\r* just press create-button.\r"
                         "* give a friend your IP.\r\rJoin a online game:\r*Enter the server-ip in the ip-field.\r"
                         "*Then press Join.\r\r";
    using D = MultiplayerDialog;
    // What one control must look like. `enabled` and `shown` are the control's own settings,
    // whatever tab is in front; `size` is the text size, 0 for the picture, which has no text.
    struct Row {
        fw::RectControl* control;
        const char* name;
        QRect bounds;
        int tab;
        QString text;
        int size;
        bool enabled;
        bool shown;
    };
    // The order matters: row i is compared with the i-th control the dialog created. A new control
    // gets its row at the place where it is created, not simply at the end.
    const Row rows[] = {
        {w.tabs, "tabs", {8, 215, 337, 180}, kWindow, "", 12, true, true},
        {w.createButton, "createButton", {8, 410, 100, 20}, kWindow, "Create", 12, true, true},
        {w.joinButton, "joinButton", {115, 410, 100, 20}, kWindow, "Join", 12, true, true},
        {w.addressField, "addressField", {72, 306, 175, 22}, D::Join, "127.0.0.1", 12, true, true},
        {w.addressLabel, "addressLabel", {15, 307, 45, 21}, D::Join, "Adress:", 10, true, true},
        {w.statusArea, "statusArea", {8, 31, 342, 178}, kWindow, "", 12, true, true},
        {w.yourIpButton, "yourIpButton", {225, 410, 56, 20}, kWindow, "Your ip", 10, true, true},
        {w.closeButton, "closeButton", {287, 410, 56, 20}, kWindow, "Close", 10, true, true},
        {w.statusHeading, "statusHeading", {8, 9, 100, 20}, kWindow, "Status:", 12, true, true},
        {w.serverNameField, "serverNameField", {71, 261, 119, 21}, D::Start, "MyServer", 12, true, true},
        {w.serverNameLabel, "serverNameLabel", {17, 262, 42, 20}, D::Start, "Name:", 10, true, true},
        {w.networkPicture, "networkPicture", {264, 313, 67, 76}, D::Join, "", 0, true, true},
        {w.passwordField, "passwordField", {72, 333, 175, 21}, D::Join, "", 12, false, true},
        {w.mapLabel, "mapLabel", {71, 319, 100, 20}, D::Start, "Map", 12, true, true},
        {w.browseButton, "browseButton", {152, 360, 51, 21}, D::Start, "brows", 10, false, true},
        {w.portField, "portField", {29, 269, 80, 22}, D::Preferences, "3100", 12, true, true},
        {w.portLabel, "portLabel", {29, 247, 100, 20}, D::Preferences, "Port:", 12, true, true},
        {w.helpText, "helpText", {16, 247, 320, 142}, D::Help, help, 12, true, true},
        {w.standardMapButton, "standardMapButton", {71, 339, 80, 20}, D::Start, "Standard", 12, true, true},
        {w.customMapButton, "customMapButton", {72, 360, 80, 20}, D::Start, "Custom", 12, false, true},
        {w.addBookmarkButton, "addBookmarkButton", {221, 271, 56, 20}, D::Join, "Add", 10, true, true},
        {w.bookmarkMenu, "bookmarkMenu", {20, 271, 134, 20}, D::Join, "", 12, true, true},
        {w.passwordLabel, "passwordLabel", {15, 333, 56, 21}, D::Join, "Password:", 10, true, true},
        {w.bookmarkGroup, "bookmarkGroup", {15, 253, 266, 45}, D::Join, "Bookmarks", 10, true, true},
        {w.removeBookmarkButton, "removeBookmarkButton", {159, 271, 56, 20}, D::Join, "Remove", 10, false, true},
        {w.serverPasswordLabel, "serverPasswordLabel", {18, 287, 49, 20}, D::Start, "Password:", 10, true, false},
        {w.serverPasswordField, "serverPasswordField", {71, 286, 119, 21}, D::Start, "", 12, false, false},
        {w.savePortButton, "savePortButton", {263, 370, 69, 20}, D::Preferences, "Save", 10, true, true},
        {w.defaultPortButton, "defaultPortButton", {182, 370, 69, 20}, D::Preferences, "Default", 10, true, true},
        {w.nicknamePrompt, "nicknamePrompt", {20, 247, 318, 25}, D::Online,
         "Enter your nickname to enter the KesmNET.\r", 10, true, true},
        {w.nicknameField, "nicknameField", {36, 289, 281, 22}, D::Online, "", 12, true, true},
        {w.lobbyPasswordField, "lobbyPasswordField", {36, 327, 281, 22}, D::Online, "", 12, true, false},
        {w.loginButton, "loginButton", {248, 363, 69, 20}, D::Online, "Login", 12, true, true},
        {w.getAccountButton, "getAccountButton", {36, 363, 88, 20}, D::Online, "Get account", 12, false, false},
        {w.nicknameLabel, "nicknameLabel", {37, 270, 100, 20}, D::Online, "Nick name:", 10, true, true},
        {w.lobbyPasswordLabel, "lobbyPasswordLabel", {37, 309, 100, 20}, D::Online, "Password:", 10, true, false},
    };
    // Stops the test on a different count, so that the loop below cannot index past the end of
    // controls().
    ASSERT_EQ(w.controls().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.control, nullptr);
        EXPECT_EQ(w.controls()[i], r.control) << "creation order";
        EXPECT_EQ(r.control->Name(), r.name);
        EXPECT_EQ(r.control->geometry(), r.bounds);
        EXPECT_EQ(textOf(r.control), r.text);
        EXPECT_EQ(sizeOf(r.control), r.size);
        EXPECT_EQ(r.control->Enabled(), r.enabled);
        // Visible() is the setting and does not depend on the tab in front. With "Join" showing,
        // serverNameField lies on a hidden page and still has to answer true here; isVisible(),
        // used further down, is what is really on the screen.
        EXPECT_EQ(r.control->Visible(), r.shown);
        // These three fields must hide what is typed. The comparison runs for each row, so a plain
        // field that became masked by mistake fails as well.
        const bool password = r.control == w.passwordField || r.control == w.serverPasswordField ||
                              r.control == w.lobbyPasswordField;
        EXPECT_EQ(masked(r.control), password);
    }
    EXPECT_TRUE(w.statusArea->MultiLine());
    EXPECT_TRUE(w.helpText->MultiLine());
    EXPECT_FALSE(w.addressField->MultiLine());
    EXPECT_EQ(w.networkPicture->Backdrop(), pelgrove::catalogue::picture(pelgrove::catalogue::Entry::NetworkPicture));
    EXPECT_TRUE(w.standardMapButton->Value());
    EXPECT_FALSE(w.customMapButton->Value());

    // The tabs, "Join" first; each shows its own controls and those of the window.
    auto* bar = w.tabs->findChild<QTabBar*>();
    ASSERT_EQ(w.tabs->tabCount(), 5);
    const QStringList captions = {"Join", "Start", "Preferences", "Help", "KesmNET"};
    for (int tab = 0; tab < 5; ++tab) EXPECT_EQ(bar->tabText(tab), captions[tab]);
    EXPECT_EQ(w.tabs->Value(), D::Join);
    // "Join" comes last although the dialog opens on it, so that its page is also checked after it
    // has been hidden and brought back.
    for (int tab : {D::Start, D::Preferences, D::Help, D::Online, D::Join}) {
        showTab(w.tabs, tab);
        ASSERT_EQ(w.tabs->Value(), tab);
        // Every row is checked on every tab. createButton is a window control and shows on all
        // five; nicknameField shows on Online alone; lobbyPasswordField has `shown` false and
        // stays hidden even on its own tab.
        for (const Row& r : rows)
            EXPECT_EQ(r.control->isVisible(), r.shown && (r.tab == kWindow || r.tab == tab)) << r.name << " on " << tab;
    }
}

TEST_F(MultiplayerDialogTest, EnlargedItShowsItsColourOverTheNewArea) {
    MultiplayerDialog& w = openDialog();
    w.resize(600, 650);
    // Lets the events of the resize run before sizes and pixels are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.content()->size(), QSize(363, 449)) << "the controls' area keeps its size";
    // In this format pixel() gives fully opaque values, which can be compared directly with
    // QColor::rgb().
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The points below are in window coordinates. On a scaled screen the picture would have more
    // pixels than 600 by 650 and the points would hit other places, so the test stops there.
    ASSERT_EQ(shown.size(), QSize(600, 650));
    // The first point is the last pixel of the 363 by 449 control area; the others lie to its
    // right, below it and in the far corner of the window, where only the enlarged part can show.
    for (const QPoint at : {QPoint(362, 448), QPoint(500, 50), QPoint(50, 600), QPoint(599, 649)})
        EXPECT_EQ(shown.pixel(at), QColor(208, 158, 98).rgb()) << at.x() << "," << at.y();
}

TEST_F(MultiplayerDialogTest, TheDisabledCustomButtonLeavesStandardChosen) {
    MultiplayerDialog& w = openDialog();
    showTab(w.tabs, MultiplayerDialog::Start);
    // The click goes to the Qt button inside the control, on its own tab, so that the disabled
    // state is the reason why nothing changes and not a hidden page.
    QTest::mouseClick(w.customMapButton->findChild<QRadioButton*>(), Qt::LeftButton);
    EXPECT_TRUE(w.standardMapButton->Value());
    EXPECT_FALSE(w.customMapButton->Value());
}

TEST_F(MultiplayerDialogTest, CreateListensAgainOnEveryPressAndMakesThisMachineTheHost) {
    BoardWindow& board = boardOnFreePorts();
    MultiplayerDialog& w = openDialog();
    click(w.createButton);
    EXPECT_EQ(board.link().state(), DirectLink::State::Listening);
    const int firstPort = board.link().listeningPort();
    // The system gave the link a real port, although the port set on the link is still 0.
    EXPECT_GT(firstPort, 0);
    EXPECT_EQ(board.link().role(), NetworkRole::Host);
    EXPECT_EQ(w.statusArea->Text(), "Waiting for player...\r");

    click(w.createButton);
    EXPECT_EQ(board.link().state(), DirectLink::State::Listening) << "closed and listening again";
    // The second press adds its line after the first; the text of the earlier press is not
    // replaced. Each line ends with a carriage return.
    EXPECT_EQ(w.statusArea->Text(), "Waiting for player...\rWaiting for player...\r");
    EXPECT_EQ(board.link().role(), NetworkRole::Host);
    // Create works on the host side alone, so the joining side has not moved.
    EXPECT_EQ(board.link().state(NetworkRole::Joiner), DirectLink::State::Idle);
    EXPECT_EQ(board.link().port(), 0) << "the dialog never sets the link's port";
}

TEST_F(MultiplayerDialogTest, JoinConnectsToTheTypedAddressWhileTheHostGoesOnListening) {
    BoardWindow& board = boardOnFreePorts();
    MultiplayerDialog& w = openDialog();
    click(w.createButton);
    ASSERT_EQ(board.link().state(), DirectLink::State::Listening);
    // Host and joiner use the same port setting. The host already listens on the port the system
    // picked, so giving that number to the link makes Join dial it without moving the host.
    board.link().setPort(board.link().listeningPort());

    retype(w.addressField, "127.0.0.1");
    click(w.joinButton);
    EXPECT_EQ(board.link().joinAddress(), "127.0.0.1");
    // role() without an argument tells the latest role, while state(role) asks about one side;
    // both sides can be active at the same time.
    EXPECT_EQ(board.link().role(), NetworkRole::Joiner) << "the button pressed last";
    EXPECT_EQ(board.link().state(NetworkRole::Host), DirectLink::State::Listening) << "Join leaves the host side alone";
    // Read straight after the click. The connection is completed later by the event loop, in the
    // wait below, and the state then goes on to Linked.
    EXPECT_EQ(board.link().state(NetworkRole::Joiner), DirectLink::State::Connecting);
    EXPECT_EQ(w.statusArea->Text(), "Waiting for player...\rLooking for a server.\r");
    EXPECT_TRUE(waitFor([&] {
        return board.link().state(NetworkRole::Host) == DirectLink::State::Linked &&
               board.link().state(NetworkRole::Joiner) == DirectLink::State::Linked;
    })) << "the two sides of this machine meet over loopback";
}

TEST_F(MultiplayerDialogTest, JoinTakesTheAddressAsTyped) {
    // Takes the board as it is, without boardOnFreePorts(), because the test checks that Join
    // leaves the board's usual port in place.
    BoardWindow& board = BoardWindow::instance();
    MultiplayerDialog& w = openDialog();
    // Empty text, text with spaces around it and an IPv6 address: the dialog hands each to the
    // link without trimming or checking it. The test does not wait for any of these connections to
    // come about.
    for (const QString& typed : {QString(), QStringLiteral(" host.example "), QStringLiteral("::1")}) {
        SCOPED_TRACE(typed.toStdString());
        retype(w.addressField, typed);
        click(w.joinButton);
        EXPECT_EQ(board.link().joinAddress(), typed);
        EXPECT_EQ(board.link().port(), 2763) << "the board's port";
        EXPECT_EQ(board.link().role(), NetworkRole::Joiner);
        EXPECT_TRUE(w.statusArea->Text().endsWith("Looking for a server.\r"));
    }
    // One line for each of the three presses, so an empty address is tried and reported like the
    // others.
    EXPECT_EQ(w.statusArea->Text().count("Looking for a server.\r"), 3);
}

TEST_F(MultiplayerDialogTest, YourIpAppendsThisMachinesAddress) {
    MultiplayerDialog& w = openDialog();
    const QString address = fw::GetNetworkInterface().IPAddress;
    // Parsing the text proves that it is a real IPv4 address, not an empty string or a name; an
    // address a machine gives itself when it finds no network would be link-local and is refused
    // too.
    const QHostAddress parsed(address);
    EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol) << address.toStdString();
    EXPECT_FALSE(parsed.isLinkLocal());
    click(w.yourIpButton);
    // Pressed twice to show that the line is appended each time and does not replace the one
    // before.
    click(w.yourIpButton);
    EXPECT_EQ(w.statusArea->Text(), "Your ip: " + address + "\rYour ip: " + address + "\r");
}

TEST_F(MultiplayerDialogTest, CloseEndsTheDialogAndNothingElse) {
    BoardWindow& board = boardOnFreePorts();
    MultiplayerDialog& w = openDialog();
    click(w.createButton);
    click(w.closeButton);
    settle();
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);
    // The link belongs to the board window, so a game that waits for a player goes on waiting
    // after the dialog is gone.
    EXPECT_EQ(board.link().state(), DirectLink::State::Listening);
    EXPECT_EQ(board.link().role(), NetworkRole::Host);

    // A fresh dialog starts from the layout, with the stored port.
    App::instance().port = 4444;
    MultiplayerDialog& fresh = openDialog();
    EXPECT_EQ(fresh.statusArea->Text(), "");
    EXPECT_EQ(fresh.addressField->Text(), "127.0.0.1");
    EXPECT_EQ(fresh.portField->Text(), "4444");
    EXPECT_EQ(fresh.tabs->Value(), MultiplayerDialog::Join);
}

TEST_F(MultiplayerDialogTest, SaveAndDefaultStoreThePort) {
    struct Case {
        const char* typed;
        int stored;
    };
    // The number is read from the start of the text: spaces are skipped and reading stops at the
    // first other character, so "  12.7x" gives 12. Text without a number gives 0, and 99999999999
    // stops at the largest int, 2147483647. 70000 and -5 are stored as typed.
    const Case cases[] = {
        {"4000", 4000}, {"abc", 0}, {"", 0}, {"70000", 70000}, {"  12.7x", 12}, {"-5", -5}, {"99999999999", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MultiplayerDialog& w = openDialog();
        showTab(w.tabs, MultiplayerDialog::Preferences);
        retype(w.portField, c.typed);
        click(w.savePortButton);
        EXPECT_EQ(App::instance().port, c.stored);
        EXPECT_EQ(w.portField->Text(), c.typed) << "the field keeps what was typed";
        // A second App reads the file for itself, so this check cannot pass on the value that Save
        // left in memory.
        App reader;
        reader.directPort = 2763;
        reader.loadPreferences();
        EXPECT_EQ(reader.port, c.stored) << "stored in the preference file";
        w.Close();
        // The new dialog fills its field from the stored number and not from the old text: after
        // "abc" it shows "0".
        EXPECT_EQ(openDialog().portField->Text(), fw::Str(c.stored)) << "a later dialog shows the stored number";
        openDialog().Close();
    }

    MultiplayerDialog& w = openDialog();
    showTab(w.tabs, MultiplayerDialog::Preferences);
    retype(w.portField, "1234");
    // One press changes the field, the value in memory and the file; Save is not needed after it.
    click(w.defaultPortButton);
    EXPECT_EQ(w.portField->Text(), "2763");
    EXPECT_EQ(App::instance().port, 2763);
    App reader;
    reader.loadPreferences();
    EXPECT_EQ(reader.port, 2763);
    // Neither the saves of the cases nor this one had anything to report.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MultiplayerDialogTest, AFailedPortSaveSaysSoAndKeepsTheValue) {
    MultiplayerDialog& w = openDialog();
    // A folder where the preference file should be: it cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("prefs.json"));
    showTab(w.tabs, MultiplayerDialog::Preferences);
    retype(w.portField, "5000");
    click(w.savePortButton);
    EXPECT_EQ(messages, QStringList{"Failed to save data to preference file."});
    // The value is taken over although the file could not be written, so the running program uses
    // 5000.
    EXPECT_EQ(App::instance().port, 5000);
}

TEST_F(MultiplayerDialogTest, APortSaveKeepsAPreferenceFileThatCannotBeRead) {
    const QString path = dir.filePath("prefs.json");
    {
        // The block closes the file before the dialog saves, so that the text is complete on disk
        // by then.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The comma before the closing brace makes this invalid JSON, although a person could
        // still read the settings in it.
        f.write(R"({"LobbyHost": "lobby.example.org", "Port": 3000,})");
    }
    MultiplayerDialog& w = openDialog();
    showTab(w.tabs, MultiplayerDialog::Preferences);
    retype(w.portField, "5000");
    click(w.savePortButton);
    EXPECT_EQ(messages, QStringList{"The preference file could not be read; it is kept as " +
                                    QDir::toNativeSeparators(path + ".unreadable")});
    QFile kept(path + ".unreadable");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old text must survive byte for byte, so that the user can get the lobby host back from
    // it.
    EXPECT_EQ(kept.readAll(), R"({"LobbyHost": "lobby.example.org", "Port": 3000,})");
    // Default saves once more. The unreadable file has been set aside by now, so no second message
    // comes.
    click(w.defaultPortButton);
    EXPECT_EQ(messages.size(), 1) << "said once";
}

TEST_F(MultiplayerDialogTest, LoginCallsTheLobbysActionOnlyOnceItIsSet) {
    MultiplayerDialog& w = openDialog();
    showTab(w.tabs, MultiplayerDialog::Online);
    click(w.loginButton);
    EXPECT_EQ(MultiplayerDialog::openWindow(), &w) << "nothing happens while no lobby is linked";
    int logins = 0;
    MultiplayerDialog::setLoginAction([&] { ++logins; });
    click(w.loginButton);
    // Exactly one: the click made before the action was set is not kept and carried out later.
    EXPECT_EQ(logins, 1);
}

TEST_F(MultiplayerDialogTest, TheBoardWindowsLinksShowAndCloseTheOneDialog) {
    windowLinks().showMultiplayerDialog();
    MultiplayerDialog* shown = MultiplayerDialog::openWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // A second call while the dialog is open must find the same window, hence the comparison of
    // pointers.
    windowLinks().showMultiplayerDialog();
    EXPECT_EQ(MultiplayerDialog::openWindow(), shown) << "one dialog, brought to the front";

    statusLog().add("Jag e servern.");
    windowLinks().closeMultiplayerDialog();
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);

    // With no dialog open, closing makes one through the accessor and closes it.
    windowLinks().closeMultiplayerDialog();
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);
    settle();
}

// ---- The dialog as the view of the status log.

TEST_F(MultiplayerDialogTest, StatusLinesAppendWithCarriageReturns) {
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr) << "no line, no dialog";
    // The empty line still adds its carriage return, so four lines give four of them:
    // "a\rb\rc\r\r".
    for (const char* line : {"a", "b", "c", ""}) statusLog().add(line);
    EXPECT_EQ(MultiplayerDialog::instance().statusArea->Text(), "a\rb\rc\r\r");
}

TEST_F(MultiplayerDialogTest, AStatusLineAfterTheDialogClosedGoesToANewDialog) {
    App::instance().port = 3100;
    // No dialog is open here; the line itself brings one up, visible and with the text in it.
    statusLog().add("old line");
    MultiplayerDialog* first = MultiplayerDialog::openWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->Close();
    statusLog().add("Error: 103");
    MultiplayerDialog* second = MultiplayerDialog::openWindow();
    ASSERT_NE(second, nullptr);
    // The new dialog holds nothing but the new line. Closing the first one dropped "old line", and
    // the log does not repeat it.
    EXPECT_EQ(second->statusArea->Text(), "Error: 103\r");
    EXPECT_EQ(second->portField->Text(), "3100");
    EXPECT_TRUE(second->isVisible());
}

TEST_F(MultiplayerDialogTest, WithoutAViewAStatusLineGoesNowhere) {
    statusLog().setView(nullptr);
    // The view is what opens the dialog. Without one the line is dropped and no window appears.
    statusLog().add("lost");
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);
}

}  // namespace
