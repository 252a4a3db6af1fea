// The lobby window under streams from a server: a whole run per stream, with
// Qt offscreen and the window shown. A scripted server on a thread of its own
// (plain blocking sockets on loopback, so that TCP holds it back when the
// client reads no more) sends the "welcome", then the stream, then a last
// chat line. Meanwhile a 5 ms probe timer records how late it fires (the
// longest time the event loop was kept from an event), and a key is posted
// to the chat line every 25 ms (how late the field takes it).
//
// For each stream: frames and bytes sent, the longest probe lateness, the
// longest key delay, the time from the first byte of the stream to its last
// frame shown (the last line in the transcript's document and the user list
// at its final count), and how much the process's memory grew while the
// stream ran (its resident size sampled every 50 ms, against the size before
// the stream, whose bytes the server already holds).
//
//   bench_lobbystreams [stream ...]     (no stream: every one)
#include "board/boardwindow.h"
#include "lobby/lobbywindow.h"
#include "protocol/frame.h"
#include "shell/app.h"
#include "shell/program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace pelgrove;

namespace {

const char* const kLastLine = "end of the stream";

struct Stream {
    const char* name;
    const char* what;
    std::function<void(std::string& out)> frames;  // the stream's frames
    int usersAtEnd;                                // rows of the user list once all is shown
};

void add(std::string& out, std::string_view command, const std::string& data) {
    protocol::appendFrame(out, command, data);
}
std::string user(int id) { return "player " + std::to_string(id) + "\t" + std::to_string(id); }

std::vector<Stream> streams() {
    return {
        {"churn", "20,000 users join (2 x 10,000), the newest 10,000 leave first, then the rest",
         [](std::string& out) {
             for (int id = 1; id <= 20000; ++id) add(out, "userin", user(id));
             for (int id = 20000; id > 10000; --id) add(out, "userleft", std::to_string(id));
             for (int id = 1; id <= 10000; ++id) add(out, "userleft", std::to_string(id));
         },
         0},
        {"biglist", "a UserList of 50,000 rows, then 20,000 userleft of ids not listed",
         [](std::string& out) {
             std::string list;
             for (int id = 1; id <= 50000; ++id) {
                 if (id > 1) list += '\r';
                 list += user(id);
             }
             add(out, "UserList", list);
             for (int id = 100001; id <= 120000; ++id) add(out, "userleft", std::to_string(id));
         },
         50000},
        {"inout", "20,000 userin, then 20,000 userleft, newest first",
         [](std::string& out) {
             for (int id = 1; id <= 20000; ++id) add(out, "userin", user(id));
             for (int id = 20000; id >= 1; --id) add(out, "userleft", std::to_string(id));
         },
         0},
        {"userin", "100,000 userin",
         [](std::string& out) {
             for (int id = 1; id <= 100000; ++id) add(out, "userin", user(id));
         },
         LobbyWindow::kMaxUserRows},
        {"bignames", "50,000 userin with names of 8 KB (a real server's are at most 32 bytes)",
         [](std::string& out) {
             for (int id = 1; id <= 50000; ++id) {
                 std::string name = "player " + std::to_string(id) + " ";
                 name.resize(8 * 1024, 'n');
                 add(out, "userin", name + "\t" + std::to_string(id));
             }
         },
         50000},
        {"chat", "100,000 chat lines in one burst",
         [](std::string& out) {
             for (int i = 1; i <= 100000; ++i) {
                 std::string line = "player " + std::to_string(i % 977) + ": line " + std::to_string(i) + " ";
                 line.resize(105, 'x');
                 add(out, "chat", line);
             }
         },
         0},
        {"bigchat", "50,000 chat lines of 1 KB, as fast as the client reads them",
         [](std::string& out) {
             for (int i = 1; i <= 50000; ++i) {
                 std::string line = "player: line " + std::to_string(i) + " ";
                 line.resize(1024, 'y');
                 add(out, "chat", line);
             }
         },
         0},
        {"empty", "71.8 million empty frames",
         [](std::string& out) {
             for (int i = 0; i < 71'800'000; ++i) add(out, "", "");
         },
         0},
    };
}

// The server: accepts one connection and writes what it is given.
class Server {
public:
    Server() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 1) != 0)
            std::perror("listen");
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            peer_ = ::accept(listener_, nullptr, nullptr);
            accepted_ = true;
        });
    }
    ~Server() {
        if (thread_.joinable()) thread_.join();
        if (peer_ >= 0) ::close(peer_);
        ::close(listener_);
    }
    int port() const { return port_; }
    bool accepted() const { return accepted_; }
    // Writes `bytes` on the thread; blocks there whenever the client's
    // socket buffer is full.
    void send(std::string bytes) {
        if (thread_.joinable()) thread_.join();
        thread_ = std::thread([this, bytes = std::move(bytes)] {
            started_ = true;
            for (std::size_t at = 0; at < bytes.size();) {
                const ssize_t n = ::send(peer_, bytes.data() + at, std::min<std::size_t>(bytes.size() - at, 1 << 16),
                                         MSG_NOSIGNAL);
                if (n <= 0) return;
                at += static_cast<std::size_t>(n);
            }
            done_ = true;
        });
    }
    bool started() const { return started_; }
    bool done() const { return done_; }

