#pragma once
// The machine's own network interface, as the program reports it to the
// player ("Your ip"). Read afresh at every call, never stored.
// Framework's own (PascalCase): GetNetworkInterface, NetworkInterface.IPAddress. Ours (camelCase): setNetworkInterfaceHandler.

#include <QString>
#include <functional>

namespace fw {

struct NetworkInterface {
    QString IPAddress;  // the address as text
};

// The default interface (the query with index -1): the first interface that
// is up, running and not the loopback, with an IPv4 address that is not
// link-local; its first such address (the choice: net/interfaces.h). Without
// one, the loopback 127.0.0.1.
NetworkInterface GetNetworkInterface();
// Replaces the query (tests); nullptr restores it.
void setNetworkInterfaceHandler(std::function<NetworkInterface()> handler);

}  // namespace fw
