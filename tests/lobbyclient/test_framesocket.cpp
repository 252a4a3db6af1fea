// The lobby's frame socket against a scripted server on loopback (a raw
// QTcpServer that writes exactly the bytes a test gives it), and once against
// the real pelgrove-lobby.
#include "lobby/client/framesocket.h"

#include "core/errors.h"
#include "gui/window.h"
#include "protocol/frame.h"
#include "protocol/limits.h"

#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace proto = pelgrove::protocol;
namespace SocketError = fw::SocketError;
using pelgrove::FrameSocket;

namespace {

constexpr int kPatience = 10000;  // ms an expected event may take

// Runs the event loop until `condition` holds, at most kPatience ms. It wakes
// on each event (not on a polling interval), as the tests make thousands of
// round trips.
bool waitFor(const std::function<bool()>& condition) {
    // Set once, so that a steady stream of events cannot push the end of the wait further away.
    const QDeadlineTimer deadline(kPatience);
    QTimer wake;  // so that the wait ends at the deadline even when nothing happens
    wake.start(kPatience);
    // The condition is looked at before the deadline: one that already holds returns without
    // running any event, and one that the last pass made true still counts.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        // Sleeps until something happens; the wake timer is the something when nothing else does.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents() called by hand like this does not carry out deleteLater(), so objects
        // waiting for deletion are sent their event here. Without it they would pile up as long as
        // a test runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Waits until every event queued so far has run.
void runQueuedEvents() {
    bool reached = false;
    // Queued calls run in the order they were posted, so when this one runs the earlier ones are
    // done. Bytes still on their way through the system are not covered; wait for their effect
    // with waitFor().
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return reached; }));
}

// Passes the length along, so that zero bytes inside the string are kept.
QByteArray bytesOf(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
QByteArray frame(std::string_view command, std::string_view data) { return bytesOf(proto::encodeFrame(command, data)); }
// A frame's marker and four fields as given, without command or data.
QByteArray head(const char* commandDigits, const char* dataDigits, const char* commandLength, const char* dataLength) {
    // The first two arguments are three digits each and say how many digits the two lengths after
    // them have. "002", "001", "04", "0" means a command length written with two digits, "04", and
    // a data length written with one, "0". Nothing is checked here, so that tests can build
    // headers that contradict themselves.
    return QByteArray(1, static_cast<char>(proto::kMarker)) + commandDigits + dataDigits + commandLength + dataLength;
}

// A stand-in for the lobby server: accepts connections and writes what the
// test scripts to the latest one.
class ScriptedServer {
public:
    ScriptedServer() {
        // Port 0 takes any free port, so tests can run side by side; port() tells which one it
        // became.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so all of them are fetched.
            while (QTcpSocket* peer = server_.nextPendingConnection()) {
                QObject::connect(peer, &QTcpSocket::readyRead, [this, peer] {
                    // Bytes from an earlier connection are ignored, so that `received` never mixes
                    // two of them.
                    if (peer == peers_.back()) received += peer->readAll();
                });
                peers_.push_back(peer);
                received.clear();
            }
        });
    }
    int port() const { return server_.serverPort(); }
    // Peers stay in the list after they disconnect, so this counts every connection the server has
    // had, and back() is the newest one.
    int connections() const { return static_cast<int>(peers_.size()); }
    // Waits until the n-th connection has come.
    bool waitForConnection(int n) { return waitFor([&] { return connections() >= n; }); }
    // Needs a connection: with no peer there is no back(). flush() gives the system what it will
    // take at once; the rest waits in Qt's buffer, where unsent() sees it.
    void send(const QByteArray& bytes) {
        peers_.back()->write(bytes);
        peers_.back()->flush();
    }
    void dropPeer() { peers_.back()->disconnectFromHost(); }  // after what waits to be sent
    // Bytes written and not yet handed to the system.
    qint64 unsent() const { return peers_.back()->bytesToWrite(); }
    // Tells whether the newest connection has ended, as the server side sees it.
    bool peerGone() const { return peers_.back()->state() == QAbstractSocket::UnconnectedState; }

    QByteArray received;  // from the latest connection

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> peers_;  // children of server_
};

