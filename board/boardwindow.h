#pragma once
// The board window: the 23 × 19 board of cells, which shows its board::Board,
// the side panel of icon buttons and score labels, the level music and the
// countdown label. Keys and buttons become the board's operations (the keys
// of one keyboard become moves here), and the board reads its levels from
// the program's folder; each cell the board changes is drawn again, and the
// panel follows the board's scores, level, result and look.
//
// Direct play is its DirectLink's (link()), which the multiplayer dialog and
// the lobby make host or join. The window follows the link's events: it
// writes their status lines, closes the dialog when a peer connects, hands
// the lobby off when the link is taken, shows the countdown and gives the
// other machine's messages to the board; and it writes the board's messages
// to the other machine through the link. The link ends with the window.

#include "board/directlink.h"
#include "board/level/board.h"
#include "board/level/folderlevels.h"
#include "board/move/movemessage.h"
#include "gui/picture.h"
#include "gui/window.h"

#include <array>

namespace pelgrove {

class BoardWindow : public fw::Window, private board::Board::Observer, private DirectLink::Observer {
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
    // Direct play: the link of this window's game.
    DirectLink& link() { return *link_; }
    const DirectLink& link() const { return *link_; }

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
    fw::BevelButton* multiplayerButton = nullptr;
    fw::StaticText* countdownLabel = nullptr;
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

    // Ends a running game and the direct link; only a beep when none runs.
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

    // What the board tells.
    void onCellChanged(int cell) override;
    void onPanelChanged() override;
    void onResultChanged() override;
    void onSound() override;
    void onLevelStarted() override;
    void onLevelStopped() override;
    void onMessageToPeer(board::Player sender, const move::MoveMessage& message) override;
    void onCountdownRestart() override;

    // What the direct link tells.
    void onStatus(const QString& line) override;
    void onConnected(board::NetworkRole side) override;
    void onLinked(board::NetworkRole side) override;
    void onCountdownTick(std::optional<int> shown) override;
    void onPeerMessage(board::Player own, const move::MoveMessage& message) override;
    void onEnded() override;

    // The board's levels, from the program's folder.
    board::FolderLevels levels_;
    board::Board board_;
    // A child of the window, among its controls: it ends with the window.
    DirectLink* link_ = nullptr;
    std::array<fw::Canvas*, board::kCells> cells_{};
};

// Where the board's cell i lies on the board window's content area.
inline constexpr int kBoardLeft = 20;
inline constexpr int kBoardTop = 20;
constexpr int cellLeft(int i) { return kBoardLeft + board::kCellSize * board::column(i); }
constexpr int cellTop(int i) { return kBoardTop + board::kCellSize * board::row(i); }

}  // namespace pelgrove
