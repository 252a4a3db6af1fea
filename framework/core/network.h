#pragma once
// The machine's own network interface, as the program reports it to the
// player ("Your ip"). Read afresh at every call, never stored.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace fw {

struct NetworkInterface {
    QString IPAddress;  // the address as text
};

// The default interface (the query with index -1): the first interface that
// is up, running and not the loopback, with an IPv4 address that is not
// link-local; its first such address. Without one, the loopback 127.0.0.1.
NetworkInterface GetNetworkInterface();
// Replaces the query (tests); nullptr restores it.
void setNetworkInterfaceHandler(std::function<NetworkInterface()> handler);

// What the choice looks at of each interface, in the machine's order.
struct InterfaceFacts {
    bool up = false;
    bool running = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};
// The choice of GetNetworkInterface over these interfaces.
QString defaultIPAddress(const std::vector<InterfaceFacts>& interfaces);

}  // namespace fw
