#pragma once
// The game on the board, without widgets: what each of the 437 cells shows,
// where the two creatures stand, the scores, the level counter, the game mode
// and the look of the board, with the rules as operations: the reset, the
// level series, packs and single level files, the dots, the moves of one
// keyboard with the teleport, the goal in each game mode and the end of a
// game.
//
// Whatever shows the board follows it through its Observer: each cell whose
// kind changed, the side panel, the sound and the level's music. The board
// does no I/O and knows no keys: its levels come from the level source and
// its random cells from the random source it is made with, and a window
// turns the keys into the moves they stand for (KeyMove).
//
// In a two-machine game each machine's board moves its own creature by the
// arrow keys and tells the other machine in move messages (move::MoveMessage);
// the other machine's messages are applied as they are read. The two
// machines do not arbitrate: each board applies what arrives, in order.

#include "board/level/cellkind.h"
#include "board/level/geometry.h"
#include "board/move/movemessage.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace pelgrove::board {

class LevelSource;
struct LevelData;

// The game's start cells: green on the right one, red on the left one.
inline constexpr int kGreenStart = kRightStart;
inline constexpr int kRedStart = kLeftStart;

// The fixed dots of a two-machine game. Each list is read from its second
// field on: the first cell is never placed.
inline constexpr std::string_view kBlackDotList =
    "410,207,311,142,322,111,9,1,38,226,257,287,154,314,326,108,381,104,217,285";
inline constexpr std::string_view kWhiteDotList =
    "364,69,21,38,196,255,203,88,364,322,88,361,321,201,349,231,133,59,92,275";

enum class GameMode { None, Series, SingleFile, Pack, TwoMachines };

// The ticks of the countdown before each level of a two-machine game: the
// first loads the level, the last lets the keys act.
inline constexpr int kCountdownTicks = 4;

// This machine's side of a direct link: none chosen yet, hosting (green) or
// joined (red).
enum class NetworkRole { None, Host, Joiner };

// What a move met: ground it stepped onto, a wall, a black or a white dot
// (eaten), the other creature, or the goal (reached, not entered).
enum class MoveOutcome { Step, Wall, BlackDot, WhiteDot, Bumped, Goal };

// The result the side panel shows.
enum class Result { None, GreenWins, RedWins, Tie };

// A key of one keyboard as the board takes it: whose keys it is (the arrows
// are green's, W A S D red's) and the way it points.
struct KeyMove {
    Player player;
    Facing facing;
    friend bool operator==(const KeyMove&, const KeyMove&) = default;
};

// The level the side panel names: its number in the series or pack (0 for a
// single level file) and its name.
struct LevelTitle {
    int number = 0;
    QString name;
    friend bool operator==(const LevelTitle&, const LevelTitle&) = default;
};

class Board {
public:
    // A random number in [0, 1).
    using Random = std::function<double()>;