private:
    int listener_ = -1, peer_ = -1, port_ = 0;
    std::thread thread_;
    std::atomic<bool> accepted_{false}, started_{false}, done_{false};
};

double residentMegabytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QString lastShownLine(LobbyWindow& w) {
    return w.transcript->findChild<QPlainTextEdit*>()->document()->lastBlock().text();
}

void waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void run(const Stream& s) {
    std::string bytes;
    s.frames(bytes);
    const int frames = [&] {
        int n = 0;
        protocol::FrameReader reader(protocol::kFromServerCaps);
        reader.feed(bytes, [&n](std::string_view, std::string_view) { ++n; });
        return n;
    }();
    add(bytes, "chat", kLastLine);

    Server server;
    LobbyWindow& w = LobbyWindow::instance();
    w.setServer("127.0.0.1", server.port());
    LobbyWindow::login("bench");
    waitUntil([&] { return server.accepted() && w.socket->IsConnected(); });
    std::string welcome;
    add(welcome, "welcome", "1");
    server.send(welcome);
    waitUntil([&] { return w.myId == 1; });

    // The probe and the keys.
    constexpr qint64 kProbeNs = 5'000'000, kKeyNs = 25'000'000;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = clock.nsecsElapsed(), worstLateNs = 0, lastKey = 0, worstKeyNs = 0;
    std::deque<qint64> keysInFlight;
    const double residentBefore = residentMegabytes();
    double residentPeak = residentBefore;
    qint64 lastSample = 0;
    QLineEdit* chatLine = w.chatField->findChild<QLineEdit*>();
    QObject::connect(chatLine, &QLineEdit::textChanged, [&] {
        if (keysInFlight.empty()) return;
        worstKeyNs = std::max(worstKeyNs, clock.nsecsElapsed() - keysInFlight.front());
        keysInFlight.pop_front();
    });
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worstLateNs = std::max(worstLateNs, now - lastTick - kProbeNs);
        lastTick = now;
        if (now - lastSample >= 50'000'000) {
            lastSample = now;
            residentPeak = std::max(residentPeak, residentMegabytes());
        }
        if (now - lastKey >= kKeyNs) {
            lastKey = now;
            keysInFlight.push_back(now);
            QCoreApplication::postEvent(chatLine, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            QCoreApplication::postEvent(chatLine, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
        }
    });
    probe.start(5);

    const qint64 start = clock.nsecsElapsed();
    const double megabytes = bytes.size() / 1e6;
    server.send(std::move(bytes));
    waitUntil([&] { return lastShownLine(w) == kLastLine && w.userList->ListCount() == s.usersAtEnd; });
    const qint64 shown = clock.nsecsElapsed() - start;
    // A little longer: the last paint and what follows it count too.
    const qint64 until = clock.nsecsElapsed() + 200'000'000;
    waitUntil([&] { return clock.nsecsElapsed() >= until; });
    probe.stop();
    QObject::disconnect(chatLine, nullptr, nullptr, nullptr);

    std::printf("%-8s %9d frames %8.1f MB | event loop kept up to %6.1f ms | keys up to %6.1f ms late | last frame "
                "shown after %7.0f ms | memory grew by %6.1f MB\n",
                s.name, frames, megabytes, worstLateNs / 1e6, worstKeyNs / 1e6, shown / 1e6,
                residentPeak - residentBefore);
    std::fflush(stdout);
    w.mayClose = true;
    w.Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    program().initFileTypes();
    program().newAppInstance();
    BoardWindow::instance().show();
    QCoreApplication::processEvents();
    for (const Stream& s : streams()) {
        bool chosen = argc < 2;
        for (int i = 1; i < argc; ++i) chosen = chosen || s.name == std::string_view(argv[i]);
        if (!chosen) continue;
        std::printf("# %s: %s\n", s.name, s.what);
        run(s);
    }
    program().finalise();
    return 0;
}
