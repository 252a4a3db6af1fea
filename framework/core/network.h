#pragma once
// The machine's network interfaces, as far as a program asks for its own
// address (to tell another machine where to connect).

#include <QString>
#include <functional>

namespace fw {

struct NetworkInterface {
    // The interface's address as text ("192.168.1.20"); empty when there is
    // no such interface.
    QString IPAddress;
};

// Interface `index`: -1 is the default one, the interface that the route to
// the internet leaves by (IPv4, else IPv6; without a default route, the
// first interface that is up and not the loopback); 0 and up count the
// interfaces that are up, not the loopback and have an address, in the
// system's order. Read afresh at each call.
NetworkInterface GetNetworkInterface(int index);

// Replaces the query (tests); nullptr restores it.
void setNetworkInterfaceHandler(std::function<NetworkInterface(int)> handler);

}  // namespace fw
