#pragma once
// DirectLink: the one owner of direct play between two machines. It hosts
// (waits on port 2763 for one peer) or joins (connects to an address on
// 2763), carries the connection, cuts what arrives into whole move messages,
// runs the countdown before each level and the joiner's reset, and ends the
// link. The board window follows its events (the status lines, the link
// made, the countdown's label, the other machine's messages) and writes the
// board's messages through it; the multiplayer dialog and the lobby call
// host, join and stopHosting. Nothing else touches its sockets.
//
// The two sides. Hosting and joining each have a socket of their own, and
// both may be under way at once (Create and then Join on one machine): a
// new host() or join() restarts only its own side, and the role is that of
// the side asked for last. The host's creature is green, the joiner's red.
//
//   host side:  idle --host()--> listening --a peer connects--> linked
//   join side:  idle --join(address)--> connecting --the link is up--> linked
//   either:     asked again: ends what it did, silently, and starts anew
//               stopHosting (host side), close, a game ended: idle, silently
//               linked --the peer ends, the link is lost--> both idle:
//                   "Disconnected.", the game and the link end
//               listening, connecting --a failure--> idle: "Error: " and
//                   the code, then the hint; nothing else changes
//
// A link that arrives while a level of this machine's own runs is refused:
// closed at once with a beep, and that game goes on (the other machine sees
// the link end).
//
// When a link is taken: the board is linked into the two-machine game with
// a fresh receive buffer, and the countdown starts (board::kCountdownTicks ticks
// kCountdownPeriod apart; its first tick loads the level, its last lets the
// keys act). The host resets the scores at once; the joiner one second later
// (kJoinResetDelay, before the countdown's first tick), or beeps then if a
// level of its own runs.
//
// Its timers and sockets are its own: a link that belongs to a window ends
// with it (endWithWindow), and no event reaches its observer afterwards.

#include "board/level/board.h"
#include "board/move/movemessage.h"
#include "core/windowpart.h"

#include <QObject>
#include <QString>
#include <optional>

namespace fw {
class TCPSocket;
class Timer;
}  // namespace fw

namespace pelgrove {

class DirectLink : public QObject, public fw::WindowPart {
public:
    // The port of direct play, whatever the Port preference holds.
    static constexpr int kDirectPort = 2763;
    static constexpr int kCountdownPeriod = 1500;  // ms between the countdown's ticks
    static constexpr int kJoinResetDelay = 1000;   // ms from the joiner's link to its reset

    enum class State { Idle, Listening, Connecting, Linked };

    // What the windows follow; each call may be ignored. Each comes after
    // the link has done its own part of the event, unless said otherwise.
    class Observer {
    public:
        virtual ~Observer() = default;
        // A line for the status log, at the moment it is due: "Jag e
        // servern." or "Jag e clienten" first thing when a peer connects,
        // "Disconnected." when the link is lost (before the game ends), and
        // on any other failure "Error: " with the code and then the hint.
        virtual void onStatus(const QString& line) {}
        // A peer connected on `side` (Host or Joiner), right after its status
        // line and before the link is taken or refused.
        virtual void onConnected(board::NetworkRole side) {}
        // The link on `side` was taken: the board is linked and the countdown runs.
        virtual void onLinked(board::NetworkRole side) {}
        // A tick of the countdown, after the board counted it: the number to
        // show ("2", "1", "0"), or none at the last tick (the keys act).
        virtual void onCountdownTick(std::optional<int> shown) {}
        // A whole message of the other machine, for the board; `own` is this
        // machine's creature on the side it came on (green when hosting).
        virtual void onPeerMessage(board::Player own, const move::MoveMessage& message) {}
        // The link was lost: the game ended (or, with none running, a beep),
        // the board is unlinked, both sides are idle and no countdown runs.
        virtual void onEnded() {}
    };

    // A link for `board`'s game; the board must outlive it.
    explicit DirectLink(board::Board& board, QObject* owner = nullptr);
    ~DirectLink() override;
    DirectLink(const DirectLink&) = delete;
    DirectLink& operator=(const DirectLink&) = delete;

    void setObserver(Observer* observer) { observer_ = observer; }
    Observer* observer() const { return observer_; }

    // ---- Making and ending the link.

    // This machine hosts: the host side stops whatever it did and waits for
    // one peer on port(). Outcomes come as events.
    void host();
    // This machine joins: the joining side stops whatever it did and
    // connects to `address` (as typed) on port().
    void join(const QString& address);
    // The host side stops waiting, or ends its link, silently.
    void stopHosting();
    // Both sides stop, silently; the game and the countdown are left as they are.
    void close();
    // End game: ends a running game on the board and closes both sides;
    // only a beep when no level runs.
    void endGame();

    // ---- What the link is.

    // The side asked for last (Create or Start: Host; Join: Joiner).
    board::NetworkRole role() const { return board_.networkRole(); }
    // The state of one side; the link's: linked when either side is,
    // otherwise connecting, listening or idle, in that order.
    State state(board::NetworkRole side) const;
    State state() const;
    // The port that host() listens on and join() connects to: 2763. Tests
    // set another, 0 for a free one when hosting.
    int port() const { return port_; }
    void setPort(int port);
    // The port the host side listens on or is linked from, 0 when idle.
    int listeningPort() const;
    // The address given to join() last (empty before the first).
    QString joinAddress() const;
    // The countdown runs, or the joiner's reset is due.
    bool countingDown() const;
    bool resetPending() const;

    // ---- During a game.

    // Writes one message of the board to the other machine: on the host side
    // for green's messages, on the joining side for red's, in one write.
    void send(board::Player sender, const move::MoveMessage& message);
    // Starts the countdown to the next level; one that already runs goes on
    // at its own pace.
    void startCountdown();

    // The window goes: both sides close, the timers stop, no event follows.
    void endWithWindow() override;

private:
    // One side of the link: its socket and the receive buffer of its connection.
    struct Side {
        Side(board::NetworkRole r, board::Player p) : role(r), own(p) {}
        board::NetworkRole role;
        board::Player own;  // this machine's creature on this side
        fw::TCPSocket* socket = nullptr;
        move::MoveReader reader;
    };

    fw::TCPSocket* makeSocket(Side& side);
    fw::Timer* makeTimer(int period, void (DirectLink::*action)());
    Side& sideOf(board::NetworkRole side) { return side == board::NetworkRole::Host ? host_ : join_; }
    const Side& sideOf(board::NetworkRole side) const { return side == board::NetworkRole::Host ? host_ : join_; }

    // The sockets' and the timers' events.
    void onSocketConnected(Side& side);
    void onSocketData(Side& side);
    void onSocketError(Side& side);
    void onCountdownTimer();
    void onJoinResetTimer();

    void takeLink(Side& side);
    void endLink();
    void status(const QString& line);

    board::Board& board_;
    Observer* observer_ = nullptr;
    int port_ = kDirectPort;
    bool connecting_ = false;  // the joining side waits for its link
    bool retired_ = false;     // ended with its window: it does nothing more
    Side host_{board::NetworkRole::Host, board::Player::Green};
    Side join_{board::NetworkRole::Joiner, board::Player::Red};
    fw::Timer* joinReset_ = nullptr;
    fw::Timer* countdown_ = nullptr;
};

}  // namespace pelgrove
