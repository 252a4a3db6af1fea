#pragma once
// The two frames a user is sent on Hello, "UserList" and "gamelist", made
// over shared row lists: their bytes are read out of the lists as they are
// written, never copied whole for one user.

#include "lobbyserver/rowlist.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pelgrove::lobbyserver {

// The head of a frame (marker, digit counts, lengths, command) whose
// `dataSize` bytes of data follow it.
std::string frameHead(std::string_view command, std::size_t dataSize);

class ListFrames {
public:
    // users: the rows nick TAB id; games: the game rows.
    ListFrames(const RowList& users, const RowList& games);

    std::size_t size() const { return size_; }

    // Hands out the frames' bytes from byte `from` on, in order, while
    // out(std::string_view) returns true.
    template <class Out>
    void pieces(std::size_t from, Out&& out) const {
        auto flat = [&](std::string_view bytes) {
            if (from >= bytes.size()) {
                from -= bytes.size();
                return true;
            }
            bytes.remove_prefix(from);
            from = 0;
            return static_cast<bool>(out(bytes));
        };
        auto rows = [&](const RowList& list, std::size_t skip) {
            const std::size_t size = list.bytes() > skip ? list.bytes() - skip : 0;
            if (from >= size) {
                from -= size;
                return true;
            }
            bool more = true;
            list.pieces(skip + from, [&](std::string_view piece) { return more = static_cast<bool>(out(piece)); });
            from = 0;
            return more;
        };
        // "UserList" joins its lines with CR: its rows without the first CR.
        // "gamelist" is the header "Games", then CR and a row for each game.
        flat(userHead_) && rows(users_, 1) && flat(gameHead_) && rows(games_, 0);
    }
    // All the bytes at once.
    std::string bytes() const;

private:
    std::string userHead_;
    RowList users_;
    std::string gameHead_;  // with "Games"
    RowList games_;
    std::size_t size_;
};

}  // namespace pelgrove::lobbyserver
