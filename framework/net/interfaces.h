#pragma once
// Which of the machine's interfaces and addresses GetNetworkInterface
// reports (core/network.h): the choice, apart from the live query, so that
// it can be tried on any table of interfaces.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <vector>

namespace fw {

// What the choice looks at of each interface, in the machine's order.
struct InterfaceFacts {
    bool up = false;
    bool running = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};
// The first interface that is up, running and not the loopback, with an
// IPv4 address that is neither link-local nor a loopback address; its first
// such address. Without one, the loopback 127.0.0.1.
QString defaultIPAddress(const std::vector<InterfaceFacts>& interfaces);

}  // namespace fw
