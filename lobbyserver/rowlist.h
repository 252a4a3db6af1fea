#pragma once
// An immutable list of rows: the lines of "UserList", the games of
// "gamelist". Each row is kept as a CR followed by its text, in the order
// the rows were added, under a key that grows with every row added.
//
// A change gives a new list that shares all but O(log n) of its nodes with
// the old one (a tree of leaves of up to 32 rows, 32 children to a node).
// So the copy of the list that each newcomer is sent costs a pointer however
// long the list is, a copy kept for a reader that is slow to take it holds
// only the few nodes changed since, and any thread may read a copy while the
// owner goes on changing its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelgrove::lobbyserver {

class RowList {
public:
    using Key = std::uint64_t;

    RowList() = default;

    // The list with CR and `text` added at its end; `key` must be above every
    // key in the list.
    RowList pushBack(Key key, std::string_view text) const;
    // The list without the row of `key` (the same list when it has none).
    RowList erase(Key key) const;

    std::size_t rows() const { return root_ ? root_->rows : 0; }
    // Bytes of all rows, the CR before each included.
    std::size_t bytes() const { return root_ ? root_->bytes : 0; }

    // Hands out the rows' bytes from byte `from` on, in order, in pieces as
    // they are stored, while out(std::string_view) returns true.
    template <class Out>
    void pieces(std::size_t from, Out&& out) const {
        if (root_) piecesOf(*root_, from, out);
    }
    // All the bytes at once.
    std::string text() const;

    struct Node {
        std::size_t bytes = 0;
        std::size_t rows = 0;
        Key first = 0, last = 0;
        // An inner node: its children in key order (a leaf has none).
        std::vector<std::shared_ptr<const Node>> children;
        // A leaf: its rows' bytes, each row's key, and where each row ends.
        std::string text;
        std::vector<Key> keys;
        std::vector<std::uint32_t> ends;

        bool leaf() const { return children.empty(); }
    };

private:
    explicit RowList(std::shared_ptr<const Node> root) : root_(std::move(root)) {}

    template <class Out>
    static bool piecesOf(const Node& node, std::size_t& from, Out& out) {
        if (from >= node.bytes) {
            from -= node.bytes;
            return true;
        }
        if (node.leaf()) {
            const std::string_view piece = std::string_view(node.text).substr(from);
            from = 0;
            return out(piece);
        }
        for (const auto& child : node.children)
            if (!piecesOf(*child, from, out)) return false;
        return true;
    }

    std::shared_ptr<const Node> root_;
};

}  // namespace pelgrove::lobbyserver
