/*
 * Reduces a socket address to the 16-byte key that the limits count by. IPv4 and IPv6 share one
 * layout in which a fixed 12-byte prefix marks IPv4, so equality and hashing need no case for the
 * family; of() picks the family, and ofV4() and ofV6() normalise.
 */
#include "lobbyserver/address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pelgrove::lobbyserver {

namespace {
constexpr std::array<unsigned char, 12> kV4MappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
}

AddressKey AddressKey::ofV4(const std::array<unsigned char, 4>& v4) {
    AddressKey key;
    std::copy(kV4MappedPrefix.begin(), kV4MappedPrefix.end(), key.bytes.begin());
    std::copy(v4.begin(), v4.end(), key.bytes.begin() + 12);
    return key;
}

AddressKey AddressKey::ofV6(const std::array<unsigned char, 16>& v6) {
    // Without this test every mapped IPv4 address would collapse into one key, because its first
    // eight bytes are all zero.
    if (std::equal(kV4MappedPrefix.begin(), kV4MappedPrefix.end(), v6.begin()))
        return ofV4({v6[12], v6[13], v6[14], v6[15]});
    AddressKey key;
    std::copy(v6.begin(), v6.begin() + 8, key.bytes.begin());  // the /64
    return key;
}

AddressKey AddressKey::of(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        std::array<unsigned char, 4> v4;
        // The address is in network byte order, so its bytes are copied as they stand.
        std::memcpy(v4.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
        return ofV4(v4);
    }
    if (address->sa_family == AF_INET6) {
        std::array<unsigned char, 16> v6;
        std::memcpy(v6.data(), &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, 16);
        return ofV6(v6);
    }
    return {};
}

// A /64 key cannot match: its bytes 10 and 11 are zero, not 0xFF.
bool AddressKey::isV4() const { return std::equal(kV4MappedPrefix.begin(), kV4MappedPrefix.end(), bytes.begin()); }

std::string AddressKey::text() const {
    char buf[INET6_ADDRSTRLEN];
    if (isV4()) {
        inet_ntop(AF_INET, bytes.data() + 12, buf, sizeof buf);
        return buf;
    }
    inet_ntop(AF_INET6, bytes.data(), buf, sizeof buf);
    return std::string(buf) + "/64";
}

std::size_t AddressKeyHash::operator()(const AddressKey& key) const {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char b : key.bytes) h = (h ^ b) * 1099511628211ULL;
    return static_cast<std::size_t>(h);
}

}  // namespace pelgrove::lobbyserver
