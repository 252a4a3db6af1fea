#include "directlink.h"

#include "core/tcpsocket.h"
#include "core/text.h"
#include "core/timer.h"
#include "gui/dialogs.h"

namespace pelgrove {

using board::NetworkRole;

DirectLink::DirectLink(board::Board& board, QObject* owner) : QObject(owner), board_(board) {
    joinReset_ = makeTimer(kJoinResetDelay, &DirectLink::onJoinResetTimer);
    join_.socket = makeSocket(join_);
    host_.socket = makeSocket(host_);
    countdown_ = makeTimer(kCountdownPeriod, &DirectLink::onCountdownTimer);
}

// The sockets and timers are children of this object and go with it.
DirectLink::~DirectLink() = default;

fw::TCPSocket* DirectLink::makeSocket(Side& side) {
    auto* s = new fw::TCPSocket(this);
    s->setPort(port_);
    s->Error = [this, &side] { onSocketError(side); };
    s->DataAvailable = [this, &side] { onSocketData(side); };
    s->Connected = [this, &side] { onSocketConnected(side); };
    return s;
}

fw::Timer* DirectLink::makeTimer(int period, void (DirectLink::*action)()) {
    auto* t = new fw::Timer(this);
    t->setPeriod(period);
    t->Action = [this, action] { (this->*action)(); };
    return t;
}

// ---- Making and ending the link.

void DirectLink::host() {
    if (retired_) return;
    host_.socket->Listen();  // closes first
    board_.setNetworkRole(NetworkRole::Host);
}

void DirectLink::join(const QString& address) {
    if (retired_) return;
    join_.socket->setAddress(address);
    connecting_ = true;
    join_.socket->Connect();  // closes first
    board_.setNetworkRole(NetworkRole::Joiner);
}

void DirectLink::stopHosting() { host_.socket->Close(); }

void DirectLink::close() {
    host_.socket->Close();
    join_.socket->Close();
    connecting_ = false;
}

void DirectLink::endGame() {
    if (!board_.endGame()) {
        fw::Beep();
        return;
    }
    close();
}

void DirectLink::endWithWindow() {
    retired_ = true;
    observer_ = nullptr;
    close();
    countdown_->setMode(fw::Timer::ModeOff);
    joinReset_->setMode(fw::Timer::ModeOff);
}

// ---- What the link is.

DirectLink::State DirectLink::state(NetworkRole side) const {
    const fw::TCPSocket& socket = *sideOf(side).socket;
    if (socket.IsConnected()) return State::Linked;
    if (side == NetworkRole::Host) return socket.IsListening() ? State::Listening : State::Idle;
    return connecting_ ? State::Connecting : State::Idle;
}

DirectLink::State DirectLink::state() const {
    const State hosting = state(NetworkRole::Host), joining = state(NetworkRole::Joiner);
    if (hosting == State::Linked || joining == State::Linked) return State::Linked;
    if (joining == State::Connecting) return State::Connecting;
    return hosting;
}

void DirectLink::setPort(int port) {
    port_ = port;
    host_.socket->setPort(port);
    join_.socket->setPort(port);
}

int DirectLink::listeningPort() const { return host_.socket->localPort(); }

QString DirectLink::joinAddress() const { return join_.socket->Address(); }

bool DirectLink::countingDown() const { return countdown_->Mode() != fw::Timer::ModeOff; }

bool DirectLink::resetPending() const { return joinReset_->Mode() != fw::Timer::ModeOff; }

// ---- During a game.

void DirectLink::send(board::Player sender, const move::MoveMessage& message) {
    const std::string bytes = move::encodeMessage(message);
    (sender == board::Player::Green ? host_ : join_)
        .socket->Write(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void DirectLink::startCountdown() {
    if (!retired_) countdown_->setMode(fw::Timer::ModeMultiple);
}

// ---- The sockets' events.

void DirectLink::status(const QString& line) {
    if (observer_) observer_->onStatus(line);
}

// The status line and the dialog's close come first, also for a link that
// is refused. (An observer that closes the window ends this link, and then
// nothing more is done.)
void DirectLink::onSocketConnected(Side& side) {
    if (side.role == NetworkRole::Joiner) connecting_ = false;
    status(side.role == NetworkRole::Host ? QStringLiteral("Jag e servern.") : QStringLiteral("Jag e clienten"));
    if (observer_) observer_->onConnected(side.role);
    if (retired_) return;
    if (board_.levelRunning()) {
        side.socket->Close();
        fw::Beep();
        return;
    }
    takeLink(side);
    if (observer_) observer_->onLinked(side.role);
}

// Both machines play the series in the two-machine game, from a fresh
// receive buffer; the host's scores and level counter go back to 0 at once
// (the countdown loads the level), the joiner's from its reset timer.
void DirectLink::takeLink(Side& side) {
    side.reader = move::MoveReader();
    board_.link();
    startCountdown();
    if (side.role == NetworkRole::Host)
        board_.startSeries();
    else
        joinReset_->setMode(fw::Timer::ModeSingle);
}

void DirectLink::onSocketData(Side& side) {
    const QByteArray bytes = side.socket->ReadAll();
    side.reader.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                     [&](const move::MoveMessage& m) {
                         if (observer_) observer_->onPeerMessage(side.own, m);
                     });
}

// A link that is lost ends the game, and the link itself even when no level
// runs (then only a beep ends the game), so that no level loads on this
// machine alone. Any other failure is only told: the game goes on.
void DirectLink::onSocketError(Side& side) {
    if (side.role == NetworkRole::Joiner) connecting_ = false;
    const int code = side.socket->LastErrorCode();
    if (code == fw::SocketError::Lost) {
        status(QStringLiteral("Disconnected."));
        if (retired_) return;
        endGame();
        endLink();
        if (observer_) observer_->onEnded();
        return;
    }
    status(QStringLiteral("Error: ") + fw::Str(code));
    status(QStringLiteral("Look that code up in the online reference to find out what the error was."));
}

void DirectLink::endLink() {
    board_.unlink();
    countdown_->setMode(fw::Timer::ModeOff);
    joinReset_->setMode(fw::Timer::ModeOff);
    close();
}

// ---- The timers' events.

void DirectLink::onCountdownTimer() {
    const int tick = board_.countdownTicked();
    if (tick >= board::kCountdownTicks) countdown_->setMode(fw::Timer::ModeOff);
    if (!observer_) return;
    if (tick < board::kCountdownTicks)
        observer_->onCountdownTick(board::kCountdownTicks - 1 - tick);
    else
        observer_->onCountdownTick(std::nullopt);
}

void DirectLink::onJoinResetTimer() {
    if (board_.levelRunning())
        fw::Beep();
    else
        board_.startSeries();
}

}  // namespace pelgrove
