// The lobby window: its layout, the connection, the chat line and the
// transcript, the triangle, and its closing.
#include "lobbywindow.h"

#include "board/windowlinks.h"
#include "core/text.h"
#include "gui/dialogs.h"
#include "lobby/multiplayerdialog.h"
#include "protocol/commands.h"
#include "shell/app.h"
#include "shell/catalogue.h"

namespace pelgrove {

LobbyWindow& LobbyWindow::instance() { return fw::implicitInstance<LobbyWindow>(); }
// Null while no lobby window is open, so callers test the result before they use it.
LobbyWindow* LobbyWindow::openWindow() { return fw::openInstance<LobbyWindow>(); }

bool LobbyWindow::isVisibleNow() {
    const LobbyWindow* w = openWindow();
    return w && w->Visible();
}

// Hands the login dialog and the window links their ways into the lobby. The functions look the
// window up when they are called, not now, so registering them needs no open lobby.
void LobbyWindow::registerLinks() {
    MultiplayerDialog::setLoginAction([] {
        MultiplayerDialog& dialog = MultiplayerDialog::instance();
        // A refused nickname leaves the dialog open for another try; the lobby is shown once login
        // has accepted one.
        if (!login(dialog.nicknameField->Text())) return;
        dialog.Close();
        instance().Show();
    });
    windowLinks().lobbyVisible = [] { return isVisibleNow(); };
    // Does what onLogOut does except for stopHosting: the game leaves the public list and the
    // window closes after the timer, while the direct link is left as it is.
    windowLinks().handOffLobby = [] {
        LobbyWindow* w = openWindow();
        if (!w) return;
        w->withdrawGame();
        w->closeTimer->setMode(fw::Timer::ModeSingle);
    };
}

// True means that an attempt to connect has begun, not that the server has answered; later trouble
// appears as status lines in the transcript. The nickname is stored before connecting because
// onCommand sends it in reply to the server's welcome.
bool LobbyWindow::login(const QString& nickname) {
    if (nickname.isEmpty()) {
        fw::MsgBox(QStringLiteral("Please enter your username"));
        return false;
    }
    LobbyWindow& w = instance();
    w.setNickname(nickname);
    w.connectToServer();
    return true;
}

// ---- Layout

void LobbyWindow::Layout() {
    // The controls are laid out for this full size and never move. onOpen then shrinks the window,
    // and Host and the triangle reveal the rest by changing the width or the height alone.
    applySettings({.width = kWideWidth,
                   .height = kTallHeight,
                   .frame = 3,  // floating: in front of the board window
                   .placement = 2,
                   .title = QStringLiteral("KesmNET"),
                   .hasBackColor = true,  // in the default colour, white
                   .closeButton = false,
                   .resizeable = false,
                   .maximizeButton = false,
                   .minimizeButton = false});
}

fw::StaticText* LobbyWindow::label(const QString& name, const QString& text, int left, int top, int width,
                                   int size, bool bold) {
    auto* t = add(fw::newLabel(content(), text, size, bold), name);
    t->setBounds(left, top, width, 20);
    t->setShrinkToFit(true);  // whole in its width, whatever the font ("KesmNET" in 100 pixels)
    return t;
}

// Creates a push button, files it under `name` and ties its Action to a member function of this
// window. The handler pointer is captured by value, so it outlives this call.
fw::PushButton* LobbyWindow::button(const QString& name, const QString& caption, int left, int top, int width,
                                    void (LobbyWindow::*handler)()) {
    auto* b = add(fw::newPushButton(content(), caption, 12), name);
    b->setBounds(left, top, width, 20);
    b->Action = bind([this, handler] { (this->*handler)(); });
    return b;
}

fw::BevelButton* LobbyWindow::iconButton(const QString& name, int left, fw::PicturePtr icon) {
    auto* b = add(new fw::BevelButton(content()), name);
    b->setIcon(std::move(icon));
    b->setBounds(left, 2, 25, 22);
    // Off until a user is selected; onUserSelection switches the three icon buttons on and off
    // together.
    b->setEnabled(false);
    return b;
}

// A field that is never shown to the user: it mirrors a value which the window keeps in a member,
// and the setters write both.
fw::EditField* LobbyWindow::hiddenField(const QString& name, int left, int width) {
    auto* f = add(new fw::EditField(content(), false), name);
    f->setBounds(left, 89, width, 22);
    f->setVisible(false);
    return f;
}

void LobbyWindow::CreateControls() {
    using catalogue::Entry;
    startGameGroup = add(new fw::GroupBox(content()), "startGameGroup");
    startGameGroup->setCaption(QStringLiteral("Start Game"));
    startGameGroup->setTextFont(12);
    startGameGroup->setBounds(476, 10, 416, 378);

    serverAddressField = hiddenField("serverAddressField", 584, 23);
    serverPortField = hiddenField("serverPortField", 737, 22);
    nicknameField = hiddenField("nicknameField", 645, 25);
    // The setters write into the hidden fields, so those three must exist by now. The nickname set
    // next is a default that login replaces.
    setServer(App::instance().lobbyHost, kDefaultServerPort);
    setNickname(QStringLiteral("Pelgrove player"));

    transcript = add(new fw::StyledTextField(content()), "transcript");
    transcript->setBounds(20, 25, 323, 138);
    transcript->setTextFont(10);
    transcript->setMaximumLines(kMaxTranscriptLines);

    userList = add(new fw::ListBox(content()), "userList");
    userList->setBounds(353, 25, 100, 140);
    userList->setTextFont(10, true);
    userList->setIndexedColumn(1);  // "userleft" and private messages find a user by id
    userList->Change = bind([this] { onUserSelection(); });
    userList->DoubleClick = bind([this] { onUserDoubleClick(); });

    chatField = add(new fw::EditField(content(), false), "chatField");
    chatField->setBounds(20, 175, 323, 22);
    chatField->setTextFont(10);
    // The closed window is tested first, so that onChatKey does not touch the controls of a window
    // that is gone from use.
    chatField->KeyDown = [this](const QString& key) { return !isClosed() && onChatKey(key); };

    connectButton = button("connectButton", QStringLiteral("Connect"), 701, 460, 69, &LobbyWindow::onConnectButton);
    connectButton->setVisible(false);

    socket = add(new FrameSocket(this), "socket");
    socket->Error = bind([this] { onSocketError(); });
    // Frames can still come in after the window has closed, since the socket belongs to the window
    // object; they are dropped here.
    socket->commandReceived = [this](const QString& command, const QString& data) {
        if (!isClosed()) onCommand(command, data);
    };

    titleLabel = label("titleLabel", QStringLiteral("KesmNET"), 20, 3, 100, 20, true);
    publicGamesLabel = label("publicGamesLabel", QStringLiteral("Public games:"), 20, 225, 100, 12);

    gamesTriangle = add(new fw::DisclosureTriangle(content()), "gamesTriangle");
    gamesTriangle->setBounds(13, 203, 12, 12);
    gamesTriangle->Action = bind([this] { onGamesTriangle(); });

    gameNameField = add(new fw::EditField(content(), false), "gameNameField");
    gameNameField->setBounds(584, 46, 199, 22);
    gameNameField->setText(QStringLiteral("My Game"));

    gameList = add(new fw::ListBox(content()), "gameList");
    gameList->setBounds(20, 246, 433, 142);
    gameList->setIndexedColumn(0);  // "deletegame" finds its row by the row's text
    gameList->DoubleClick = bind([this] { onGameDoubleClick(); });
    gameList->Change = bind([this] { onGameSelection(); });

    gameNameLabel = label("gameNameLabel", QStringLiteral("Game name:"), 492, 47, 75, 12);
    startButton = button("startButton", QStringLiteral("Start"), 802, 148, 69, &LobbyWindow::onStart);
    joinButton = button("joinButton", QStringLiteral("Join"), 378, 394, 69, &LobbyWindow::onJoin);
    joinButton->setEnabled(false);
    selectedUserId = label("selectedUserId", QString(), 631, 401, 100, 12);
    selectedUserId->setVisible(false);
    messageButton = iconButton("messageButton", 353, catalogue::picture(Entry::MessageIcon));
    messageButton->Action = bind([this] { onMessageButton(); });
    kickButton = iconButton("kickButton", 382, catalogue::picture(Entry::KickIcon));
    infoButton = iconButton("infoButton", 412, catalogue::picture(Entry::InfoIcon));
    hostButton = button("hostButton", QStringLiteral("Host"), 282, 394, 69, &LobbyWindow::onHost);
    cancelButton = button("cancelButton", QStringLiteral("Cancel"), 714, 148, 69, &LobbyWindow::onCancel);
    // Hidden; chooseGame writes the chosen row into it.
    selectedGame = label("selectedGame", QStringLiteral("Label:"), 524, 448, 225, 12);
    selectedGame->setVisible(false);
    closeServerButton =
        button("closeServerButton", QStringLiteral("Close server"), 492, 148, 117, &LobbyWindow::onCloseServer);
    // onStart enables it once a game is hosted, and withdrawGame disables it again.
    closeServerButton->setEnabled(false);
    spareLabel = label("spareLabel", QStringLiteral("Label:"), 465, 448, 100, 12);
    spareLabel->setVisible(false);

    // Idle until Log out or handOffLobby sets it to fire once; it is what lets the window close.
    closeTimer = add(new fw::Timer(this), "closeTimer");
    closeTimer->setPeriod(1000);
    closeTimer->setMode(fw::Timer::ModeOff);
    closeTimer->Action = bind([this] { onCloseTimer(); });

    logOutButton = add(new fw::BevelButton(content()), "logOutButton");
    logOutButton->setCaption(QStringLiteral("Log out"));
    logOutButton->setTextFont(10, true);
    logOutButton->setBounds(353, 176, 100, 20);
    logOutButton->Action = bind([this] { onLogOut(); });

    joinHostLabel = label("joinHostLabel", QStringLiteral("Join / Host games"), 30, 199, 90, 10);
    startGameSeparator = add(new fw::Separator(content()), "startGameSeparator");
    startGameSeparator->setBounds(492, 190, 379, 1);

    // Runs from connectToServer until the server's welcome, a socket error or Disconnect stops it.
    // If it fires first, the silence is reported.
    welcomeTimer = add(new fw::Timer(this), "welcomeTimer");
    welcomeTimer->setPeriod(kWelcomePatience);
    welcomeTimer->setMode(fw::Timer::ModeOff);
    welcomeTimer->Action = bind([this] { onWelcomeTimer(); });
}

// Starts in the small form, which matches a closed triangle and a Start Game group not yet asked
// for.
void LobbyWindow::onOpen() {
    setHeight(kShortHeight);
    setWidth(kNarrowWidth);
}

// ---- The state and the hidden controls that show it

void LobbyWindow::setServer(const QString& host, int port) {
    // connectToServer reads these members, not the fields, so a change takes effect at the next
    // connection.
    serverHost_ = host;
    serverPort_ = port;
    serverAddressField->setText(host);
    serverPortField->setText(fw::Str(port));
}

// The name goes out when a welcome arrives, so a change made during a session is not sent until
// the next one.
void LobbyWindow::setNickname(const QString& nickname) {
    nickname_ = nickname;
    nicknameField->setText(nickname);
}

// Keeps the flag and the caption in step. The flag tells what the button did last: a connection
// made through login does not set it.
void LobbyWindow::setConnectedByButton(bool connected) {
    connectedByButton_ = connected;
    connectButton->setCaption(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
}

// ---- The connection and the chat

void LobbyWindow::connectToServer() {
    silenceReported_ = false;  // a new attempt
    socket->setAddress(serverHost_);
    socket->setPort(serverPort_);
    socket->Connect();  // a port outside 1 to 65535 ends in the Error event
    welcomeTimer->setMode(fw::Timer::ModeSingle);
}

void LobbyWindow::onConnectButton() {
    if (!connectedByButton_) {
        connectToServer();
        setConnectedByButton(true);
    } else {
        socket->Close();
        welcomeTimer->setMode(fw::Timer::ModeOff);
        // The rows came from the connection that has just been closed; the next server list fills
        // the control anew.
        userList->DeleteAllRows();
        setConnectedByButton(false);
    }
}

// Brings the window back to its unconnected state and says why in the transcript. The users go,
// since they are known through the connection alone.
void LobbyWindow::onSocketError() {
    setConnectedByButton(false);
    userList->DeleteAllRows();
    welcomeTimer->setMode(fw::Timer::ModeOff);  // this line says it already
    const int code = socket->LastErrorCode();
    // An attempt whose silence has been reported already and that now times
    // out has given up: say so, not that it does not answer.
    addStatusLine(silenceReported_ && code == fw::SocketError::Timeout
                      ? QStringLiteral("Could not connect to the lobby server.")
                      : connectionTrouble(code));
    // Cleared after the line above has read it, so that a later error is worded on its own.
    silenceReported_ = false;
}

// The socket is left open: a late welcome is still accepted and clears the flag. If the attempt
// times out instead, onSocketError sees the flag and words its line differently, so the same
// sentence does not appear twice.
void LobbyWindow::onWelcomeTimer() {
    silenceReported_ = true;
    addStatusLine(QStringLiteral("No answer from the lobby server."));
}

// Turns a socket error code into the line for the transcript; a code without a text of its own
// gets the general one.
QString connectionTrouble(int errorCode) {
    namespace error = fw::SocketError;
    switch (errorCode) {
    case error::Lost: return QStringLiteral("The connection to the lobby server was lost.");
    case error::Protocol:
        return QStringLiteral("The lobby server sent something Pelgrove cannot read. The connection was closed.");
    case error::Refused: return QStringLiteral("The lobby server refused the connection.");
    case error::HostNotFound: return QStringLiteral("The lobby server could not be found.");
    case error::BadAddress: return QStringLiteral("The address or the port of the lobby server is not valid.");
    case error::Timeout: return QStringLiteral("No answer from the lobby server.");
    default: return QStringLiteral("Could not connect to the lobby server.");
    }
}

// True says that the key was handled here. Return is handled even when the field is empty, though
// nothing is sent then; other keys answer false.
bool LobbyWindow::onChatKey(const QString& key) {
    if (key != fw::Chr(13)) return false;  // Return and Enter
    const QString text = chatField->Text();
    if (text.isEmpty()) return true;
    // Cut by UTF-8 bytes, the unit in which the protocol counts. The text is not added to the
    // transcript here: chat appears there when it arrives as a command.
    socket->sendCommand(commandText(protocol::cmd::chat), cutToBytes(text, protocol::kMaxChatTextBytes));
    chatField->setText(QString());
    return true;
}

void LobbyWindow::addTextToChat(const QString& text, const QColor& colour) {
    // Moves the insertion point to the end first; otherwise the new text would replace whatever
    // the user has selected, and the colour would fall on that.
    transcript->setSelStart(transcript->textLength());
    transcript->setSelTextColor(colour);
    // Bold is switched off explicitly because a status line before this one may have left it on.
    transcript->setSelBold(false);
    transcript->setSelText(fw::Chr(13) + shownText(text));
}

// Appends one of the program's own messages. With keepBold the weight is not set, so the line
// takes the one in force at the end of the transcript. The text is not shortened, unlike chat,
// because the callers pass fixed sentences.
void LobbyWindow::addStatusLine(const QString& text, bool keepBold) {
    transcript->setSelStart(transcript->textLength());
    transcript->setSelTextColor(statusColor());
    if (!keepBold) transcript->setSelBold(true);
    transcript->setSelText(fw::Chr(13) + text);
}

void LobbyWindow::onGamesTriangle() { setHeight(gamesTriangle->Value() ? kTallHeight : kShortHeight); }

// ---- Closing

bool LobbyWindow::CancelClose(bool) { return !mayClose; }

void LobbyWindow::onCloseTimer() {
    // Must be set before Close, which CancelClose would otherwise refuse.
    mayClose = true;
    Close();
}

// ---- Texts

QString shownText(const QString& text) {
    // Bounds what one message can add to the window; the length counts UTF-16 units, not bytes.
    return text.size() <= LobbyWindow::kMaxShownText ? text : text.left(LobbyWindow::kMaxShownText);
}

// Gives the longest head of `text` that fits into `bytes` bytes of UTF-8 without splitting a
// character. For "héllo" and 2 bytes, 3 units are encoded as 4 bytes; offset 2 is the second byte
// of "é", so the end steps back to 1 and "h" is returned.
QString cutToBytes(QStringView text, std::size_t bytes) {
    // Every UTF-16 unit takes at least one byte of UTF-8: the head that fits
    // has at most `bytes` units, and one unit more shows whether it is cut.
    const qsizetype units =
        static_cast<std::size_t>(text.size()) <= bytes ? text.size() : static_cast<qsizetype>(bytes) + 1;
    // Encodes the short head alone, so a huge text costs no more than the limit allows.
    const QByteArray utf8 = text.left(units).toUtf8();
    // Both tests are needed: a text with few enough units can still take too many bytes, as "éé"
    // does with a limit of 3.
    if (units == text.size() && static_cast<std::size_t>(utf8.size()) <= bytes) return text.toString();
    // More than `bytes` bytes were encoded if this point is reached, so utf8[end] lies inside the
    // array.
    qsizetype end = static_cast<qsizetype>(bytes);
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;  // a character's first byte
    return QString::fromUtf8(utf8.left(end));
}

}  // namespace pelgrove