struct Command {
    QString command, data;
    // Compares both strings, which lets the tests compare whole lists of commands.
    bool operator==(const Command&) const = default;
};
// googletest finds this by its name and uses it to print commands when a comparison fails.
void PrintTo(const Command& c, std::ostream* os) {
    *os << '(' << c.command.toStdString() << ", " << c.data.toStdString() << ')';
}

// A frame socket and what it raised, in order.
struct Client {
    std::unique_ptr<FrameSocket> socket = std::make_unique<FrameSocket>();
    std::vector<Command> commands;
    std::vector<std::string> events;  // "Connected", "Error 102", ...
    int reads = 0;                    // the socket's DataAvailable events

    // The handlers keep a pointer to this object, so a Client must stay where it was made; the
    // tests keep it as a local and pass it by reference.
    Client() {
        socket->Connected = [this] { events.push_back("Connected"); };
        socket->commandReceived = [this](const QString& c, const QString& d) { commands.push_back({c, d}); };
        socket->Error = [this] { events.push_back("Error " + std::to_string(socket->LastErrorCode())); };
        // Counts the reads, so that a test can wait until a piece has been taken in.
        fw::TCPSocket& base = *socket;
        // The capture copies the socket's own handler before the assignment replaces it, and the
        // new handler calls that copy. Without the call no frame would ever be read. Both happen
        // in the same event, so a wait on `reads` also sees what that read delivered at once.
        base.DataAvailable = [this, read = base.DataAvailable] {
            ++reads;
            read();
        };
    }
    void connectTo(int port) {
        socket->setAddress(QStringLiteral("127.0.0.1"));
        socket->setPort(port);
        socket->Connect();
    }
    // Looks through everything raised so far. A test that connects again has to clear `events`
    // first, or the old "Connected" ends its wait too early.
    bool raised(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Writes `bytes` from the server and waits until the socket has read them.
    bool feed(ScriptedServer& server, const QByteArray& bytes) {
        // Taken before sending, so that the read caused by these bytes is sure to be counted. It
        // waits for one read, which suits small pieces; a large block can come in several, and
        // tests then wait for the commands instead.
        const int before = reads;
        server.send(bytes);
        return waitFor([&] { return reads > before; });
    }
};

class FrameSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An exception that escapes from a handler would otherwise pass unnoticed by the test;
        // this turns it into a failure. A test that expects one sets its own report.
        fw::setUnhandledErrorReport([](const std::string& message) { ADD_FAILURE() << "unhandled: " << message; });
    }
    void TearDown() override { fw::setUnhandledErrorReport({}); }

    // Connects `client` to `server` as its n-th connection.
    ::testing::AssertionResult connect(Client& client, ScriptedServer& server, int n = 1) {
        // `n` is the number of connections this server has had, this one included. Both sides are
        // awaited: the server needs its peer before send(), and the client must have raised
        // "Connected".
        client.connectTo(server.port());
        if (!server.waitForConnection(n) || !waitFor([&] { return client.raised("Connected"); }))
            return ::testing::AssertionFailure() << "no connection";
        return ::testing::AssertionSuccess();
    }
};

// A stream of frames with junk before them, text outside ASCII, lengths of
// one, two and three digits, empty data and the marker byte inside data.
struct Stream {
    QByteArray bytes;
    std::vector<Command> commands;
    // The offset just past the frame's last byte, taken after the frame was appended.
    std::vector<qsizetype> ends;  // where each frame ends in bytes
    void add(std::string_view command, std::string_view data, Command expected) {
        bytes += frame(command, data);
        commands.push_back(std::move(expected));
        ends.push_back(bytes.size());
    }
    // How many frames lie whole in the first n bytes.
    size_t wholeIn(qsizetype n) const {
        // A frame is whole when its end lies within the first n bytes. The junk takes 28 bytes and
        // the first frame 15 (marker, two fields of three digits, two lengths of one digit,
        // "chat", "hi"), so it ends at 43: wholeIn(42) is 0 and wholeIn(43) is 1.
        return static_cast<size_t>(std::count_if(ends.begin(), ends.end(), [n](qsizetype e) { return e <= n; }));
    }
};

