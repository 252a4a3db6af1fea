/*
 * Computes the heads and the total size of the two list frames while the rows stay in their lists.
 * The lengths in the heads, size_ and the bytes from pieces() must agree exactly, or a receiver
 * would lose the frame boundary.
 */
#include "lobbyserver/listframes.h"

#include "protocol/commands.h"
#include "protocol/limits.h"

namespace pelgrove::lobbyserver {

namespace proto = pelgrove::protocol;

namespace {
constexpr std::string_view kGameListHeader = "Games";

// Zero-padded to three digits: 4 gives "004". Holds up to 999.
void appendDigitCount(std::string& out, std::size_t digits) {
    out.push_back(static_cast<char>('0' + digits / 100));
    out.push_back(static_cast<char>('0' + digits / 10 % 10));
    out.push_back(static_cast<char>('0' + digits % 10));
}
}  // namespace

// For an 8-byte command and 1234 data bytes: marker, "001", "004", "8", "1234", command.
std::string frameHead(std::string_view command, std::size_t dataSize) {
    const std::string commandLength = std::to_string(command.size());
    const std::string dataLength = std::to_string(dataSize);
    std::string head;
    head.reserve(proto::kFrameHeadBytes + commandLength.size() + dataLength.size() + command.size());
    head.push_back(static_cast<char>(proto::kMarker));
    appendDigitCount(head, commandLength.size());
    appendDigitCount(head, dataLength.size());
    head.append(commandLength).append(dataLength).append(command);
    return head;
}

// One byte less for the dropped first CR; the test keeps an empty list from wrapping below zero.
ListFrames::ListFrames(const RowList& users, const RowList& games)
    : userHead_(frameHead(proto::cmd::userList, users.bytes() > 0 ? users.bytes() - 1 : 0)),
      users_(users),
      gameHead_(frameHead(proto::cmd::gameList, kGameListHeader.size() + games.bytes())),
      games_(games) {
    // Already counted in the data length above.
    gameHead_.append(kGameListHeader);
    size_ = userHead_.size() + (users.bytes() > 0 ? users.bytes() - 1 : 0) + gameHead_.size() + games.bytes();
}

std::string ListFrames::bytes() const {
    std::string all;
    all.reserve(size_);
    pieces(0, [&](std::string_view piece) {
        all.append(piece);
        return true;
    });
    return all;
}

}  // namespace pelgrove::lobbyserver
