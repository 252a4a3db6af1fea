/*
 * Drives fw::TCPSocket over loopback, against itself and against plain Qt sockets, and checks
 * which events it raises, in what order and with which bytes. Both ends live in one thread, so
 * nothing moves until a wait runs the event loop. A Peer logs the callbacks of one socket,
 * connectPair joins two of them, and the tests compare the logs and received bytes. To show that
 * something does not happen, a test first drains the queued events and then looks at the log. The
 * fixture turns an error that reaches the unhandled report into a test failure.
 */
#include "core/errors.h"
#include "core/tcpsocket.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace SocketError = fw::SocketError;
using fw::TCPSocket;

namespace {

constexpr int kPatience = 10000;  // ms an expected event may take
const QString kLoopback = QStringLiteral("127.0.0.1");

// Runs the event loop while it waits and returns as soon as the condition holds, so kPatience
// costs time only when a test fails. The condition is evaluated many times.
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kPatience); }

// Waits until every event queued so far has run: whatever a socket had on its
// way when this is called has been delivered (or dropped) afterwards.
void runQueuedEvents() {
    bool reached = false;
    // Posted events of equal priority are delivered in the order they were posted, so this call
    // runs behind those already in the queue.
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    // A fatal assertion leaves only the function it stands in: the test is marked as failed, but
    // the caller goes on.
    ASSERT_TRUE(waitFor([&] { return reached; }));
}

// A port on which nothing listens.
int closedPort() {
    // Port 0 lets the system choose a free port. The server closes when it goes out of scope, so
    // the number returned is one that was just given up.
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

// One socket and what it raised, in order. DataAvailable reads everything.
struct Peer {
    // Held by pointer so that a test can destroy the socket alone and keep the Peer with its log.
    std::unique_ptr<TCPSocket> socket = std::make_unique<TCPSocket>();
    std::vector<std::string> events;
    QByteArray received;

    // The callbacks capture this, so a Peer has to stay at the address where it was built; the
    // tests keep them as local variables and pass them by reference.
    Peer() {
        socket->Connected = [this] { events.push_back("Connected"); };
        socket->DataAvailable = [this] {
            events.push_back("Data");
            received += socket->ReadAll();
        };
        // The code is read while the event is raised, so the log keeps it even if a later failure
        // changes LastErrorCode.
        socket->Error = [this] { events.push_back("Error " + std::to_string(socket->LastErrorCode())); };
    }

    // The events with repeated "Data" folded into one, e.g. "Connected Data Error 102".
    std::string summary() const {
        std::string s;
        for (size_t i = 0; i < events.size(); ++i) {
            // TCP keeps no message boundaries, so how many Data events a transfer takes varies
            // from run to run. Only neighbours are folded; a Data after some other event stays
            // visible.
            if (i > 0 && events[i] == "Data" && events[i - 1] == "Data") continue;
            s += (s.empty() ? "" : " ") + events[i];
        }
        return s;
    }
    bool raised(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    bool erred() const {
        // rfind with position 0 can match only at the start, which makes this a prefix test for an
        // Error of any code.
        return std::any_of(events.begin(), events.end(), [](const std::string& e) { return e.rfind("Error", 0) == 0; });
    }
    // With port 0 the system picks the port, and localPort tells which one it was.
    void listen(int port = 0) {
        socket->setPort(port);
        socket->Listen();
    }
    void connectTo(int port, const QString& address = kLoopback) {
        socket->setAddress(address);
        socket->setPort(port);
        socket->Connect();
    }
};

// `host` listens on `port`, `guest` connects to it; both raise Connected.
::testing::AssertionResult connectPair(Peer& host, Peer& guest, int port = 0) {
    // Returns an AssertionResult rather than asserting, so the caller's ASSERT_TRUE ends the test
    // itself and prints both logs.
    host.listen(port);
    // The result of Listen can be seen at once; only its events come later. A port in use
    // therefore shows here, without a wait.
    if (!host.socket->IsListening()) return ::testing::AssertionFailure() << "host does not listen";
    guest.connectTo(host.socket->localPort());
    // The two ends learn of the link at different moments, so both logs have to be awaited.
    if (!waitFor([&] { return host.raised("Connected") && guest.raised("Connected"); }))
        return ::testing::AssertionFailure() << "no connection; host: " << host.summary()
                                             << "; guest: " << guest.summary();
    return ::testing::AssertionSuccess();
}

// Bytes of every value, so that nothing in the way may treat some of them specially.
QByteArray pattern(int size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    // 7 is odd, so any 256 bytes in a row hold each value once. The seed moves the start: seed 0
    // begins 0, 7, 14 and seed 1 begins 31, 38, 45, so chunks that change places are noticed.
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 31) & 0xFF);
    return bytes;
}

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces a report that is shared beyond this fixture, which is why TearDown puts an
        // empty one back.
        fw::setUnhandledErrorReport([](const std::string& message) { ADD_FAILURE() << "unhandled: " << message; });
    }
    void TearDown() override { fw::setUnhandledErrorReport({}); }
};