Stream sampleStream() {
    Stream s;
    s.bytes = "junk before the first marker";
    s.add("chat", "hi", {"chat", "hi"});
    // The data has 12 bytes but 11 characters, as the first letter takes two bytes in UTF-8. A
    // reader that counted characters would run into the next frame.
    s.add("UserList", "\xC3\x85sa\t1\rbo\t22", {"UserList", QString::fromUtf8("\u00C5sa\t1\rbo\t22")});
    s.add("chat", "", {"chat", ""});
    const std::string hundred(100, 'x');
    s.add("chat", hundred, {"chat", QString::fromStdString(hundred)});
    // The length 5 is given because the zero byte would otherwise end the text after "3". The
    // literal is split since "b" would be read as one more hex digit of the escape. The byte 0xFC
    // is not valid UTF-8 and arrives as U+FFFD.
    s.add("private", std::string_view("3\0a\xFC" "b", 5), {"private", QString("3") + QChar(0) + "a" + QChar(0xFFFD) + "b"});
    s.add("chat", "\xE2\x9C\x93 done", {"chat", QString::fromUtf8("\u2713 done")});
    return s;
}

TEST_F(FrameSocketTest, ReadsEveryFrameHoweverTheStreamIsCut) {
    ScriptedServer server;
    Client client;
    ASSERT_TRUE(connect(client, server));
    const Stream stream = sampleStream();

    {
        SCOPED_TRACE("in one write");
        ASSERT_TRUE(client.feed(server, stream.bytes));
        EXPECT_EQ(client.commands, stream.commands);
    }
    {
        SCOPED_TRACE("byte by byte");
        client.commands.clear();
        // After each byte the number of commands must be exact, which catches a frame delivered
        // too early as well as one held back until more bytes come.
        for (qsizetype i = 0; i < stream.bytes.size(); ++i) {
            ASSERT_TRUE(client.feed(server, stream.bytes.mid(i, 1)));
            ASSERT_EQ(client.commands.size(), stream.wholeIn(i + 1)) << "after byte " << i;
        }
        EXPECT_EQ(client.commands, stream.commands);
    }
    {
        SCOPED_TRACE("in two pieces, cut at every byte");
        // From 1 to size - 1, so that neither piece is empty. All rounds use one connection, so
        // after the last frame of a round the socket must be looking for a marker again and skip
        // the next round's junk.
        for (qsizetype cut = 1; cut < stream.bytes.size(); ++cut) {
            client.commands.clear();
            ASSERT_TRUE(client.feed(server, stream.bytes.left(cut)));
            ASSERT_EQ(client.commands.size(), stream.wholeIn(cut)) << "cut at " << cut;
            ASSERT_TRUE(client.feed(server, stream.bytes.mid(cut)));
            ASSERT_TRUE(waitFor([&] { return client.commands.size() >= stream.commands.size(); }));
            ASSERT_EQ(client.commands, stream.commands) << "cut at " << cut;
        }
    }
    // No cut led to an error or a new connection in any of the three rounds.
    EXPECT_EQ(client.events, std::vector<std::string>{"Connected"});
}

TEST_F(FrameSocketTest, ManyFramesBackToBackArriveInOrder) {
    ScriptedServer server;
    Client client;
    ASSERT_TRUE(connect(client, server));
    QByteArray bytes;
    std::vector<Command> expected;
    for (int i = 0; i < 3000; ++i) {
        // The lengths run through 300 different paddings, so the frames end at ever different
        // places in the blocks that the socket reads.
        const std::string data = std::to_string(i) + std::string(static_cast<size_t>(i % 300), 'd');
        bytes += frame("chat", data);
        expected.push_back({"chat", QString::fromStdString(data)});
    }
    server.send(bytes);
    ASSERT_TRUE(waitFor([&] { return client.commands.size() >= expected.size(); }));
    EXPECT_EQ(client.commands, expected);
}

