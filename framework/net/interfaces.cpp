/*
 * Takes the first suitable IPv4 address in the order given; an interface that is up but has none
 * is passed over for the next.
 */
#include "interfaces.h"

namespace fw {

QString defaultIPAddress(const std::vector<InterfaceFacts>& interfaces) {
    for (const InterfaceFacts& i : interfaces) {
        if (!i.up || !i.running || i.loopback) continue;
        for (const QHostAddress& a : i.addresses)
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLinkLocal() && !a.isLoopback())
                return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

}  // namespace fw
