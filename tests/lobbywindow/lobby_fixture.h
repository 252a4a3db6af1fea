#pragma once
// The lobby window on a running game (App, the board window and the
// multiplayer dialog linked in, as the dialog's tests have them), connected
// to a scripted lobby server on loopback: a
// QTcpServer that reads the client's frames with the protocol's reader and
// writes the frames a test gives it. The board's direct link hosts on a
// free port, the machine's own address reads as 127.0.0.1, and nothing
// waits on a clock: every wait ends on an event or at a timeout.

#include "dialog_fixture.h"
#include "core/network.h"
#include "lobby/lobbywindow.h"
#include "protocol/frame.h"
#include "protocol/limits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace lobbyui {

constexpr int kPatience = 10000;  // ms an expected event may take

// Runs the event loop (with deferred deletes) until `condition` holds, at
// most kPatience ms; wakes on each event.
inline bool waitFor(const std::function<bool()>& condition, int patience = kPatience) {
    const QDeadlineTimer deadline(patience);
    QTimer wake;
    wake.start(patience);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

struct Frame {
    QString command, data;
    bool operator==(const Frame&) const = default;
};
inline void PrintTo(const Frame& f, std::ostream* os) {
    QString data = f.data;
    data.replace(QChar(0), "\\0").replace(QChar(13), "\\r").replace(QChar(9), "\\t");
    *os << '(' << f.command.toStdString() << ", " << data.toStdString() << ')';
}

inline QByteArray frameBytes(const QString& command, const QString& data) {
    const QByteArray c = command.toUtf8(), d = data.toUtf8();
    const std::string f = pelgrove::protocol::encodeFrame({c.constData(), static_cast<std::size_t>(c.size())},
                                                          {d.constData(), static_cast<std::size_t>(d.size())});
    return QByteArray(f.data(), static_cast<qsizetype>(f.size()));
}

// A stand-in for the lobby server, speaking to its latest connection.
class ScriptedLobby {
public:
    ScriptedLobby() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* peer = server_.nextPendingConnection()) {
                peer_ = peer;
                reader_.reset();
                received.clear();
                ++connections;
                QObject::connect(peer, &QTcpSocket::readyRead, [this, peer] {
                    if (peer != peer_) return;
                    const QByteArray bytes = peer->readAll();
                    reader_.feed({bytes.constData(), static_cast<std::size_t>(bytes.size())},
                                 [this](std::string_view c, std::string_view d) {
                                     received.push_back({QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size())),
                                                         QString::fromUtf8(d.data(), static_cast<qsizetype>(d.size()))});
                                 });
                });
            }
        });
    }
    int port() const { return server_.serverPort(); }
    void sendBytes(const QByteArray& bytes) {
        ASSERT_NE(peer_, nullptr);
        peer_->write(bytes);
        peer_->flush();
    }
    void send(const QString& command, const QString& data) { sendBytes(frameBytes(command, data)); }
    void drop() { peer_->disconnectFromHost(); }

    int connections = 0;
    std::vector<Frame> received;  // from the latest connection, in order

private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;  // a child of server_
    pelgrove::protocol::FrameReader reader_{pelgrove::protocol::kFromClientCaps};
};

class LobbyFixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        fw::setNetworkInterfaceHandler([this] { return fw::NetworkInterface{localAddress}; });
        pelgrove::LobbyWindow::registerLinks();
        pelgrove::BoardWindow::instance().link().setPort(0);
    }
    void TearDown() override {
        DialogFixture::TearDown();
        fw::setNetworkInterfaceHandler(nullptr);
    }

    // Login as `nickname`, connected to `server`, the server's welcome (id
    // `id`) answered and the frames the client sent so far taken.
    pelgrove::LobbyWindow& enter(ScriptedLobby& server, const QString& nickname = "anna", int id = 12) {
        return enterBy(server, id, [&] { EXPECT_TRUE(pelgrove::LobbyWindow::login(nickname)); });
    }
    // The same through the hidden Connect button, as the default nickname.
    pelgrove::LobbyWindow& enterByConnectButton(ScriptedLobby& server, int id = 12) {
        return enterBy(server, id, [] { pelgrove::LobbyWindow::instance().connectButton->push(); });
    }
    pelgrove::LobbyWindow& enterBy(ScriptedLobby& server, int id, const std::function<void()>& connect) {
        pelgrove::LobbyWindow& w = pelgrove::LobbyWindow::instance();
        w.setServer("127.0.0.1", server.port());
        const int before = server.connections;
        connect();
        EXPECT_TRUE(waitFor([&] { return server.connections > before; }));
        server.send("welcome", QString::number(id));
        EXPECT_TRUE(waitFor([&] { return !server.received.empty(); }));
        server.received.clear();
        return w;
    }
    // What the client sent from now until it sends a fence frame of its own:
    // once the fence is back, everything before it has arrived.
    static std::vector<Frame> sentSoFar(ScriptedLobby& server, pelgrove::LobbyWindow& w) {
        w.socket->sendCommand("fence", "");
        const Frame fence{"fence", ""};
        EXPECT_TRUE(waitFor([&] { return !server.received.empty() && server.received.back() == fence; }));
        std::vector<Frame> sent(server.received.begin(), server.received.end() - 1);
        server.received.clear();
        return sent;
    }
    // Sends frames from the server and waits until the client has handled
    // them: a welcome behind them comes back as a Hello.
    static void deliver(ScriptedLobby& server, pelgrove::LobbyWindow& w, const std::vector<Frame>& frames) {
        QByteArray bytes;
        for (const Frame& f : frames) bytes += frameBytes(f.command, f.data);
        const int id = w.myId;
        server.sendBytes(bytes + frameBytes("welcome", QString::number(id)));
        EXPECT_TRUE(waitFor([&] {
            return !server.received.empty() && server.received.back().command == "Hello";
        }));
        server.received.pop_back();
    }
    // The transcript's entries (its first line is always empty).
    static QStringList entries(const pelgrove::LobbyWindow& w) {
        QStringList lines = w.transcript->Text().split(QChar(13));
        EXPECT_EQ(lines.value(0), QString()) << "every entry begins with a line break";
        lines.removeFirst();
        return lines;
    }
    // The transcript's entries with their style: "r,g,b text" or "r,g,b bold text".
    static QStringList styledEntries(const pelgrove::LobbyWindow& w) {
        QStringList out;
        (void)w.transcript->Text();  // reading the text shows every insertion that waits
        const QTextDocument* doc = w.transcript->findChild<QPlainTextEdit*>()->document();
        for (QTextBlock b = doc->begin().next(); b.isValid(); b = b.next()) {
            const QTextCharFormat f = b.begin().fragment().charFormat();
            const QColor c = f.foreground().color();
            out << QString("%1,%2,%3%4 %5")
                       .arg(c.red()).arg(c.green()).arg(c.blue())
                       .arg(f.fontWeight() == QFont::Bold ? " bold" : "")
                       .arg(b.text());
        }
        return out;
    }
    // The user rows as "nickname/id".
    static QStringList users(const pelgrove::LobbyWindow& w) {
        QStringList out;
        for (int i = 0; i < w.userList->ListCount(); ++i) out << w.userList->Cell(i, 0) + "/" + w.userList->Cell(i, 1);
        return out;
    }
    static QStringList rows(const fw::ListBox* list, int column = 0) {
        QStringList r;
        for (int i = 0; i < list->ListCount(); ++i) r << list->Cell(i, column);
        return r;
    }
    static QLineEdit* lineOf(fw::EditField* f) { return f->findChild<QLineEdit*>(); }
    // Real key presses into a one-line field.
    static void typeInto(fw::EditField* f, const QString& text) {
        lineOf(f)->setFocus();
        QTest::keyClicks(lineOf(f), text);
    }
    // A real click on a control (on the push button inside a push button).
    static void click(QWidget* w) {
        if (auto* inner = w->findChild<QPushButton*>()) w = inner;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // A real click, or double-click, on row `row` of a list.
    static void clickRow(fw::ListBox* list, int row, bool twice = false) {
        auto* view = list->findChild<QListWidget*>();
        const QPoint at = view->visualItemRect(view->item(row)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Runs the event loop until the lobby window's close timer has closed it.
    static bool waitUntilClosed() {
        return waitFor([] { return pelgrove::LobbyWindow::openWindow() == nullptr; });
    }

    QString localAddress = "127.0.0.1";
};

}  // namespace lobbyui