TEST_F(FrameSocketTest, TakesFramesAtTheCapsAndRefusesAnyOtherFrameByClosing) {
    const std::string longestCommand(proto::kFromServerCaps.command, 'c');
    const std::string largestData(proto::kFromServerCaps.data, 'd');
    // The cases below write these numbers behind fixed digit counts, "002" for the command and
    // "007" for the data. If a cap changes so that cap + 1 has another number of digits, those
    // counts must change too, or the case is refused for the wrong reason.
    const std::string commandOverCap = std::to_string(proto::kFromServerCaps.command + 1);
    const std::string dataOverCap = std::to_string(proto::kFromServerCaps.data + 1);
    struct Case {
        const char* name;
        QByteArray bytes;  // sent between a frame before it and one after it
        std::vector<Command> delivered;
    };
    // An empty `delivered` means that the frame must be refused. Several refused cases send no
    // body, so the header alone has to be enough. Every malformed case breaks one rule: "-1", for
    // example, is given with its true count of two characters.
    const Case cases[] = {
        {"command at its cap", frame(longestCommand, "x"), {{QString::fromStdString(longestCommand), "x"}}},
        {"data at its cap", frame("UserList", largestData), {{"UserList", QString::fromStdString(largestData)}}},
        {"command one over its cap",
         head("002", "001", commandOverCap.c_str(), "0") + QByteArray(proto::kFromServerCaps.command + 1, 'c'), {}},
        {"data one over its cap", head("001", "007", "8", dataOverCap.c_str()), {}},
        {"data far over its cap, body never sent", head("001", "010", "4", "9999999999"), {}},
        {"digit count not a number", head("0a1", "001", "4", "0") + "chat", {}},
        {"digit count 0", head("000", "001", "", "0"), {}},
        {"digit count above 10", head("011", "001", "00000000004", "0") + "chat", {}},
        {"length with a leading zero", head("002", "001", "04", "0") + "chat", {}},
        {"negative length", head("001", "002", "4", "-1") + "chat", {}},
    };
    ScriptedServer server;
    // One client goes through all the cases, so each also shows that the socket can connect again
    // after the case before it, whether that was left connected or closed on an error.
    Client client;
    int connections = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.commands.clear();
        // Must come before connect(), which waits for a "Connected" in this list.
        client.events.clear();
        ASSERT_TRUE(connect(client, server, ++connections));
        server.send(frame("chat", "before") + c.bytes + frame("chat", "after"));

        std::vector<Command> expected{{"chat", "before"}};
        expected.insert(expected.end(), c.delivered.begin(), c.delivered.end());
        // An accepted frame: the one after it must arrive too, and the link stays up.
        if (!c.delivered.empty()) {
            expected.push_back({"chat", "after"});
            ASSERT_TRUE(waitFor([&] { return client.commands.size() >= expected.size(); }));
            EXPECT_EQ(client.commands, expected);
            EXPECT_TRUE(client.socket->IsConnected());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return client.raised("Error " + std::to_string(SocketError::Protocol)); }));
        // The socket has to close the link itself; the server does nothing to end it.
        ASSERT_TRUE(waitFor([&] { return server.peerGone(); })) << "the link stays open";
        // Gives a wrongly delivered "after" or a second error the time to turn up before the lists
        // are compared.
        runQueuedEvents();
        EXPECT_EQ(client.commands, expected);
        // Written as a number on purpose: the wait above uses the constant, and this line ties the
        // constant to 108.
        EXPECT_EQ(client.events, (std::vector<std::string>{"Connected", "Error 108"}));
        EXPECT_EQ(client.socket->LastErrorCode(), SocketError::Protocol);
        EXPECT_FALSE(client.socket->IsConnected());
    }
}

TEST_F(FrameSocketTest, HandlerMaySendOnTheSameSocket) {
    ScriptedServer server;
    Client client;
    ASSERT_TRUE(connect(client, server));
    // Replaces the handler that Client set, so it has to record the commands itself.
    client.socket->commandReceived = [&](const QString& command, const QString& data) {
        client.commands.push_back({command, data});
        if (command == "welcome") client.socket->sendCommand("Hello", QString::fromUtf8("\u00C5sa \u2713"));
    };
    // Both frames go out in one write, so the reply is sent while "next" may still wait in the
    // socket, and sending must not disturb it.
    server.send(frame("welcome", "7") + frame("chat", "next"));
    const QByteArray hello = frame("Hello", "\xC3\x85sa \xE2\x9C\x93");  // lengths count bytes
    // Waits for both directions, as the reply reaching the server and the second frame reaching
    // the handler are separate events.
    ASSERT_TRUE(waitFor([&] { return server.received.size() >= hello.size() && client.commands.size() >= 2; }));
    EXPECT_EQ(server.received, hello);
    EXPECT_EQ(client.commands, (std::vector<Command>{{"welcome", "7"}, {"chat", "next"}}));
}

