#pragma once
// The board window: the 23 × 19 board of cells, which shows its board::Board,
// the side panel of icon buttons and score labels, the level music, the
// countdown label, the countdown and reset timers and the two direct-play
// sockets. Keys and buttons become the board's operations (the keys of one
// keyboard become moves here), and the board reads its levels from the
// program's folder; each cell the board changes is drawn again, and the
// panel follows the board's scores, level, result and look.
//
// Direct play: the multiplayer dialog (or the lobby) makes hostSocket listen
// or joinSocket connect, on port 2763. When the link is made, both machines
// start the countdown; every move message that the board tells is written on
// the socket of its creature's machine (green: hostSocket, red: joinSocket),
// and what arrives is cut into whole messages by one reader per connection
// and applied to the board. A link that arrives while a local level runs is
// refused; a link that ends ends the game. (Tests may set another port on a
// socket, 0 for a free one, and read it back with localPort().)

#include "board/level/board.h"
#include "board/level/folderlevels.h"
#include "board/net/movemessage.h"
#include "core/tcpsocket.h"
#include "core/timer.h"
#include "gui/picture.h"
#include "gui/window.h"

#include <array>

namespace pelgrove {

class BoardWindow : public fw::Window, private board::Board::Observer {
public:
    // The open board window, or a new one.
    static BoardWindow& instance();
    // The open board window or nullptr; never makes one.
    static BoardWindow* openWindow();

    // The catalogue's picture of a cell kind.
    static fw::PicturePtr picture(board::CellKind kind);

    BoardWindow();

    // The game this window shows.
    board::Board& board() { return board_; }
    const board::Board& board() const { return board_; }

    // Board cell i (0 to 436); nullptr outside the board.
    fw::Canvas* cell(int i) const { return board::isCell(i) ? cells_[static_cast<std::size_t>(i)] : nullptr; }

    // The side panel.
    fw::StaticText* versionLabel = nullptr;
    fw::BevelButton* newGameButton = nullptr;
    fw::BevelButton* openLevelButton = nullptr;
    fw::Canvas* logo = nullptr;
    fw::MoviePlayer* music = nullptr;
    fw::Rectangle* scoreBox = nullptr;
    fw::Canvas* greenIcon = nullptr;
    fw::Canvas* redIcon = nullptr;
    fw::StaticText* greenScoreLabel = nullptr;
    fw::StaticText* redScoreLabel = nullptr;
    fw::StaticText* levelLabel = nullptr;
    fw::BevelButton* aboutButton = nullptr;
    fw::BevelButton* moreDotsButton = nullptr;
    fw::BevelButton* quitButton = nullptr;
    fw::StaticText* resultLabel = nullptr;
    fw::BevelButton* endGameButton = nullptr;
    fw::BevelButton* mapEditorButton = nullptr;
    fw::BevelButton* customGameButton = nullptr;
    fw::Timer* joinResetTimer = nullptr;
    fw::BevelButton* multiplayerButton = nullptr;
    fw::TCPSocket* joinSocket = nullptr;
    fw::TCPSocket* hostSocket = nullptr;
    fw::StaticText* countdownLabel = nullptr;
    fw::Timer* countdownTimer = nullptr;
    fw::BevelButton* preferencesButton = nullptr;

    // Handlers of the controls' events.
    virtual void onNewGame();
    virtual void onMultiplayer();
    virtual void onOpenLevel();
    virtual void onCustomGame();
    virtual void onEndGame();
    virtual void onMapEditor();
    virtual void onMoreDots();
    virtual void onPreferences();
    virtual void onAbout();
    virtual void onQuit();
    virtual void onJoinReset();
    virtual void onCountdownTick();
    virtual void onHostConnected();
    virtual void onHostData();
    virtual void onHostError();
    virtual void onJoinConnected();
    virtual void onJoinData();
    virtual void onJoinError();

    // Ends a running game and closes both sockets; only a beep when none runs.
    void endGame();

    bool onKeyDown(const QString& key) override;

protected:
    void Layout() override;
    void CreateControls() override;
    void onOpen() override;

private:
    void createCells();
    void createSidePanel();
    fw::BevelButton* iconButton(const QString& name, int top, fw::PicturePtr icon, void (BoardWindow::*handler)());
    fw::StaticText* label(const QString& name, int left, int top, int width, int height, const QString& text,
                          int size, bool bold, const QColor& color, int align);
    fw::TCPSocket* directSocket(const QString& name, void (BoardWindow::*error)(), void (BoardWindow::*data)(),
                                void (BoardWindow::*connected)());
    fw::Timer* timer(const QString& name, int period, void (BoardWindow::*action)());

    // What the board tells.
    void onCellChanged(int cell) override;
    void onPanelChanged() override;
    void onResultChanged() override;
    void onSound() override;
    void onLevelStarted() override;
    void onLevelStopped() override;
    void onMessageToPeer(board::Player sender, const net::MoveMessage& message) override;
    void onCountdownRestart() override;

    // Direct play.
    void startCountdown();
    bool refuseWhileLevelRuns(fw::TCPSocket* socket);
    void acceptLink(net::MoveReader& reader);
    void readPeer(fw::TCPSocket* socket, net::MoveReader& reader, board::Player own);
    void socketError(fw::TCPSocket* socket);
    void endLink();

    // The board's levels, from the program's folder.
    board::FolderLevels levels_;
    board::Board board_;
    // The receive buffers of the two sockets' connections.
    net::MoveReader hostReader_;
    net::MoveReader joinReader_;
    std::array<fw::Canvas*, board::kCells> cells_{};
};

// Where the board's cell i lies on the board window's content area.
inline constexpr int kBoardLeft = 20;
inline constexpr int kBoardTop = 20;
constexpr int cellLeft(int i) { return kBoardLeft + board::kCellSize * board::column(i); }
constexpr int cellTop(int i) { return kBoardTop + board::kCellSize * board::row(i); }

}  // namespace pelgrove