    // Told of every change that shows; each call may be ignored.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void onCellChanged(int cell) {}
        // The scores, the level title or the look may have changed.
        virtual void onPanelChanged() {}
        // A result was shown, or cleared.
        virtual void onResultChanged() {}
        virtual void onSound() {}
        // A level began: its music plays from the start (when music is on).
        virtual void onLevelStarted() {}
        // The level ended: its music stops.
        virtual void onLevelStopped() {}
        // A message for the other machine of a two-machine game, from the
        // machine that steers `sender`'s creature; each one is sent by itself,
        // in the order told.
        virtual void onMessageToPeer(Player sender, const move::MoveMessage& message) {}
        // The countdown to the next level of a two-machine game starts.
        virtual void onCountdownRestart() {}
    };

    // The board as a new board window shows it: the reset's pictures, no game.
    // `levels` must outlive the board.
    Board(LevelSource& levels, Random random);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;
    void setObserver(Observer* observer) { observer_ = observer; }

    // ---- State.

    // What cell i shows; outside the board, a wall.
    CellKind cell(int i) const { return isCell(i) ? cells_[static_cast<std::size_t>(i)] : CellKind::Wall; }

    int greenCell() const { return greenCell_; }
    int redCell() const { return redCell_; }
    int creatureCell(Player p) const { return p == Player::Green ? greenCell_ : redCell_; }

    int greenScore() const { return greenScore_; }
    int redScore() const { return redScore_; }
    // The number of the level last loaded of the series or pack.
    int levelNumber() const { return levelNumber_; }

    GameMode mode() const { return mode_; }
    void setMode(GameMode mode) { mode_ = mode; }
    // The pack's folder inside "Extras".
    const QString& packName() const { return packName_; }
    void setPackName(const QString& name) { packName_ = name; }

    // A level is being played.
    bool levelRunning() const { return levelRunning_; }
    // The side that Create or Join chose last.
    NetworkRole networkRole() const { return networkRole_; }
    void setNetworkRole(NetworkRole role) { networkRole_ = role; }
    // A two-machine game is connected.
    bool linked() const { return linked_; }
    // The keys of a two-machine game act (from the countdown's last tick).
    bool networkKeysLive() const { return networkKeysLive_; }
    // The countdown's last tick (1 to kCountdownTicks - 1), 0 when none runs.
    int countdownTick() const { return countdownTick_; }

    // The look: a level on view, or the idle board under the logo.
    bool showingLevel() const { return showingLevel_; }
    const std::optional<LevelTitle>& levelTitle() const { return levelTitle_; }
    Result result() const { return result_; }

    // ---- The rules.

    // Ground everywhere, the ring from its literal, both creatures on their
    // start cells facing down.
    void resetBoard();

    // The dots of a level: the fixed lists while linked, random ones otherwise.
    void scatterDots();
    // 20 pairs of random cells, a white dot and then a black one on each
    // that shows ground.
    void placeRandomDots();
    // The fixed lists, black then white, on the cells that show ground; cell
    // 0 gets its wall back after each white one.
    void placeFixedDots();

    // A key press, with the move it stands for (none for a key that is no
    // move): cell 0 gets its wall back first, whatever the key. In
    // one-keyboard play the move is made while a level runs. In a linked game
    // only green's keys (the arrows) act, on this machine's creature (the
    // host's green, the joiner's red), while a level runs and the countdown
    // has ended; each move is told to the other machine.
    void keyPressed(std::optional<KeyMove> key);
    // One move of player p in direction f, by the rules of a key press; a
    // goal is reported, not entered, and not yet handled.
    MoveOutcome move(Player p, Facing f);
    // Moves the creature of player p to a random ground cell, drawn facing
    // f. False when the board has no ground left: it stays where it is.
    bool teleport(Player p, Facing f);

    // The level series: scores and counter back to 0, then (outside a
    // two-machine game) its first level.
    void startSeries();
    // Level levelNumber() + 1 of the series, or the final result.
    void loadNextSeriesLevel();
    // The pack packName(): scores and counter back to 0, its first level.
    void startPack();
    void loadNextPackLevel();
    // A single level file: scores and counter back to 0, no result shown.
    void startSingleFile();
    // The level file at `path`, as the open dialog named it, for the win
    // alone. Nothing while a level runs (one may have started while the
    // dialog waited) or when the file cannot be read.
    void loadSingleFile(const QString& path);

    // Player p's creature reached the goal: what follows by the game mode.
    void reachedGoal(Player p);
    // The other machine's creature (of player peer) reached the goal.
    void peerReachedGoal(Player peer);
    // Ends a running game and unlinks; false (and nothing) when none runs.
    bool endGame();

    // ---- Two machines.

    // A direct link was made: linked, in the two-machine game. The scores,
    // the board and any countdown stay as they are.
    void link();
    // One tick of the countdown: the first loads the next level of the
    // series, the last lets the keys act and ends the count. Returns the
    // tick's number, 1 to kCountdownTicks.
    int countdownTicked();
    // The link has ended: unlinked, the keys off, no count running. The
    // board and the scores stay.
    void unlink();
    // A message of the other machine, read on this machine, whose creature
    // is `own`'s. Nothing while unlinked, and nothing for a message that
    // names a cell off the inner board.
    void applyPeerMessage(Player own, const move::MoveMessage& message);

private:
    // Sets what cell i shows (nothing outside the board) and tells it.
    void setCell(int i, CellKind kind);
    // Where a creature stands; what its cells show is set apart.
    void setCreatureCell(Player p, int cell) { (p == Player::Green ? greenCell_ : redCell_) = cell; }
    int drawCell() const;
    bool shows(int i, CellKind kind) const { return isCell(i) && cell(i) == kind; }
    void playSound();
    void panelChanged();
    void showResult(Result result);
    void resetScores();
    void beginLevel();
    void showFinalResult();
    void drawLevel(const LevelData& level);
    void loadNumberedLevel(bool pack);
    void scoreAndStop(Player p);
    void networkKeyPressed(Facing f);
    void networkMove(Player p, Facing f);
    void tellPeer(Player sender, const move::MoveMessage& message);
    void drawCreature(Player p, int cell, int directionCode);

    LevelSource& levels_;
    Random random_;
    Observer* observer_ = nullptr;
    std::array<CellKind, kCells> cells_{};
    int greenCell_ = kGreenStart;
    int redCell_ = kRedStart;
    int greenScore_ = 0;
    int redScore_ = 0;
    int levelNumber_ = 0;
    GameMode mode_ = GameMode::None;
    QString packName_;
    bool levelRunning_ = false;
    NetworkRole networkRole_ = NetworkRole::None;
    bool linked_ = false;
    bool networkKeysLive_ = false;
    int countdownTick_ = 0;
    bool showingLevel_ = false;
    std::optional<LevelTitle> levelTitle_;
    Result result_ = Result::None;
};

}  // namespace pelgrove::board