// A flood of frames in one write, as a busy or hostile server sends it.
QByteArray flood(int frames, std::vector<Command>* expected = nullptr, int dataBytes = 0) {
    QByteArray bytes;
    for (int i = 0; i < frames; ++i) {
        std::string data = "line " + std::to_string(i);
        // Pads with dots, or cuts, so that each frame carries exactly `dataBytes` bytes of data.
        if (dataBytes > 0) data.resize(static_cast<size_t>(dataBytes), '.');
        bytes += frame("chat", data);
        if (expected) expected->push_back({"chat", QString::fromStdString(data)});
    }
    return bytes;
}

TEST_F(FrameSocketTest, AFloodArrivesInOrderWhileTheEventLoopRunsBetweenSlices) {
    ScriptedServer server;
    Client client;
    ASSERT_TRUE(connect(client, server));
    std::vector<Command> expected;
    const QByteArray bytes = flood(200000, &expected);
    // A zero timer stands for every other event: it must get its turn while
    // the frames are handled, not only after the last one.
    int turnsDuringFlood = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Turns before the first frame or after the last prove nothing, so only those in between
        // are counted.
        if (!client.commands.empty() && client.commands.size() < expected.size()) ++turnsDuringFlood;
    });
    // With an interval of 0 the timer fires whenever the event loop gets round to it.
    probe.start(0);
    server.send(bytes);
    ASSERT_TRUE(waitFor([&] { return client.commands.size() >= expected.size(); }));
    EXPECT_GT(turnsDuringFlood, 0) << "the frames were handled in one go";
    EXPECT_TRUE(client.commands == expected) << "frames lost or out of order";
}

TEST_F(FrameSocketTest, WhileFramesWaitTheServerIsHeldBack) {
    ScriptedServer server;
    Client client;
    ASSERT_TRUE(connect(client, server));
    constexpr int kFrames = 64 * 1024, kDataBytes = 1000;
    const QByteArray bytes = flood(kFrames, nullptr, kDataBytes);
    // How far the server got ahead of the frames handled: the client holds
    // what lies between (with the system's buffers on both sides).
    qint64 handled = 0, aheadMost = 0;
    client.socket->commandReceived = [&](const QString& command, const QString& data) {
        // The data is plain ASCII, so turning it back into bytes gives the size the frame had on
        // the wire.
        handled += static_cast<qint64>(proto::frameSize(command.toStdString(), data.toStdString()));
        // All bytes, less those the server still holds, less those handled. If 60 of 64 MB are
        // unsent and 1 MB is handled, 3 MB lie between. The largest value seen is what counts,
        // since the gap is closed again at the end.
        aheadMost = std::max(aheadMost, bytes.size() - server.unsent() - handled);
        // An empty entry is enough for counting and spares keeping the data a second time.
        client.commands.push_back({});
    };
    server.send(bytes);
    ASSERT_TRUE(waitFor([&] { return client.commands.size() >= static_cast<size_t>(kFrames); }));
    // The sizes add up to all that was sent, so the gap above was measured with the right numbers.
    EXPECT_EQ(handled, bytes.size());
    // 64 MB sent; the loopback's buffers take a few MB at most.
    EXPECT_LT(aheadMost, 16 * 1024 * 1024) << "the client read ahead without bound";
}