TEST_F(SocketTest, ListenAndConnectBothRaiseConnectedWithLowDelay) {
    Peer host, guest;
    host.listen();
    const int port = host.socket->localPort();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(host.socket->IsListening());
    EXPECT_FALSE(host.socket->IsConnected());

    guest.connectTo(port);
    // No event loop has run since Connect, so an entry here would have been raised from inside the
    // call.
    EXPECT_TRUE(guest.events.empty()) << "Connected must come from the event loop";
    ASSERT_TRUE(waitFor([&] { return host.raised("Connected") && guest.raised("Connected"); }));
    // Gives a second Connected or a stray Error the chance to show up before the logs are
    // compared.
    runQueuedEvents();

    EXPECT_EQ(host.summary(), "Connected");
    EXPECT_EQ(guest.summary(), "Connected");
    EXPECT_TRUE(host.socket->IsConnected());
    EXPECT_TRUE(guest.socket->IsConnected());
    // Taking the peer ends the wait, yet localPort goes on naming the port that was listened on.
    EXPECT_FALSE(host.socket->IsListening());
    EXPECT_EQ(host.socket->localPort(), port);
    EXPECT_NE(guest.socket->localPort(), 0);
    for (Peer* peer : {&host, &guest}) {
        auto* connection = peer->socket->findChild<QTcpSocket*>();
        ASSERT_NE(connection, nullptr);
        // The low delay option switches off the gathering of small writes, which would otherwise
        // hold a short message back until earlier bytes are acknowledged.
        EXPECT_EQ(connection->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    }
}

TEST_F(SocketTest, WritesArriveWholeAndInOrder) {
    struct Case {
        const char* name;
        int writes;
        int size;  // bytes per write
        bool fromHost, fromGuest;
    };
    // The sizes run from a single write of 4 bytes to three of 400000, 1.2 million bytes in all,
    // far more than one read is likely to bring.
    const Case cases[] = {
        {"one short write, host to guest", 1, 4, true, false},
        {"one short write, guest to host", 1, 4, false, true},
        {"many small writes", 200, 13, true, false},
        {"large writes", 3, 400000, false, true},
        {"both ways at once", 50, 1000, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer host, guest;
        ASSERT_TRUE(connectPair(host, guest));
        QByteArray toGuest, toHost;
        for (int i = 0; i < c.writes; ++i) {
            // The write's index is the seed, so each chunk of a case starts with a different byte.
            const QByteArray chunk = pattern(c.size, i);
            if (c.fromHost) {
                host.socket->Write(chunk);
                toGuest += chunk;
            }
            if (c.fromGuest) {
                guest.socket->Write(chunk);
                toHost += chunk;
            }
        }
        // At least, not exactly: surplus bytes end the wait and then fail the comparison, instead
        // of running into the timeout. A side that is sent nothing meets its condition at once.
        ASSERT_TRUE(waitFor([&] { return guest.received.size() >= toGuest.size() && host.received.size() >= toHost.size(); }));
        runQueuedEvents();
        // Compared inside EXPECT_TRUE, so a failure does not print the whole transfer.
        EXPECT_TRUE(guest.received == toGuest);
        EXPECT_TRUE(host.received == toHost);
        EXPECT_FALSE(host.erred() || guest.erred()) << host.summary() << " / " << guest.summary();
    }
}

TEST_F(SocketTest, TextIsWrittenAsItsBytes) {
    Peer host, guest;
    ASSERT_TRUE(connectPair(host, guest));
    host.socket->Write(QString::fromUtf8("1,2,\u2030666\u2030\r"));
    // U+2030 takes three bytes in UTF-8, so the 10 characters become 14 bytes. The literal is
    // split because a hex escape would otherwise swallow the digits 666 that follow it.
    const QByteArray expected("1,2,\xE2\x80\xB0" "666\xE2\x80\xB0\r");
    ASSERT_TRUE(waitFor([&] { return guest.received.size() >= expected.size(); }));
    EXPECT_EQ(guest.received, expected);
}

TEST_F(SocketTest, ListenTakesOnePeerAndRefusesTheRest) {
    Peer host;
    host.listen();
    const int port = host.socket->localPort();
    // Two peers knock at once: the first is taken, the second turned away.
    QTcpSocket first, second;
    first.connectToHost(QHostAddress::LocalHost, port);
    second.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitFor([&] { return host.raised("Connected"); }));
    host.socket->Write(QByteArray("only you"));
    // Which of the two is taken is not fixed, so either outcome will do, as long as one holds the
    // 8 bytes of "only you" and the other is disconnected.
    ASSERT_TRUE(waitFor([&] {
        const bool firstHasIt = first.bytesAvailable() >= 8, secondHasIt = second.bytesAvailable() >= 8;
        const bool firstGone = first.state() == QAbstractSocket::UnconnectedState;
        const bool secondGone = second.state() == QAbstractSocket::UnconnectedState;
        return (firstHasIt && secondGone) || (secondHasIt && firstGone);
    })) << "first: " << first.state() << ", second: " << second.state();
    QTcpSocket& taken = first.bytesAvailable() >= 8 ? first : second;
    EXPECT_EQ(taken.readAll(), QByteArray("only you"));

    // A peer that comes later is refused.
    Peer late;
    // The wait ended when the first peer was taken, so nothing listens on the port any more and
    // the system refuses the attempt.
    late.connectTo(port);
    ASSERT_TRUE(waitFor([&] { return late.erred(); }));
    EXPECT_EQ(late.summary(), "Error " + std::to_string(SocketError::Refused));

    // The host's own connection goes on.
    taken.write("still here");
    ASSERT_TRUE(waitFor([&] { return host.received.size() >= 10; }));
    EXPECT_EQ(host.received, QByteArray("still here"));
    // Neither the peer turned away nor the late one leaves a trace in the host's log.
    EXPECT_EQ(host.summary(), "Connected Data");
    EXPECT_TRUE(host.socket->IsConnected());
}

TEST_F(SocketTest, PeerThatGoesGivesLostAfterItsLastData) {
    struct Case {
        const char* name;
        bool hostGoes;
        bool destroyed;  // the peer's socket is destroyed rather than closed
    };
    const Case cases[] = {
        {"host closes", true, false},
        {"guest closes", false, false},
        {"host destroyed", true, true},
        {"guest destroyed", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer host, guest;
        ASSERT_TRUE(connectPair(host, guest));
        Peer& goes = c.hostGoes ? host : guest;
        Peer& stays = c.hostGoes ? guest : host;
        goes.socket->Write(QByteArray("first,"));
        // The goodbye follows in the same turn, before the event loop can send anything more, so
        // closing and destroying must both still deliver what was written.
        goes.socket->Write(QByteArray("last words"));
        // Only the socket goes; the Peer stays, with a null socket that must not be used from here
        // on.
        if (c.destroyed) goes.socket.reset();
        else goes.socket->Close();

        ASSERT_TRUE(waitFor([&] { return stays.erred(); }));
        EXPECT_EQ(stays.summary(), "Connected Data Error 102");
        EXPECT_EQ(stays.received, QByteArray("first,last words"));
        EXPECT_EQ(stays.socket->LastErrorCode(), SocketError::Lost);
        EXPECT_FALSE(stays.socket->IsConnected());

        // After the Error the socket is idle and serves a new connection.
        Peer next;
        // The survivor now takes the listening side, even where it was the guest before.
        ASSERT_TRUE(connectPair(stays, next));
        next.socket->Write(QByteArray("again"));
        // Only the end is compared, because received still holds the words of the first
        // connection.
        ASSERT_TRUE(waitFor([&] { return stays.received.endsWith("again"); }));
    }
}

TEST_F(SocketTest, BytesLeftUnreadAreStillReadAfterThePeerCloses) {
    Peer host, guest;
    ASSERT_TRUE(connectPair(host, guest));
    int announced = 0;
    QByteArray readAtError;
    // Takes the place of the Peer's own handler, which would have read the bytes as they came.
    // Here they stay in the socket until the Error.
    guest.socket->DataAvailable = [&] { ++announced; };
    // The read happens inside the Error handler: the connection is already lost there, but its
    // last bytes can still be fetched.
    guest.socket->Error = [&] { readAtError = guest.socket->ReadAll(); };
    host.socket->Write(QByteArray("unread words"));
    host.socket->Close();
    ASSERT_TRUE(waitFor([&] { return !guest.socket->IsConnected() && announced > 0 && !readAtError.isEmpty(); }));
    EXPECT_EQ(readAtError, QByteArray("unread words"));
    EXPECT_EQ(guest.socket->LastErrorCode(), SocketError::Lost);
}

TEST_F(SocketTest, ConnectThatCannotProceedGivesItsCodeLater) {
    struct Case {
        const char* name;
        QString address;
        int port;  // -2: a port on which nothing listens
        int code;
    };
    const Case cases[] = {
        {"nothing listens", kLoopback, -2, SocketError::Refused},
        {"port 0", kLoopback, 0, SocketError::BadAddress},
        {"negative port", kLoopback, -1, SocketError::BadAddress},
        {"port above 65535", kLoopback, 70000, SocketError::BadAddress},
        {"no address", QString(), 2763, SocketError::BadAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer;
        // The -2 is replaced here by a port that was just given up. It cannot be -1, which is a
        // case of its own.
        peer.connectTo(c.port == -2 ? closedPort() : c.port, c.address);
        // An unusable port or address is reported through the event loop as well, so the code
        // after Connect runs before its Error handler in each case.
        EXPECT_TRUE(peer.events.empty()) << "the Error must not come from inside Connect";
        ASSERT_TRUE(waitFor([&] { return peer.erred(); }));
        // A second Error for the same attempt would be in the log after this.
        runQueuedEvents();
        EXPECT_EQ(peer.summary(), "Error " + std::to_string(c.code));
        EXPECT_FALSE(peer.socket->IsConnected());

        // The socket can be used again.
        Peer host;
        host.listen();
        // The log still holds the Error of the failed attempt but no Connected, so the one awaited
        // can only come from this attempt.
        peer.connectTo(host.socket->localPort());
        ASSERT_TRUE(waitFor([&] { return peer.raised("Connected"); }));
    }
}

TEST_F(SocketTest, ListenThatCannotProceedGivesItsCodeLater) {
    Peer holder;
    // Has to come before the table, which reads the port it holds. The holder lives outside the
    // loop, so the port stays taken throughout.
    holder.listen();
    struct Case {
        const char* name;
        int port;
        int code;
    };
    const Case cases[] = {
        {"port in use", holder.socket->localPort(), SocketError::AddressInUse},
        {"negative port", -1, SocketError::BadAddress},
        {"port above 65535", 70000, SocketError::BadAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer;
        peer.listen(c.port);
        EXPECT_TRUE(peer.events.empty()) << "the Error must not come from inside Listen";
        // The failure is already visible in the state, although its Error is still to come.
        EXPECT_FALSE(peer.socket->IsListening());
        ASSERT_TRUE(waitFor([&] { return peer.erred(); }));
        runQueuedEvents();
        EXPECT_EQ(peer.summary(), "Error " + std::to_string(c.code));
        EXPECT_EQ(peer.socket->LastErrorCode(), c.code);

        // The socket can listen again elsewhere.
        Peer guest;
        // With no port given, the peer listens on one the system picks, away from the one that
        // failed.
        ASSERT_TRUE(connectPair(peer, guest));
    }
    // The socket that holds the port is not disturbed.
    Peer guest;
    // Proves that the attempt on the same port took nothing from the holder: it still accepts its
    // peer and has logged nothing else.
    guest.connectTo(holder.socket->localPort());
    ASSERT_TRUE(waitFor([&] { return holder.raised("Connected") && guest.raised("Connected"); }));
    EXPECT_EQ(holder.summary(), "Connected");
}

TEST_F(SocketTest, ListenAgainOnTheSamePortAfterClose) {
    for (bool hadPeer : {false, true}) {
        SCOPED_TRACE(hadPeer ? "after a connection" : "after a wait");
        Peer host, first;
        host.listen();
        const int port = host.socket->localPort();
        if (hadPeer) {
            first.connectTo(port);
            ASSERT_TRUE(waitFor([&] { return host.raised("Connected") && first.raised("Connected"); }));
        }
        host.socket->Close();
        EXPECT_FALSE(host.socket->IsListening());
        EXPECT_FALSE(host.socket->IsConnected());

        // Without this the old Connected would satisfy connectPair before the new peer has
        // arrived.
        host.events.clear();
        Peer second;
        // The side that closes a TCP connection first can leave the port in a waiting state for
        // some time; listening on it again must succeed all the same.
        ASSERT_TRUE(connectPair(host, second, port));
        EXPECT_EQ(host.socket->localPort(), port);
        second.socket->Write(QByteArray("hello"));
        ASSERT_TRUE(waitFor([&] { return host.received == "hello"; }));
        if (hadPeer) {
            ASSERT_TRUE(waitFor([&] { return first.raised("Error 102"); }));
        }
        // The end of the first connection was closed locally, so it adds no Error to the host's
        // new log.
        EXPECT_EQ(host.summary(), "Connected Data");
    }
}

TEST_F(SocketTest, LocalCloseIsSilentInEveryState) {
    struct Case {
        const char* name;
        // Brings `peer` into a state, closes it there, and waits until
        // whatever the old state would still have raised has had its chance.
        std::function<void(Peer& peer)> closeAndSettle;
    };
    const Case cases[] = {
        {"listening",
         [](Peer& peer) {
             peer.listen();
             const int port = peer.socket->localPort();
             peer.socket->Close();
             QTcpSocket knock;
             // Checks from outside that the port is really given up: the attempt has to be
             // refused, not left hanging in a queue.
             knock.connectToHost(QHostAddress::LocalHost, port);
             ASSERT_TRUE(waitFor([&] { return knock.state() == QAbstractSocket::UnconnectedState; }));
             EXPECT_EQ(knock.error(), QAbstractSocket::ConnectionRefusedError);
         }},
        {"listening failed, with its Error on its way",
         [](Peer& peer) {
             Peer holder;
             holder.listen();
             peer.listen(holder.socket->localPort());
             // The failed Listen has queued its Error by now, and Close has to call it back.
             // Running the queue afterwards would reveal one that slipped through.
             peer.socket->Close();
             runQueuedEvents();
         }},
        {"connecting to a port where nothing listens",
         [](Peer& peer) {
             const int port = closedPort();
             peer.connectTo(port);
             peer.socket->Close();
             Peer control;  // the same attempt, left alone, fails
             control.connectTo(port);
             // The control started later on the same port, so once it has failed, the closed
             // attempt has had its time to fail too.
             ASSERT_TRUE(waitFor([&] { return control.erred(); }));
             runQueuedEvents();
         }},
        {"connected, with bytes on their way in",
         [](Peer& peer) {
             Peer other;
             ASSERT_TRUE(connectPair(other, peer));
             // The Connected of the setup is expected; clearing it lets the shared check below ask
             // for an empty log.
             peer.events.clear();
             other.socket->Write(QByteArray("unread"));
             // No event loop runs between the write and this Close, so the peer closes without
             // having seen the bytes.
             peer.socket->Close();
             other.socket->Write(QByteArray("more"));
             ASSERT_TRUE(waitFor([&] { return other.raised("Error 102"); }));
             runQueuedEvents();
         }},
        {"closed from DataAvailable while the peer's close is on its way",
         [](Peer& peer) {
             Peer other;
             ASSERT_TRUE(connectPair(other, peer));
             peer.events.clear();
             bool closed = false;
             peer.socket->DataAvailable = [&] {
                 peer.socket->Close();
                 closed = true;
             };
             other.socket->Write(QByteArray("bye"));
             // Bytes and end of the connection travel together, so the loss can already be known
             // when DataAvailable runs. The Close made there must keep the Error from following.
             other.socket->Close();
             ASSERT_TRUE(waitFor([&] { return closed; }));
             runQueuedEvents();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer;
        // An assertion that fails inside the case leaves only its lambda; the checks below run
        // anyway.
        c.closeAndSettle(peer);
        EXPECT_EQ(peer.summary(), "");
        EXPECT_FALSE(peer.socket->IsConnected());
        EXPECT_FALSE(peer.socket->IsListening());
        // A local Close discards what was unread, unlike a loss caused by the other side, after
        // which the bytes can still be read.
        EXPECT_TRUE(peer.socket->ReadAll().isEmpty());
    }
}

// Qt's sockets exist only while a socket waits or carries a connection: an
// idle one (the board's and the lobby's until they are used) holds none, and
// the end of a connection, local or not, gives them back.
TEST_F(SocketTest, OnlyAWaitOrAConnectionHoldsQtSockets) {
    const auto holdsNone = [](const TCPSocket& socket) {
        // Delivers pending deletions first, so that Qt sockets already given up but not yet
        // destroyed are not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return socket.findChildren<QAbstractSocket*>().isEmpty() && socket.findChildren<QTcpServer*>().isEmpty();
    };
    Peer host, guest;
    EXPECT_TRUE(holdsNone(*host.socket));
    EXPECT_EQ(host.socket->localPort(), 0);
    host.listen();
    EXPECT_FALSE(holdsNone(*host.socket));
    guest.connectTo(host.socket->localPort());
    ASSERT_TRUE(waitFor([&] { return host.raised("Connected") && guest.raised("Connected"); }));
    EXPECT_EQ(host.socket->findChildren<QTcpServer*>().size(), 0) << "the wait ends with the peer taken";
    host.socket->Close();
    // Waits for the guest to notice the loss, since its Qt socket is given back only at that end.
    ASSERT_TRUE(waitFor([&] { return guest.raised("Error 102"); }));
    EXPECT_TRUE(holdsNone(*host.socket));
    EXPECT_TRUE(holdsNone(*guest.socket));
}

TEST_F(SocketTest, WriteWithNoConnectionUpSendsNothing) {
    {
        SCOPED_TRACE("idle, closed and failed sockets");
        Peer idle;
        // Both forms of Write, bytes and text, are tried. There is no event to wait for; an error
        // that reached the unhandled report would fail the test through the fixture.
        idle.socket->Write(QByteArray("nobody"));
        idle.socket->Write(QStringLiteral("nobody"));
        idle.connectTo(closedPort());
        ASSERT_TRUE(waitFor([&] { return idle.erred(); }));
        idle.socket->Write(QByteArray("nobody"));
        idle.socket->Close();
        idle.socket->Write(QByteArray("nobody"));
        EXPECT_FALSE(idle.socket->IsConnected());
    }
    // Bytes written while waiting for the link are not sent once it is up.
    for (bool writerListens : {true, false}) {
        SCOPED_TRACE(writerListens ? "written while listening" : "written while connecting");
        Peer host, guest;
        host.listen();
        Peer& writer = writerListens ? host : guest;
        Peer& reader = writerListens ? guest : host;
        if (writerListens) writer.socket->Write(QByteArray("early"));
        guest.connectTo(host.socket->localPort());
        // Connect has returned, but the event loop has not run since, so the link is not up yet.
        if (!writerListens) writer.socket->Write(QByteArray("early"));
        ASSERT_TRUE(waitFor([&] { return host.raised("Connected") && guest.raised("Connected"); }));
        writer.socket->Write(QByteArray("real"));
        ASSERT_TRUE(waitFor([&] { return reader.received.size() >= 4; }));
        // Bytes kept from the early write would arrive ahead of these, and the comparison would
        // then see "early" first.
        EXPECT_EQ(reader.received, QByteArray("real"));
    }
}

// A window stand-in: the socket's events reach into it.
struct Owner : QObject {
    int events = 0;
};

TEST_F(SocketTest, SocketDestroyedWithItsOwnerRaisesNothing) {
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "listening" : "connected, with bytes on their way in");
        auto* owner = new Owner;
        // The owner deletes the socket as its child; the QPointer turns null at that moment and
        // shows that it happened.
        QPointer<TCPSocket> socket = new TCPSocket(owner);
        // Shared, because the handlers still have to read it after the owner is gone.
        auto ownerGone = std::make_shared<bool>(false);
        // QObject emits destroyed before it deletes its children, so the flag is already set while
        // the socket is being destroyed. An event raised from its destructor is caught as well.
        QObject::connect(owner, &QObject::destroyed, [ownerGone] { *ownerGone = true; });
        auto event = [owner, ownerGone] {
            // Returns before the line below could touch the destroyed owner.
            ASSERT_FALSE(*ownerGone) << "an event reached a destroyed owner";
            ++owner->events;
        };
        socket->Connected = event;
        socket->DataAvailable = event;
        socket->Error = event;

        Peer other;
        if (listening) {
            socket->setPort(0);
            socket->Listen();
            // The owner is deleted in the same turn, so the attempt may be refused or connect and
            // then be lost. The test accepts either.
            other.connectTo(socket->localPort());
        } else {
            other.listen();
            socket->setAddress(kLoopback);
            socket->setPort(other.socket->localPort());
            socket->Connect();
            // The socket's handlers only count, so its side of the link is read from IsConnected
            // instead of a log.
            ASSERT_TRUE(waitFor([&] { return other.raised("Connected") && socket->IsConnected(); }));
            other.socket->Write(QByteArray("unread"));
        }
        delete owner;
        EXPECT_TRUE(socket.isNull());
        // The other side sees the end (a refusal, or the lost connection).
        ASSERT_TRUE(waitFor([&] { return other.erred(); }));
        // An event still queued for the destroyed socket would run here and trip the assertion in
        // its handler.
        runQueuedEvents();
    }
}

}  // namespace

namespace {

// A socket whose reader holds back takes a bounded amount from the system,
// however much the peer sends; once it reads again, every byte arrives, in
// order.
TEST_F(SocketTest, ABoundedSocketTakesNoMoreWhileItsBytesWaitUnread) {
    constexpr qsizetype kBound = 64 * 1024;
    Peer host, guest;
    // Set before the connection exists, so the bound applies from the first byte.
    guest.socket->setReadBufferSize(kBound);
    bool holding = true;
    // While holding, the event is logged but nothing is read, so the bytes pile up in the socket
    // until its bound stops it.
    guest.socket->DataAvailable = [&] {
        guest.events.push_back("Data");
        if (!holding) guest.received += guest.socket->ReadAll();
    };
    ASSERT_TRUE(connectPair(host, guest));
    // 2 MiB is 32 times the bound, so a socket that ignored it would stand out clearly.
    const QByteArray sent = pattern(2 * 1024 * 1024, 3);
    host.socket->Write(sent);
    ASSERT_TRUE(waitFor([&] { return guest.raised("Data"); }));
    // However long the peer goes on sending, what waits stays bounded: let
    // it send for a while (a longer wait only makes the check stronger).
    bool waited = false;
    QTimer::singleShot(300, [&] { waited = true; });
    ASSERT_TRUE(waitFor([&] { return waited; }));
    guest.received = guest.socket->ReadAll();
    EXPECT_GT(guest.received.size(), 0);
    // The limit leaves room above the bound itself: at most 196608 of the 2097152 bytes sent may
    // have been waiting.
    EXPECT_LE(guest.received.size(), 3 * kBound) << "the socket went on taking from the system";

    // Cleared before the next read, so that each DataAvailable from here on reads what it
    // announces and makes room for more.
    holding = false;
    guest.received += guest.socket->ReadAll();
    ASSERT_TRUE(waitFor([&] { return guest.received.size() >= sent.size(); })) << guest.received.size();
    EXPECT_TRUE(guest.received == sent) << "bytes lost or out of order";
    host.socket->Close();
    ASSERT_TRUE(waitFor([&] { return guest.erred(); })) << guest.summary();
    // The log is full of Data entries by now, so only the last one is compared: the loss comes
    // after all the bytes.
    EXPECT_EQ(guest.events.back(), "Error 102");
}

}  // namespace
