#include "network.h"

#include <QNetworkInterface>

namespace fw {

namespace {
std::function<NetworkInterface()>& handlerSlot() {
    static std::function<NetworkInterface()> h;
    return h;
}
}  // namespace

void setNetworkInterfaceHandler(std::function<NetworkInterface()> handler) { handlerSlot() = std::move(handler); }

QString defaultIPAddress(const std::vector<InterfaceFacts>& interfaces) {
    for (const InterfaceFacts& i : interfaces) {
        if (!i.up || !i.running || i.loopback) continue;
        for (const QHostAddress& a : i.addresses)
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLinkLocal() && !a.isLoopback())
                return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

NetworkInterface GetNetworkInterface() {
    if (handlerSlot()) return handlerSlot()();
    std::vector<InterfaceFacts> facts;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        InterfaceFacts f;
        f.up = i.flags().testFlag(QNetworkInterface::IsUp);
        f.running = i.flags().testFlag(QNetworkInterface::IsRunning);
        f.loopback = i.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& e : i.addressEntries()) f.addresses << e.ip();
        facts.push_back(std::move(f));
    }
    return {defaultIPAddress(facts)};
}

}  // namespace fw
