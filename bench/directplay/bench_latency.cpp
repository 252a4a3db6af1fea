// A key press on one machine to the other machine's redrawn cell, over
// loopback, beside the round trip of a bare socket pair between the same two
// processes, measured in the same run.
//
// The program is the hosting machine; it starts itself again as the joining
// machine ("--peer HOST-PORT CONTROL-PORT"). Both run the game's start-up
// with the board window. Besides the game's link, a bare control connection
// joins them: the joiner echoes every byte on it (the bare round trip), and
// writes one byte on it once it has applied a message and repainted the cell
// of the host's creature (the key's way back). The countdown before the game
// is run at once on each machine's test clock: it is not what is measured.
//
//   bench_directplay_latency [presses]     (default 2000, after 200 to warm up)
#include "board/boardwindow.h"
#include "core/folderitem.h"
#include "core/timer.h"
#include "gui/controls.h"
#include "gui/sound.h"
#include "shell/app.h"
#include "shell/program.h"
#include "game_folder.h"

#include <QApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace pelgrove;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWait = 10000;  // ms
constexpr int kWarmUp = 200;

bool waitForByte(QTcpSocket& socket) {
    while (socket.bytesAvailable() == 0)
        if (!socket.waitForReadyRead(kWait)) return false;
    socket.read(1);
    return true;
}

// The whole countdown at once, from the event loop (not from inside the
// link's event that started it).
void countDownNow(fw::TestClock& clock) {
    QTimer::singleShot(0, [&clock] { clock.advance(board::kCountdownTicks * DirectLink::kCountdownPeriod); });
}

// The joining machine's side of the control connection: after the board
// window has applied a message of the host, the host's creature's cell is
// repainted and one byte tells the host; the countdown's end is told too.
class PeerWatch : public DirectLink::Observer {
public:
    PeerWatch(BoardWindow& w, QTcpSocket& control, fw::TestClock& clock)
        : w_(w), window_(w.link().observer()), control_(control), clock_(clock) {}

    void onStatus(const QString& line) override { window_->onStatus(line); }
    void onConnected(board::NetworkRole side) override { window_->onConnected(side); }
    void onLinked(board::NetworkRole side) override {
        window_->onLinked(side);
        countDownNow(clock_);
    }
    void onCountdownTick(std::optional<int> shown) override {
        window_->onCountdownTick(shown);
        if (w_.board().networkKeysLive()) tell("L");
    }
    void onPeerMessage(board::Player own, const move::MoveMessage& message) override {
        window_->onPeerMessage(own, message);
        w_.cell(w_.board().greenCell())->repaint();
        tell("r");
    }
    void onEnded() override { window_->onEnded(); }

    DirectLink::Observer* window() const { return window_; }

private:
    void tell(const char* byte) {
        control_.write(byte);
        control_.flush();
    }

    BoardWindow& w_;
    DirectLink::Observer* window_;
    QTcpSocket& control_;
    fw::TestClock& clock_;
};

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The joining machine.
int runPeer(BoardWindow& w, fw::TestClock& clock, quint16 hostPort, quint16 controlPort) {
    QTcpSocket control;
    control.connectToHost(QHostAddress::LocalHost, controlPort);
    if (!control.waitForConnected(kWait)) return 1;
    control.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(&control, &QTcpSocket::readyRead, [&] {
        control.write(control.readAll());
        control.flush();
    });
    QObject::connect(&control, &QTcpSocket::disconnected, [] { QCoreApplication::quit(); });

    PeerWatch watch(w, control, clock);
    w.link().setObserver(&watch);
    w.link().setPort(hostPort);
    w.link().join("127.0.0.1");
    const int status = QCoreApplication::exec();
    w.link().setObserver(watch.window());
    return status;
}

// The hosting machine: starts the joiner, then times.
int runHost(BoardWindow& w, fw::TestClock& clock, const char* self, int presses) {
    QTcpServer controlServer;
    controlServer.listen(QHostAddress::LocalHost, 0);
    w.link().setPort(0);
    w.link().host();

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedChannels);
    peer.start(self, {"--peer", QString::number(w.link().listeningPort()), QString::number(controlServer.serverPort())});
    if (!controlServer.waitForNewConnection(kWait)) return 1;
    QTcpSocket* control = controlServer.nextPendingConnection();
    control->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const bool linked = QTest::qWaitFor([&] { return w.board().linked(); }, kWait);
    if (linked) countDownNow(clock);
    if (!linked || !QTest::qWaitFor([&] { return w.board().networkKeysLive(); }, kWait) || !waitForByte(*control)) {
        std::fprintf(stderr, "the link was not made\n");
        return 1;
    }

    // Green walks left and right on the free top row; each press is one
    // position message. The two measures take turns.
    std::vector<double> bare, key;
    for (int i = 0; i < kWarmUp + presses; ++i) {
        const auto t0 = Clock::now();
        control->write("p");
        control->flush();
        if (!waitForByte(*control)) return 1;
        const auto t1 = Clock::now();
        QTest::keyClick(w.windowHandle(), i % 2 ? Qt::Key_Right : Qt::Key_Left);
        if (!waitForByte(*control)) return 1;
        const auto t2 = Clock::now();
        if (i >= kWarmUp) {
            bare.push_back(micros(t1 - t0));
            key.push_back(micros(t2 - t1));
        }
        QCoreApplication::processEvents();  // this machine's own drawing, untimed
    }
    control->disconnectFromHost();
    peer.waitForFinished(kWait);

    const double bareMedian = percentile(bare, 0.5), keyMedian = percentile(key, 0.5);
    std::printf("presses %d\n", presses);
    std::printf("bare socket round trip  median %7.1f us  p10 %7.1f  p90 %7.1f\n", bareMedian,
                percentile(bare, 0.1), percentile(bare, 0.9));
    std::printf("key to peer's redrawn cell (and back)  median %7.1f us  p10 %7.1f  p90 %7.1f\n", keyMedian,
                percentile(key, 0.1), percentile(key, 0.9));
    std::printf("ratio of the medians %.2f (aim: at most 2)\n", keyMedian / bareMedian);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::Sound::setAudioEnabled(false);
    bench::GameFolder folder([](int) { return false; });

    fw::TestClock clock;  // the link's countdown and reset run on it
    program().initFileTypes();
    program().newAppInstance();
    BoardWindow& w = BoardWindow::instance();
    if (!QTest::qWaitForWindowActive(&w)) return 1;

    const bool peer = argc == 4 && QByteArray(argv[1]) == "--peer";
    const int status = peer ? runPeer(w, clock, static_cast<quint16>(atoi(argv[2])), static_cast<quint16>(atoi(argv[3])))
                            : runHost(w, clock, argv[0], argc > 1 ? std::max(1, atoi(argv[1])) : 2000);
    program().finalise();
    return status;
}
