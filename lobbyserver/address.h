#pragma once
// The address that the server's limits count by: an IPv4 address whole, an
// IPv6 address by its /64 (one network: a single host is handed a whole
// /64, so counting its addresses one by one would count nothing). An
// IPv4-mapped IPv6 address counts as the IPv4 address.

#include <array>
#include <cstddef>
#include <string>

struct sockaddr;

namespace pelgrove::lobbyserver {

struct AddressKey {
    // IPv4 as its IPv4-mapped IPv6 form; IPv6 with the low 64 bits zero.
    std::array<unsigned char, 16> bytes{};

    bool operator==(const AddressKey&) const = default;

    static AddressKey ofV4(const std::array<unsigned char, 4>& v4);
    static AddressKey ofV6(const std::array<unsigned char, 16>& v6);
    // Of an AF_INET or AF_INET6 socket address; any other family gives the
    // zero key.
    static AddressKey of(const sockaddr* address);

    bool isV4() const;
    // "192.0.2.7" or "2001:db8:1:2::/64".
    std::string text() const;
};

struct AddressKeyHash {
    std::size_t operator()(const AddressKey& key) const;
};

}  // namespace pelgrove::lobbyserver
