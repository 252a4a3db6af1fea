/*
 * Answers from the replacement handler when one is set, otherwise from the network module, falling
 * back to loopback.
 */
#include "network.h"

#include "netmodule.h"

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
    net::Backend* network = net::backend();
    return {network ? network->defaultIPAddress() : QStringLiteral("127.0.0.1")};
}

}  // namespace fw
