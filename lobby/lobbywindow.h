#pragma once
// The lobby window ("KesmNET"): Pelgrove's client of the online lobby. It
// holds the one connection to the lobby server (a FrameSocket) and shows the
// chat transcript, the chat line, the users online and the public games,
// with the Start Game group for hosting a game on the board window's direct
// link (DirectLink) and Join for joining one through it. Private messages open
// their own windows (PrivateMessageWindow, ReceivedMessageWindow).
//
// The window refuses every close request, also the one that comes with
// quitting, until it closes itself one second after Log out or after a
// direct game was connected (closeTimer). Everything that comes from the
// server is shown as plain text; the transcript and the lists keep a bounded
// number of lines, the oldest going first, and find a user or a game without
// walking the rows; of each nickname, user id and game row they keep what
// the protocol allows (limits.h), cut as it arrives. A connection that fails
// or ends, and a server that has not sent its "welcome" within
// kWelcomePatience of connecting, each get one status line in the
// transcript; an attempt that then times out says that it could not connect.
//
// Areas: the chat area (left of x = 460, above y = 220) always; the games
// area below it while the triangle is expanded (height 435); the Start Game
// group right of it after Host (width 900), until Cancel.
//
// The window's state is in members: the server it connects to, the nickname,
// whether the hidden Connect button connected, the chosen user and the
// chosen game. Each is written together with the hidden control that shows
// it (a field, a label or the button's caption), and only the members are
// read.

#include "core/timer.h"
#include "gui/disclosuretriangle.h"
#include "gui/editfield.h"
#include "gui/groupbox.h"
#include "gui/listbox.h"
#include "gui/styledtextfield.h"
#include "gui/window.h"
#include "lobby/client/framesocket.h"
#include "protocol/limits.h"

#include <optional>
#include <string_view>

namespace pelgrove {

class LobbyWindow : public fw::Window {
public:
    // The open lobby window, or a new one (shown at once, not connected).
    static LobbyWindow& instance();
    // The open lobby window or nullptr; never makes one.
    static LobbyWindow* openWindow();
    // Whether a lobby window is open and visible; never makes one.
    static bool isVisibleNow();
    // Links the lobby into the program: the multiplayer dialog's Login, and
    // the board window's question whether the lobby is visible and its
    // hand-off once a direct game is connected.
    static void registerLinks();

    // Enters the lobby as `nickname`: an empty one is refused with a message
    // box and makes no window; otherwise the lobby window (the open one or a
    // new one) takes the nickname and connects. True when the lobby was
    // entered. Login does this, then closes the dialog and shows the lobby.
    static bool login(const QString& nickname);

    // The window's sizes: without and with the Start Game group, without
    // and with the games area.
    static constexpr int kNarrowWidth = 460, kWideWidth = 900;
    static constexpr int kShortHeight = 220, kTallHeight = 435;

    // Bounds of what the window keeps.
    static constexpr int kMaxTranscriptLines = 5000;
    static constexpr int kMaxGameRows = 5000;
    static constexpr int kMaxUserRows = static_cast<int>(protocol::kMaxClientsCeiling);
    // A chat line or a private message from the server longer than this is
    // cut before it is shown. (The fields of the lists are cut to the
    // protocol's own limits as they arrive.)
    static constexpr int kMaxShownText = 4096;
    // Time from connecting to the server's "welcome" before the transcript
    // says that the server does not answer (welcomeTimer's period).
    static constexpr int kWelcomePatience = 10000;

    // Colours of the transcript.
    static QColor chatColor() { return fw::RGB(0, 0, 0); }
    static QColor arrivalColor() { return fw::RGB(255, 0, 0); }  // joined and left
    static QColor statusColor() { return fw::RGB(60, 180, 35); }

    // The lobby server's port in a new window.
    static constexpr int kDefaultServerPort = 4021;

    // The id the server gave this client ("welcome"); 0 until then.
    int myId = 0;
    // The window may close: set only right before it closes itself.
    bool mayClose = false;

    // The lobby server that Login and the Connect button connect to: in a new
    // window the host of the preference LobbyHost and kDefaultServerPort.
    QString serverHost() const { return serverHost_; }
    int serverPort() const { return serverPort_; }
    void setServer(const QString& host, int port);
    // The nickname that "Hello" sends: "Pelgrove player" until Login.
    QString nickname() const { return nickname_; }
    void setNickname(const QString& nickname);
    // Whether the hidden Connect button connected last, with no Error since:
    // its next press disconnects. Login leaves it as it is.
    bool connectedByButton() const { return connectedByButton_; }
    // The id of the selected user row; none while no row is selected or the
    // row carries no id.
    std::optional<int> chosenUser() const { return chosenUser_; }
    // The text of the selected game row; empty while none is selected.
    QString chosenGame() const { return chosenGame_; }

