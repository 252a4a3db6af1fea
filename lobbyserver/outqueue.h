#pragma once
// What waits to be written to connections, without a copy per connection.
//
// BroadcastLog: the frames to all users, as one network thread holds them:
// the lobby's batches in order, each one copy shared by every thread, kept
// until every connection of this thread has taken them.
//
// OutQueue: what waits for one connection: its place in the frames to all
// (once it is registered) and the frames for it alone, each due after a
// point of that stream, so that it gets everything in the order the lobby
// queued it. Writing gathers the next bytes straight from where they are
// kept (the log, the shared lists, its own frames) into an iovec array.

#include "lobbyserver/listframes.h"
#include "lobbyserver/lobby.h"

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelgrove::lobbyserver {

class BroadcastLog {
public:
    // The next batch; its frames to all follow on from those before.
    void append(std::shared_ptr<const Outgoing> batch);
    // The stream offset after its last byte.
    std::uint64_t end() const { return end_; }
    // Drops the batches that end at or before `offset`.
    void dropBefore(std::uint64_t offset);
    // Bytes held.
    std::size_t bytes() const { return static_cast<std::size_t>(end_ - begin()); }

    // Hands out the stream's bytes [from, to) in order, while out(piece)
    // returns true; false when out stopped it.
    template <class Out>
    bool pieces(std::uint64_t from, std::uint64_t to, Out&& out) const {
        for (std::size_t i = chunkAt(from); from < to && i < chunks_.size(); ++i) {
            const Outgoing& batch = *chunks_[i];
            const std::uint64_t end = batch.start + batch.toAll.size();
            if (end <= from) continue;
            const auto at = static_cast<std::size_t>(from - batch.start);
            const auto size = static_cast<std::size_t>(std::min(end, to) - from);
            if (!out(std::string_view(batch.toAll).substr(at, size))) return false;
            from += size;
        }
        return true;
    }

private:
    std::uint64_t begin() const { return chunks_.empty() ? end_ : chunks_.front()->start; }
    std::size_t chunkAt(std::uint64_t offset) const;

    std::deque<std::shared_ptr<const Outgoing>> chunks_;
    std::uint64_t end_ = 0;
};

class OutQueue {
public:
    // Frames for this connection alone, due after the frames to all up to
    // `after`.
    void push(std::uint64_t after, std::string frames);
    // The lists sent on Hello; from `after` on the connection also gets the
    // frames to all.
    void pushLists(std::uint64_t after, std::shared_ptr<const ListFrames> lists);

    bool following() const { return following_; }
    bool listsPending() const { return listsPending_; }
    // The size of the lists it was sent.
    std::size_t listsSize() const { return listsSize_; }
    // Bytes waiting for it: its own and the frames to all it has not taken.
    std::size_t queued(const BroadcastLog& log) const {
        return itemBytes_ + (following_ ? static_cast<std::size_t>(log.end() - pos_) : 0);
    }
    // Its place in the stream of frames to all.
    std::uint64_t position() const { return pos_; }

    // Up to `max` iovecs (and `maxBytes`) of the next bytes to write, in
    // order; returns how many were filled.
    std::size_t gather(const BroadcastLog& log, iovec* iov, std::size_t max, std::size_t maxBytes) const;
    // The first `written` bytes of what gather gave were written.
    void consume(const BroadcastLog& log, std::size_t written);

private:
    struct Item {
        std::uint64_t after;
        std::string frames;
        std::shared_ptr<const ListFrames> lists;
        std::size_t done = 0;  // bytes of it written
        std::size_t size() const { return lists ? lists->size() : frames.size(); }
    };
    bool due(const Item& item, std::uint64_t pos) const { return !following_ || pos >= item.after; }

    std::vector<Item> items_;
    std::uint64_t pos_ = 0;
    std::size_t itemBytes_ = 0;
    std::size_t listsSize_ = 0;
    bool following_ = false;
    bool listsPending_ = false;
};

}  // namespace pelgrove::lobbyserver
