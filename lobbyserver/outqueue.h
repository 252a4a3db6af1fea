#pragma once
// What waits to be written to connections, without a copy per connection.
//
// The frames to all users form one stream. The lobby thread writes it once,
// batch after batch, into shared chunks (StreamWriter) that every network
// thread reads: consecutive batches lie side by side, so that a connection
// that is behind gets them in one piece.
//
// BroadcastLog: the stream as one network thread holds it, kept until every
// connection of this thread has taken it.
//
// OutQueue: what waits for one connection: its place in the stream (once it
// is registered) and the frames for it alone, each due after a point of the
// stream, so that it gets everything in the order the lobby queued it.
// Writing gathers the next bytes straight from where they are kept (the log,
// the shared lists, its own frames) into an iovec array. What it holds of its
// own (ownBytes) and how far it lags behind the stream (lag) are told apart:
// the one is a copy kept for it alone, the other costs nothing per reader.

#include "lobbyserver/listframes.h"

#include <sys/uio.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelgrove::lobbyserver {

// A buffer of the stream. Its writer only appends, past the bytes already
// handed out, which never change.
class StreamChunk {
public:
    explicit StreamChunk(std::size_t capacity) : bytes_(new char[capacity]), capacity_(capacity) {}
    const char* data() const { return bytes_.get(); }

private:
    friend class StreamWriter;
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

// Bytes [start, start + size) of the stream, kept in a chunk at `offset`.
struct StreamPiece {
    std::shared_ptr<const StreamChunk> chunk;
    std::uint64_t start = 0;
    std::size_t offset = 0;
    std::size_t size = 0;

    std::string_view bytes() const { return {chunk->data() + offset, size}; }
    std::uint64_t end() const { return start + size; }
};

// The lobby thread's side: copies each batch's frames to all into the
// current chunk, or a new one when it is full.
class StreamWriter {
public:
    explicit StreamWriter(std::size_t chunkBytes) : chunkBytes_(chunkBytes) {}
    // `bytes` as the stream's bytes from `start` on.
    StreamPiece add(std::string_view bytes, std::uint64_t start);

private:
    std::size_t chunkBytes_;
    std::shared_ptr<StreamChunk> current_;
};

class BroadcastLog {
public:
    // The next piece of the stream (empty pieces are ignored).
    void append(const StreamPiece& piece);
    // The stream offset after its last byte.
    std::uint64_t end() const { return end_; }
    // Drops the pieces that end at or before `offset`.
    void dropBefore(std::uint64_t offset);
    // Bytes held.
    std::size_t bytes() const { return static_cast<std::size_t>(end_ - begin()); }

    // Hands out the stream's bytes [from, to) in order, while out(piece)
    // returns true; false when out stopped it.
    template <class Out>
    bool pieces(std::uint64_t from, std::uint64_t to, Out&& out) const {
        for (std::size_t i = pieceAt(from); from < to && i < pieces_.size(); ++i) {
            const StreamPiece& piece = pieces_[i];
            if (piece.end() <= from) continue;
            const auto at = static_cast<std::size_t>(from - piece.start);
            const auto size = static_cast<std::size_t>(std::min(piece.end(), to) - from);
            if (!out(piece.bytes().substr(at, size))) return false;
            from += size;
        }
        return true;
    }

private:
    std::uint64_t begin() const { return pieces_.empty() ? end_ : pieces_.front().start; }
    std::size_t pieceAt(std::uint64_t offset) const;

    std::deque<StreamPiece> pieces_;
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
    // Bytes waiting for it: its own, the lists and the frames to all it has
    // not taken.
    std::size_t queued(const BroadcastLog& log) const { return itemBytes_ + lag(log); }
    // Bytes of the frames for it alone waiting (not the lists).
    std::size_t ownBytes() const { return ownBytes_; }
    // Bytes of the frames to all it has yet to take.
    std::size_t lag(const BroadcastLog& log) const {
        return following_ ? static_cast<std::size_t>(log.end() - pos_) : 0;
    }
    // Every byte it has been written, of whatever kind.
    std::uint64_t taken() const { return taken_; }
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
    std::uint64_t taken_ = 0;
    std::size_t itemBytes_ = 0;  // its own frames and the lists
    std::size_t ownBytes_ = 0;   // its own frames
    bool following_ = false;
    bool listsPending_ = false;
};

}  // namespace pelgrove::lobbyserver
