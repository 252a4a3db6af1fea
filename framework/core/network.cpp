#include "network.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fw {

namespace {

std::function<NetworkInterface(int)>& handlerSlot() {
    static std::function<NetworkInterface(int)> h;
    return h;
}

// The source address that the system would pick for a datagram to `target`:
// connecting a UDP socket looks up the route and sends nothing.
QString routeSource(int family, const char* target) {
    sockaddr_storage to{};
    socklen_t length = 0;
    if (family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&to);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(53);
        inet_pton(AF_INET, target, &v4->sin_addr);
        length = sizeof *v4;
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&to);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(53);
        inet_pton(AF_INET6, target, &v6->sin6_addr);
        length = sizeof *v6;
    }
    const int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    QString address;
    sockaddr_storage local{};
    socklen_t localLength = sizeof local;
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), length) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0) {
        const QHostAddress host(reinterpret_cast<sockaddr*>(&local));
        if (!host.isNull() && !host.isLoopback()) address = host.toString();
    }
    close(fd);
    return address;
}

// The addresses of the interfaces that are up and not the loopback, IPv4 first
// within each interface.
QStringList interfaceAddresses() {
    QStringList addresses;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
        QString v4, v6;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && v4.isEmpty()) v4 = a.toString();
            if (a.protocol() == QAbstractSocket::IPv6Protocol && v6.isEmpty() && !a.isLinkLocal()) v6 = a.toString();
        }
        if (!v4.isEmpty() || !v6.isEmpty()) addresses << (v4.isEmpty() ? v6 : v4);
    }
    return addresses;
}

}  // namespace

NetworkInterface GetNetworkInterface(int index) {
    if (handlerSlot()) return handlerSlot()(index);
    const QStringList addresses = interfaceAddresses();
    if (index >= 0) return {addresses.value(index)};
    // Documentation addresses: only the route to them is looked up.
    QString address = routeSource(AF_INET, "198.51.100.1");
    if (address.isEmpty()) address = routeSource(AF_INET6, "2001:db8::1");
    if (address.isEmpty()) address = addresses.value(0);
    return {address};
}

void setNetworkInterfaceHandler(std::function<NetworkInterface(int)> handler) { handlerSlot() = std::move(handler); }

}  // namespace fw