TEST_F(FrameSocketTest, TheErrorComesAfterEveryFrameThatCameBeforeIt) {
    ScriptedServer server;
    Client client;
    ASSERT_TRUE(connect(client, server));
    std::vector<Command> expected;
    // The last frame lacks three bytes and can never be completed, so it is not in `expected`.
    const QByteArray bytes = flood(100000, &expected) + frame("chat", "cut off").chopped(3);
    size_t framesBeforeError = 0;
    // Notes how many frames had come at the moment of the error. The final count could not show an
    // error that overtook waiting frames, as they might still arrive afterwards.
    client.socket->Error = [&] {
        framesBeforeError = client.commands.size();
        client.events.push_back("Error " + std::to_string(client.socket->LastErrorCode()));
    };
    server.send(bytes);
    // The server closes once everything written has gone out, so the end of the link follows right
    // behind the last bytes.
    server.dropPeer();
    ASSERT_TRUE(waitFor([&] { return client.raised("Error 102"); }));
    EXPECT_EQ(framesBeforeError, expected.size());
    // Leaves room for a late frame or a second error before the final comparison.
    runQueuedEvents();
    EXPECT_TRUE(client.commands == expected);
    EXPECT_EQ(client.events, (std::vector<std::string>{"Connected", "Error 102"}));
}

TEST_F(FrameSocketTest, AHandlerThatEndsTheConnectionInAFloodEndsThatRead) {
    struct Case {
        const char* name;
        // Called from inside the command handler, while frames that were already sent still wait
        // behind the current one.
        std::function<void(Client&, int port)> end;
    };
    const Case cases[] = {
        {"closes", [](Client& c, int) { c.socket->Close(); }},
        {"connects again", [](Client& c, int port) { c.connectTo(port); }},
    };
    constexpr int kFrames = 100000, kEndAt = 60000;  // well past the first slice
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server;
        Client client;
        ASSERT_TRUE(connect(client, server));
        client.socket->commandReceived = [&](const QString& command, const QString& data) {
            client.commands.push_back({command, data});
            // Equal and not "at least": the handler runs again for "welcome" on the new connection
            // and must not end that one too.
            if (client.commands.size() == kEndAt) c.end(client, server.port());
        };
        server.send(flood(kFrames));
        ASSERT_TRUE(waitFor([&] { return client.commands.size() >= kEndAt; }));
        if (std::string(c.name) == "connects again") {
            // The server writes to its newest peer, so it must have the second connection before
            // "welcome" is sent.
            ASSERT_TRUE(server.waitForConnection(2));
            ASSERT_TRUE(waitFor([&] { return client.socket->IsConnected(); }));
            server.send(frame("welcome", "2"));
            ASSERT_TRUE(waitFor([&] { return client.commands.size() > kEndAt; }));
            runQueuedEvents();
            // Exactly one more than at the end: the 40000 frames left of the first connection are
            // dropped, even those the client had already read.
            ASSERT_EQ(client.commands.size(), kEndAt + 1u) << "a frame of the old connection came after the end";
            EXPECT_EQ(client.commands.back(), (Command{"welcome", "2"}));
        } else {
            runQueuedEvents();
            // Nothing came after the handler closed the socket, although 40000 frames were still
            // to come.
            EXPECT_EQ(client.commands.size(), static_cast<size_t>(kEndAt));
            EXPECT_FALSE(client.socket->IsConnected());
        }
    }
}

// A window that owns the socket, as the lobby window does.
class OwnerWindow : public fw::Window {
public:
    FrameSocket* socket = nullptr;

protected:
    // Sets the pointer for the tests; the window is the owner and the socket goes when the window
    // goes.
    void CreateControls() override { socket = add(new FrameSocket(this), "socket"); }
};