    // The controls, in creation order.
    fw::GroupBox* startGameGroup = nullptr;
    fw::EditField* serverAddressField = nullptr;  // hidden: shows serverHost()
    fw::EditField* serverPortField = nullptr;     // hidden: shows serverPort()
    fw::EditField* nicknameField = nullptr;       // hidden: shows nickname()
    fw::StyledTextField* transcript = nullptr;
    fw::ListBox* userList = nullptr;  // column 0 the nickname, column 1 (not shown) the id
    fw::EditField* chatField = nullptr;
    fw::PushButton* connectButton = nullptr;  // hidden, below the window; "Disconnect" while connectedByButton()
    FrameSocket* socket = nullptr;
    fw::StaticText* titleLabel = nullptr;
    fw::StaticText* publicGamesLabel = nullptr;
    fw::DisclosureTriangle* gamesTriangle = nullptr;
    fw::EditField* gameNameField = nullptr;
    fw::ListBox* gameList = nullptr;
    fw::StaticText* gameNameLabel = nullptr;
    fw::PushButton* startButton = nullptr;
    fw::PushButton* joinButton = nullptr;
    fw::StaticText* selectedUserId = nullptr;  // hidden: the id text of chosenUser()'s row
    fw::BevelButton* messageButton = nullptr;
    fw::BevelButton* kickButton = nullptr;
    fw::BevelButton* infoButton = nullptr;
    fw::PushButton* hostButton = nullptr;
    fw::PushButton* cancelButton = nullptr;
    fw::StaticText* selectedGame = nullptr;  // hidden: chosenGame(), once a row was selected
    fw::PushButton* closeServerButton = nullptr;
    fw::StaticText* spareLabel = nullptr;  // hidden, read by nothing
    fw::Timer* closeTimer = nullptr;
    fw::BevelButton* logOutButton = nullptr;
    fw::StaticText* joinHostLabel = nullptr;
    fw::Separator* startGameSeparator = nullptr;
    fw::Timer* welcomeTimer = nullptr;  // runs from connecting until the "welcome"

    // The connection and the chat.
    void connectToServer();
    virtual void onConnectButton();
    virtual void onSocketError();
    virtual void onWelcomeTimer();
    virtual bool onChatKey(const QString& key);
    // Appends Chr(13) and `text` to the transcript in `colour`, not bold.
    void addTextToChat(const QString& text, const QColor& colour);
    virtual void onGamesTriangle();
    virtual void onCloseTimer();
    bool CancelClose(bool appQuitting) override;

    // The commands from the server and the two lists.
    virtual void onCommand(const QString& command, const QString& data);
    void setUserList(const QString& data);
    void removeUser(int id);
    // The nickname of the first user row with this id, "" when none.
    QString userName(int id) const;
    void addGame(const QString& row);
    void removeGame(const QString& row);
    void setGameList(const QString& data);

    // Hosting and joining.
    virtual void onHost();
    virtual void onCancel();
    virtual void onStart();
    virtual void onCloseServer();
    virtual void onLogOut();
    virtual void onJoin();
    virtual void onGameDoubleClick();
    virtual void onGameSelection();
    // Withdraws the game this machine announced, when the list holds it.
    void withdrawGame();

    // Private messages.
    virtual void onUserSelection();
    virtual void onUserDoubleClick();
    virtual void onMessageButton();
    void showPrivateMessage(int id, const QString& text);

protected:
    void Layout() override;
    void CreateControls() override;
    void onOpen() override;

private:
    fw::StaticText* label(const QString& name, const QString& text, int left, int top, int width, int size,
                          bool bold = false);
    fw::PushButton* button(const QString& name, const QString& caption, int left, int top, int width,
                           void (LobbyWindow::*handler)());
    fw::BevelButton* iconButton(const QString& name, int left, fw::PicturePtr icon);
    fw::EditField* hiddenField(const QString& name, int left, int width);
    // A status line: at the end, in the status colour, bold unless `keepBold`.
    void addStatusLine(const QString& text, bool keepBold = false);
    // Appends a user row (the nickname and the id text, as kept), the oldest
    // row going when the list is full.
    void appendUser(const QStringList& row);
    void joinGame(const QString& host, bool boldLine);
    void setConnectedByButton(bool connected);
    // `idText` is the id column of the selected row, "" for none.
    void chooseUser(const QString& idText);
    void chooseGame(const QString& row);

    QString serverHost_;
    int serverPort_ = kDefaultServerPort;
    QString nickname_;
    bool connectedByButton_ = false;
    std::optional<int> chosenUser_;
    QString chosenGame_;
    // Whether the transcript has said, for the current connection attempt,
    // that the server does not answer (and no "welcome" or Error came since).
    bool silenceReported_ = false;
};

// The transcript's line for a failed or ended lobby connection, by the
// socket's error code.
QString connectionTrouble(int errorCode);

// What a game row says: the game's name, the gap and the host's address
// ("My Game", 17 spaces, "-", "192.168.1.20"), and the address read back
// (field 2 of the row split on "-").
QString gameRow(const QString& gameName, const QString& hostAddress);
QString gameRowHost(const QString& row);

// A chat line or a message from the server as the window shows it: cut to
// kMaxShownText.
QString shownText(const QString& text);
// The longest head of `text` whose UTF-8 form takes at most `bytes` bytes,
// cut between characters: what the server would keep of a text it cuts.
// Its cost grows with `bytes`, not with the text.
QString cutToBytes(QStringView text, std::size_t bytes);
// A command name of protocol/commands.h as text.
QString commandText(std::string_view name);

}  // namespace pelgrove
