/*
 * Stores the stream of frames to all users once and works out, for each connection, which bytes
 * come next. StreamWriter copies a batch into a chunk and returns a piece that refers to it;
 * BroadcastLog strings such pieces together; OutQueue merges them with the frames for one
 * connection. Writing is a pair of calls: gather fills iovecs without changing the queue, and
 * consume then advances it by what was written. Both must walk items and stream in the same order,
 * or bytes would be lost or repeated.
 */
#include "lobbyserver/outqueue.h"

#include <algorithm>

namespace pelgrove::lobbyserver {

// ---- the stream ---------------------------------------------------------------

StreamPiece StreamWriter::add(std::string_view bytes, std::uint64_t start) {
    if (bytes.empty()) return {};
    // A batch is never split: with 10 bytes left in the chunk, one of 20 starts a new chunk, and
    // one larger than chunkBytes_ gets a chunk of its own size. The old chunk lives on while
    // pieces point to it.
    if (!current_ || current_->used_ + bytes.size() > current_->capacity_)
        current_ = std::make_shared<StreamChunk>(std::max(chunkBytes_, bytes.size()));
    std::copy(bytes.begin(), bytes.end(), current_->bytes_.get() + current_->used_);
    StreamPiece piece{current_, start, current_->used_, bytes.size()};
    current_->used_ += bytes.size();
    return piece;
}

void BroadcastLog::append(const StreamPiece& piece) {
    if (piece.size == 0) return;
    end_ = piece.end();
    if (!pieces_.empty()) {
        StreamPiece& last = pieces_.back();
        // Joining needs neighbours both in the chunk's memory and in the stream; the joined piece
        // then goes out as one iovec.
        if (last.chunk == piece.chunk && last.offset + last.size == piece.offset && last.end() == piece.start) {
            last.size += piece.size;  // side by side: one piece
            return;
        }
    }
    pieces_.push_back(piece);
}

void BroadcastLog::dropBefore(std::uint64_t offset) {
    while (!pieces_.empty() && pieces_.front().end() <= offset) pieces_.pop_front();
}

std::size_t BroadcastLog::pieceAt(std::uint64_t offset) const {
    // The last piece that starts at or before `offset`.
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                               [](std::uint64_t at, const StreamPiece& piece) { return at < piece.start; });
    return it == pieces_.begin() ? 0 : static_cast<std::size_t>(it - pieces_.begin()) - 1;
}

// ---- OutQueue -------------------------------------------------------------------

void OutQueue::push(std::uint64_t after, std::string frames) {
    itemBytes_ += frames.size();
    ownBytes_ += frames.size();
    items_.push_back({after, std::move(frames), nullptr});
}

void OutQueue::pushLists(std::uint64_t after, std::shared_ptr<const ListFrames> lists) {
    itemBytes_ += lists->size();
    items_.push_back({after, {}, std::move(lists)});
    following_ = true;
    listsPending_ = true;
    // The reader joins the stream at this point; earlier frames to all are not sent to it.
    pos_ = after;
}

std::size_t OutQueue::gather(const BroadcastLog& log, iovec* iov, std::size_t max, std::size_t maxBytes) const {
    std::size_t count = 0, bytes = 0;
    auto add = [&](std::string_view piece) {
        piece = piece.substr(0, maxBytes - bytes);
        iov[count++] = {const_cast<char*>(piece.data()), piece.size()};
        bytes += piece.size();
        return count < max && bytes < maxBytes;
    };
    // A local copy of the place moves ahead while the queue stays as it is. With the place at 100,
    // an item due after 150 and the log ending at 200, the order is 50 stream bytes, the item,
    // then 50 more.
    std::uint64_t pos = pos_;
    for (std::size_t i = 0; count < max && bytes < maxBytes;) {
        if (i < items_.size() && due(items_[i], pos)) {
            const Item& item = items_[i++];
            if (item.lists) item.lists->pieces(item.done, add);
            else add(std::string_view(item.frames).substr(item.done));
        } else if (following_) {
            const std::uint64_t limit = i < items_.size() ? items_[i].after : log.end();
            if (pos >= limit) break;
            if (!log.pieces(pos, limit, add)) break;
            pos = limit;
        } else {
            break;
        }
    }
    return count;
}

void OutQueue::consume(const BroadcastLog& log, std::size_t written) {
    taken_ += written;
    while (written > 0) {
        if (!items_.empty() && due(items_.front(), pos_)) {
            Item& item = items_.front();
            // A write may end inside an item; `done` remembers where, and the next gather resumes
            // there.
            const std::size_t part = std::min(written, item.size() - item.done);
            item.done += part;
            itemBytes_ -= part;
            if (!item.lists) ownBytes_ -= part;
            written -= part;
            if (item.done < item.size()) continue;
            if (item.lists) listsPending_ = false;
            items_.erase(items_.begin());
            if (items_.empty()) std::vector<Item>().swap(items_);  // an idle connection holds no buffer
        } else if (following_) {
            // The stream is taken only up to the point where the next item falls due, so that the
            // item gets its turn.
            const std::uint64_t limit = items_.empty() ? log.end() : items_.front().after;
            const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(written, limit - pos_));
            if (part == 0) return;
            pos_ += part;
            written -= part;
        } else {
            return;
        }
    }
}

}  // namespace pelgrove::lobbyserver