TEST_F(FrameSocketTest, HandlerMayEndTheSocketOrItsOwner) {
    struct Case {
        const char* name;
        // What the handler does on the first frame.
        std::function<void(fw::Window& owner, FrameSocket& socket)> end;
    };
    const Case cases[] = {
        {"closes the socket", [](fw::Window&, FrameSocket& socket) { socket.Close(); }},
        {"closes the owner window", [](fw::Window& owner, FrameSocket&) { owner.Close(); }},
        {"destroys the owner window", [](fw::Window& owner, FrameSocket&) { delete &owner; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server;
        // Becomes null by itself when the handler destroys the window, so the delete at the end of
        // the loop is then a delete of null, which does nothing.
        QPointer<OwnerWindow> owner = &fw::implicitInstance<OwnerWindow>();
        // Good for setting up only. Once the frames are sent, the handler may have destroyed the
        // socket, and the checks after that use the test's own variables.
        FrameSocket& socket = *owner->socket;
        int handled = 0, errors = 0;
        bool connected = false;
        socket.Connected = owner->bind([&] { connected = true; });
        socket.Error = owner->bind([&] { ++errors; });
        socket.commandReceived = [&, w = owner.data()](const QString&, const QString&) {
            w->bind([&] {
                // Ends on the first frame alone, and as the last thing it does: afterwards the
                // window and the socket may be gone, so nothing here may touch them.
                if (++handled == 1) c.end(*w, *w->socket);
            })();
        };
        socket.setAddress(QStringLiteral("127.0.0.1"));
        socket.setPort(server.port());
        socket.Connect();
        ASSERT_TRUE(waitFor([&] { return connected; }));

        // One write, so that the second and third frame are likely to be in the socket already
        // when the first ends it.
        server.send(frame("chat", "one") + frame("chat", "two") + frame("chat", "three"));
        // Needs both: the handler has run, and the server has seen the link close, which must
        // happen in all three cases.
        ASSERT_TRUE(waitFor([&] { return handled > 0 && server.peerGone(); }));
        runQueuedEvents();
        EXPECT_EQ(handled, 1) << "a frame came after the end";
        EXPECT_EQ(errors, 0) << "a local close is silent";
        delete owner.data();
    }
}

TEST_F(FrameSocketTest, NewConnectionStartsAtTheNextMarker) {
    struct Case {
        const char* name;
        // It may do nothing: in "Connect while connected" the connect() that follows ends the
        // first connection.
        std::function<void(Client& client, ScriptedServer& server)> leave;  // ends the first connection
    };
    const Case cases[] = {
        {"Close, then Connect", [](Client& client, ScriptedServer&) { client.socket->Close(); }},
        {"Connect while connected", [](Client&, ScriptedServer&) {}},
        {"the server drops the link",
         [](Client& client, ScriptedServer& server) {
             server.dropPeer();
             // Inside the lambda this leaves the lambda and not the test.
             ASSERT_TRUE(waitFor([&] { return client.raised("Error 102"); }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server;
        Client client;
        ASSERT_TRUE(connect(client, server));
        const QByteArray cut = frame("chat", "a line that never ends");
        // The client now holds a frame that still wants 5 bytes. If a new connection kept that
        // state, the first 5 bytes of "welcome" would be taken as the end of the old line.
        ASSERT_TRUE(client.feed(server, cut.left(cut.size() - 5)));
        c.leave(client, server);
        // Removes the first "Connected", on which the next connect() would otherwise return at
        // once, and the error of the dropped link.
        client.events.clear();
        ASSERT_TRUE(connect(client, server, 2));
        server.send(frame("welcome", "1") + frame("chat", "hi"));
        ASSERT_TRUE(waitFor([&] { return client.commands.size() >= 2; }));
        runQueuedEvents();
        // The commands were not cleared, so this also shows that the half frame was never
        // delivered.
        EXPECT_EQ(client.commands, (std::vector<Command>{{"welcome", "1"}, {"chat", "hi"}}));
        EXPECT_EQ(client.events, std::vector<std::string>{"Connected"});
    }
}

TEST_F(FrameSocketTest, PortOutOfRangeGivesErrorWithoutConnecting) {
    // Values on both sides of the valid range, 1 to 65535. There is no server in this test, as
    // nothing may be dialled.
    for (int port : {0, -1, 65536, 70000}) {
        SCOPED_TRACE(port);
        Client client;
        client.connectTo(port);
        ASSERT_TRUE(waitFor([&] { return !client.events.empty(); }));
        runQueuedEvents();
        // The error is the only event: no "Connected" and no second report.
        EXPECT_EQ(client.events, std::vector<std::string>{"Error " + std::to_string(SocketError::BadAddress)});
        EXPECT_FALSE(client.socket->IsConnected());
    }
}

TEST_F(FrameSocketTest, HandlerThatThrowsLosesNoLaterFrame) {
    std::vector<std::string> reports;
    // Takes the place of the fixture's report, which would fail the test. `reports` is declared
    // before the client and so outlives the socket that reports to it.
    fw::setUnhandledErrorReport([&](const std::string& message) { reports.push_back(message); });
    ScriptedServer server;
    Client client;
    ASSERT_TRUE(connect(client, server));
    client.socket->commandReceived = [&](const QString& command, const QString& data) {
        client.commands.push_back({command, data});
        // Thrown after the command was recorded, so "bad" is in the list and the wait for two
        // commands can end.
        if (data == "bad") throw std::runtime_error("handler failed");
    };
    server.send(frame("chat", "bad") + frame("chat", "good"));
    ASSERT_TRUE(waitFor([&] { return client.commands.size() >= 2; }));
    EXPECT_EQ(client.commands, (std::vector<Command>{{"chat", "bad"}, {"chat", "good"}}));
    ASSERT_EQ(reports.size(), 1u);
    // Searches within the message, as the report may put other words around the exception's text.
    EXPECT_NE(reports[0].find("handler failed"), std::string::npos);
}

// The real pelgrove-lobby on loopback and a free port.
class LobbyProcess {
public:
    LobbyProcess() {
        // Puts both output streams into one, so that the port line is found on either and output()
        // shows errors as well.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the lobby pick a free port, which is then read from what it prints.
        process_.start(QStringLiteral(PELGROVE_LOBBY_PATH), {"--port", "0", "--bind", "127.0.0.1"});
        const QRegularExpression listening("listening on port (\\d+)");
        waitFor([&] {
            // The output is collected, as the line may arrive in pieces. The wait also ends when
            // the process is no longer running; port() then stays 0, which the test checks first.
            output_ += process_.readAll();
            const auto match = listening.match(QString::fromUtf8(output_));
            if (match.hasMatch()) port_ = match.captured(1).toInt();
            return port_ > 0 || process_.state() == QProcess::NotRunning;
        });
    }
    ~LobbyProcess() { stop(); }
    int port() const { return port_; }
    QByteArray output() const { return output_; }
    // Ends it as an operator would; true when it stopped cleanly.
    bool stop() {
        // A lobby that has already ended is judged by its exit code, so the destructor may call
        // this again after a test did.
        if (process_.state() == QProcess::NotRunning) return process_.exitCode() == 0;
        // Asks the process to end and does not kill it, so that its own shutdown is tested too.
        process_.terminate();
        return process_.waitForFinished(kPatience) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

private:
    QProcess process_;
    QByteArray output_;
    int port_ = 0;
};

TEST_F(FrameSocketTest, TalksToTheRealLobbyServer) {
    LobbyProcess lobby;
    ASSERT_GT(lobby.port(), 0) << lobby.output().toStdString();
    Client client;
    const QString nickname = QString::fromUtf8("\u00C5sa");
    QString id;
    // The handler carries the conversation: it answers "welcome" with the nickname and "gamelist"
    // with a chat line, so each step waits for the server's step before it.
    client.socket->commandReceived = [&](const QString& command, const QString& data) {
        client.commands.push_back({command, data});
        if (command == "welcome") {
            id = data;
            client.socket->sendCommand("Hello", nickname);
        } else if (command == "gamelist") {
            client.socket->sendCommand("chat", QString::fromUtf8("h\u00E9llo \u2713"));
        }
    };
    client.connectTo(lobby.port());
    // Four commands end the exchange: "welcome", "UserList", "gamelist" and the chat line coming
    // back.
    ASSERT_TRUE(waitFor([&] { return client.commands.size() >= 4; })) << lobby.output().toStdString();
    ASSERT_EQ(client.commands.size(), 4u);
    EXPECT_EQ(client.commands[0].command, "welcome");
    // The id is the one that "welcome" carried, after the nickname and a tab.
    EXPECT_EQ(client.commands[1], (Command{"UserList", nickname + "\t" + id}));
    EXPECT_EQ(client.commands[2].command, "gamelist");
    // The server puts the nickname before the line; the letters outside ASCII have made the way
    // there and back unchanged.
    EXPECT_EQ(client.commands[3], (Command{"chat", nickname + QString::fromUtf8(": h\u00E9llo \u2713")}));

    EXPECT_TRUE(lobby.stop()) << lobby.output().toStdString();
    // stop() waits for the process without this loop, so the client learns of the lost link here,
    // when its events run again.
    ASSERT_TRUE(waitFor([&] { return client.raised("Error " + std::to_string(SocketError::Lost)); }));
}

}  // namespace
