#include "network.h"

#include "net/interfaces.h"

#include <QNetworkInterface>
#include <vector>

namespace fw {

namespace {
// A function-local static exists before its first use.
std::function<NetworkInterface()>& handlerSlot() {
    static std::function<NetworkInterface()> h;
    return h;
}
}  // namespace

void setNetworkInterfaceHandler(std::function<NetworkInterface()> handler) { handlerSlot() = std::move(handler); }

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
