// The network module under TCPSocket and GetNetworkInterface: an idle
// socket loads nothing; without the module Listen and Connect raise Error
// with NoNetwork and the address query gives the loopback; with it, the
// first Listen loads it and the pair connects.
#include "core/errors.h"
#include "core/netmodule.h"
#include "core/network.h"
#include "core/tcpsocket.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace SocketError = fw::SocketError;
using fw::TCPSocket;

namespace {

// The waits end as soon as their condition holds, so the full time is spent only when a test
// fails.
constexpr int kPatience = 10000;  // ms an expected event may take

// A socket and the codes of the Errors it raised.
struct Peer {
    // The handlers below capture this, so a Peer must stay where it was built.
    TCPSocket socket;
    bool connected = false;
    std::vector<int> errors;

    Peer() {
        socket.Connected = [this] { connected = true; };
        socket.Error = [this] { errors.push_back(socket.LastErrorCode()); };
    }
};

// The module object is shared by the whole process, so all steps sit in one test: the idle check
// has to come before anything could load it.
TEST(NetworkModule, LoadedByTheFirstListenAndMissedWithNoNetwork) {
    // The idle socket has no Error handler, so an Error from its Write or Close would end up here
    // and fail the test.
    fw::setUnhandledErrorReport([](const std::string& message) { ADD_FAILURE() << "unhandled: " << message; });
    {
        TCPSocket idle;
        idle.setAddress(QStringLiteral("127.0.0.1"));
        idle.setPort(2763);
        EXPECT_FALSE(idle.IsConnected());
        EXPECT_FALSE(idle.IsListening());
        EXPECT_EQ(idle.localPort(), 0);
        EXPECT_TRUE(idle.ReadAll().isEmpty());
        idle.Write(QByteArrayLiteral("nobody hears this"));
        idle.Close();
    }
    // Checked after idle is destroyed, so its destructor is covered too.
    EXPECT_FALSE(fw::net::module().loaded()) << "an idle socket loads nothing";

    const QString programDir = qEnvironmentVariable("PELGROVE_PROGRAM_DIR");
    ASSERT_FALSE(programDir.isEmpty()) << "run through ctest";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Carries the module's file name but holds plain text, so the file is found and loading it is
    // what fails. The "none" folder of the first case is never made.
    QFile notAModule(dir.filePath("fw-net.so"));
    ASSERT_TRUE(notAModule.open(QIODevice::WriteOnly));
    notAModule.write("not a shared object");
    notAModule.close();
    struct Case {
        const char* what;
        QString module;
        bool loads;
    };
    // The failing paths come first, because loaded() is compared after each case and turns true in
    // the last.
    for (const Case& c : {Case{"no module there", dir.filePath("none/fw-net.so"), false},
                          Case{"a file that is no module", notAModule.fileName(), false},
                          Case{"the program's module", programDir + "/fw-net.so", true}}) {
        SCOPED_TRACE(c.what);
        fw::net::module().setPath(c.module);
        Peer host, guest;
        // Port 0 lets the system pick a free port, which the guest reads from localPort() once
        // Listen has run.
        host.socket.setPort(0);
        host.socket.Listen();
        EXPECT_EQ(host.socket.IsListening(), c.loads);
        guest.socket.setAddress(QStringLiteral("127.0.0.1"));
        guest.socket.setPort(c.loads ? host.socket.localPort() : 2763);
        guest.socket.Connect();
        if (c.loads) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return host.connected && guest.connected; }, kPatience));
            EXPECT_TRUE(host.errors.empty() && guest.errors.empty());
        } else {
            // Errors must come later from the event loop and not from within Listen or Connect, so
            // both lists are still empty here; qWaitFor then runs the loop.
            EXPECT_TRUE(host.errors.empty() && guest.errors.empty()) << "raised inside the call";
            ASSERT_TRUE(QTest::qWaitFor([&] { return !host.errors.empty() && !guest.errors.empty(); }, kPatience));
            // Comparing the whole list also proves that the Error came just once.
            EXPECT_EQ(host.errors, std::vector<int>{SocketError::NoNetwork});
            EXPECT_EQ(guest.errors, std::vector<int>{SocketError::NoNetwork});
            EXPECT_FALSE(guest.socket.IsConnected());
            EXPECT_EQ(fw::GetNetworkInterface().IPAddress, "127.0.0.1");
        }
        EXPECT_EQ(fw::net::module().loaded(), c.loads);
    }
    // The path and the report outlive this test, so both are reset for whatever runs next in the
    // process.
    fw::net::module().setPath(QString());
    fw::setUnhandledErrorReport({});
}

}  // namespace
