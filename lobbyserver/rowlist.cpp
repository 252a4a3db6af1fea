/*
 * Changes a tree of rows by copying only the nodes on one path: pushBack goes down the right edge,
 * erase goes down to the leaf that may hold the key, and each level returns either the node it was
 * given or a new one. Nodes already reachable from a list are never written to, so other copies of
 * the list stay as they were. Byte and row totals and the key range are set again on the way up,
 * because erase steers by first and last, and pieces() skips by bytes. The tree gains or loses
 * levels only at the root, so all leaves stay at the same depth.
 */
#include "lobbyserver/rowlist.h"

#include <algorithm>

namespace pelgrove::lobbyserver {

namespace {

using Node = RowList::Node;
using NodePtr = std::shared_ptr<const Node>;
using Key = RowList::Key;

constexpr std::size_t kLeafRows = 32;
constexpr std::size_t kFanOut = 32;
// A leaf left with fewer rows than this after a removal joins a neighbour
// that has room, so that leaves stay reasonably full.
constexpr std::size_t kSmallLeafRows = kLeafRows / 4;

// Writes in place, so the leaf must be one that no list holds yet, and the key must be above those
// in it. An entry of ends is the offset just after its row: adding "ab" and then "c" gives 3 and
// 5, the CRs counted.
void appendRow(Node& leaf, Key key, std::string_view text) {
    leaf.text.push_back('\r');
    leaf.text.append(text);
    leaf.keys.push_back(key);
    leaf.ends.push_back(static_cast<std::uint32_t>(leaf.text.size()));
    leaf.bytes = leaf.text.size();
    leaf.rows = leaf.keys.size();
    leaf.first = leaf.keys.front();
    leaf.last = key;
}

NodePtr leafOf(Key key, std::string_view text) {
    auto leaf = std::make_shared<Node>();
    appendRow(*leaf, key, text);
    return leaf;
}

// An inner node's totals, from its children.
void sum(Node& node) {
    node.bytes = node.rows = 0;
    for (const auto& child : node.children) {
        node.bytes += child->bytes;
        node.rows += child->rows;
    }
    // Needs at least one child; erased returns null for an emptied node before it would get here.
    node.first = node.children.front()->first;
    node.last = node.children.back()->last;
}

NodePtr innerOf(std::vector<NodePtr> children) {
    auto node = std::make_shared<Node>();
    node->children = std::move(children);
    sum(*node);
    return node;
}

// The node with the row added at its end. When the node is full it comes
// back unchanged and `spill` gets the new right sibling that holds the row.
NodePtr appended(const NodePtr& node, Key key, std::string_view text, NodePtr& spill) {
    if (node->leaf()) {
        if (node->rows >= kLeafRows) {
            spill = leafOf(key, text);
            return node;
        }
        auto copy = std::make_shared<Node>(*node);
        appendRow(*copy, key, text);
        return copy;
    }
    // Only the last child can change, since a new key is above all others. The recursion hands
    // back that child's replacement and, if the child was full, a sibling to place after it.
    NodePtr childSpill;
    NodePtr last = appended(node->children.back(), key, text, childSpill);
    auto copy = std::make_shared<Node>(*node);
    copy->children.back() = std::move(last);
    if (childSpill) {
        if (copy->children.size() < kFanOut) copy->children.push_back(std::move(childSpill));
        else spill = innerOf({std::move(childSpill)});
    }
    sum(*copy);
    return copy;
}

// The caller passes the left neighbour as a: keys are put one after the other without sorting.
NodePtr joined(const Node& a, const Node& b) {
    auto leaf = std::make_shared<Node>();
    leaf->text = a.text + b.text;
    leaf->keys = a.keys;
    leaf->keys.insert(leaf->keys.end(), b.keys.begin(), b.keys.end());
    leaf->ends = a.ends;
    // The ends of b count from its own text, so they move by the length of a's: with 10 bytes in
    // a, ends 3 and 5 become 13 and 15.
    const auto shift = static_cast<std::uint32_t>(a.text.size());
    for (std::uint32_t end : b.ends) leaf->ends.push_back(end + shift);
    leaf->bytes = leaf->text.size();
    leaf->rows = leaf->keys.size();
    leaf->first = a.first;
    leaf->last = b.last;
    return leaf;
}

// Joins child i, a leaf that has become small, with a neighbour leaf that
// has room for its rows.
void joinSmallLeaf(Node& parent, std::size_t i) {
    const Node& small = *parent.children[i];
    if (!small.leaf() || small.rows >= kSmallLeafRows) return;
    for (std::size_t j : {i + 1, i - 1}) {  // i - 1 wraps past the end when i is 0
        if (j >= parent.children.size()) continue;
        const Node& other = *parent.children[j];
        // A leaf of 7 rows joins one of 25, giving 32, but not one of 26.
        if (!other.leaf() || other.rows + small.rows > kLeafRows) continue;
        const std::size_t left = std::min(i, j);
        // The assignment may free the nodes that small and other refer to, so neither may be read
        // after it.
        parent.children[left] = joined(*parent.children[left], *parent.children[left + 1]);
        parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(left) + 1);
        return;
    }
}

// The node without the row of `key`: the same node when it has no such
// row, null when that was its only row.
NodePtr erased(const NodePtr& node, Key key) {
    if (key < node->first || key > node->last) return node;
    if (node->leaf()) {
        const auto it = std::lower_bound(node->keys.begin(), node->keys.end(), key);
        if (it == node->keys.end() || *it != key) return node;
        if (node->rows == 1) return nullptr;
        const auto i = static_cast<std::size_t>(it - node->keys.begin());
        // The row's bytes run from the end of the row before it, so its CR goes too. With ends 3,
        // 5, 9, removing the middle row cuts bytes 3 to 5 and leaves ends 3, 7.
        const std::uint32_t begin = i == 0 ? 0 : node->ends[i - 1];
        const std::uint32_t end = node->ends[i];
        auto leaf = std::make_shared<Node>();
        leaf->text.reserve(node->text.size() - (end - begin));
        leaf->text.append(node->text, 0, begin).append(node->text, end);
        leaf->keys = node->keys;
        leaf->keys.erase(leaf->keys.begin() + static_cast<std::ptrdiff_t>(i));
        leaf->ends.reserve(node->rows - 1);
        for (std::size_t k = 0; k < node->rows; ++k) {
            if (k < i) leaf->ends.push_back(node->ends[k]);
            else if (k > i) leaf->ends.push_back(node->ends[k] - (end - begin));
        }
        leaf->bytes = leaf->text.size();
        leaf->rows = leaf->keys.size();
        leaf->first = leaf->keys.front();
        leaf->last = leaf->keys.back();
        return leaf;
    }
    // The first child whose last key is not below the key is the only one that can hold it. If the
    // key falls in a gap before that child, the call below returns the child itself.
    const auto it = std::partition_point(node->children.begin(), node->children.end(),
                                         [&](const NodePtr& child) { return child->last < key; });
    if (it == node->children.end()) return node;
    NodePtr child = erased(*it, key);
    // The same pointer back means that nothing was removed, so no level above makes a copy either.
    if (child == *it) return node;
    const auto i = static_cast<std::size_t>(it - node->children.begin());
    auto copy = std::make_shared<Node>(*node);
    if (child) {
        copy->children[i] = std::move(child);
        joinSmallLeaf(*copy, i);
    } else {
        copy->children.erase(copy->children.begin() + static_cast<std::ptrdiff_t>(i));
        if (copy->children.empty()) return nullptr;
    }
    sum(*copy);
    return copy;
}

}  // namespace

RowList RowList::pushBack(Key key, std::string_view text) const {
    if (!root_) return RowList(leafOf(key, text));
    NodePtr spill;
    NodePtr root = appended(root_, key, text, spill);
    // The tree gets a level here: the 33rd row finds the single leaf full, and a new root takes
    // the old leaf and the one-row leaf as its children.
    if (spill) root = innerOf({std::move(root), std::move(spill)});
    return RowList(std::move(root));
}

RowList RowList::erase(Key key) const {
    if (!root_) return *this;
    // Null makes an empty list. Otherwise the loop drops each root that has a single child, so
    // that a list that shrank does not keep the depth of its longest time.
    NodePtr root = erased(root_, key);
    while (root && !root->leaf() && root->children.size() == 1) root = root->children.front();
    return RowList(std::move(root));
}

std::string RowList::text() const {
    std::string all;
    all.reserve(bytes());
    pieces(0, [&](std::string_view piece) {
        all.append(piece);
        return true;
    });
    return all;
}

}  // namespace pelgrove::lobbyserver
