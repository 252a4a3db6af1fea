// The machine's own address: which interface and address the default
// interface query reports, over a table of interfaces, and the live query.
#include "core/network.h"
#include "net/interfaces.h"

#include <gtest/gtest.h>

namespace {

using fw::InterfaceFacts;

// Describes one network interface from its three flags and its addresses as text. The order of the
// addresses is kept, since the query takes the first that fits.
InterfaceFacts interface(bool up, bool running, bool loopback, std::initializer_list<const char*> addresses) {
    InterfaceFacts f{up, running, loopback, {}};
    for (const char* a : addresses) f.addresses << QHostAddress(QString::fromLatin1(a));
    return f;
}

TEST(DefaultAddress, TheFirstLiveInterfaceWithARoutableIPv4Address) {
    const auto lo = interface(true, true, true, {"127.0.0.1", "::1"});
    // The link-local IPv6 address stands first on purpose: the search has to go on to the next
    // address of the same interface.
    const auto eth = interface(true, true, false, {"fe80::1", "192.168.1.20"});
    const auto wifi = interface(true, true, false, {"10.0.0.7"});
    struct Case {
        const char* name;
        std::vector<InterfaceFacts> interfaces;
        const char* expected;
    };
    const Case cases[] = {
        {"no interface at all", {}, "127.0.0.1"},
        {"only the loopback", {lo}, "127.0.0.1"},
        {"the first live one after the loopback", {lo, eth, wifi}, "192.168.1.20"},
        {"machine order, not address order", {wifi, eth}, "10.0.0.7"},
        {"down", {interface(false, true, false, {"10.1.1.1"}), wifi}, "10.0.0.7"},
        {"up but not running", {interface(true, false, false, {"10.1.1.1"}), wifi}, "10.0.0.7"},
        {"a loopback flag beats the address", {interface(true, true, true, {"10.1.1.1"}), wifi}, "10.0.0.7"},
        {"IPv6 only", {interface(true, true, false, {"2001:db8::5", "fe80::2"})}, "127.0.0.1"},
        {"IPv4 link-local skipped", {interface(true, true, false, {"169.254.3.4", "172.16.0.9"})}, "172.16.0.9"},
        {"only link-local", {interface(true, true, false, {"169.254.3.4"})}, "127.0.0.1"},
        {"a loopback address on another interface", {interface(true, true, false, {"127.0.0.2"}), wifi}, "10.0.0.7"},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::defaultIPAddress(c.interfaces), c.expected) << c.name;
}

// Asserts only what holds on any machine; one without a network passes with the loopback address.
// Text that is no address would fail the protocol check.
TEST(DefaultAddress, TheLiveQueryGivesAnIPv4AddressThatIsNotLinkLocal) {
    const QHostAddress a(fw::GetNetworkInterface().IPAddress);
    EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol);
    EXPECT_FALSE(a.isLinkLocal());
}

}  // namespace
