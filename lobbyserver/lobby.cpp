/*
 * Keeps the lobby's users and games in memory and turns received commands into queued frames,
 * which the caller collects with take(). An id comes from connect, is passed to receive and ends
 * with disconnect; until hello registers it, its other commands are dropped. Output is one stream
 * for everybody plus entries for single users, stamped with their place in that stream. A listed
 * game is recorded in games_, gameRows_, its owner's count and its address's count, and these four
 * must change together.
 */
#include "lobbyserver/lobby.h"

#include "protocol/commands.h"
#include "protocol/frame.h"
#include "protocol/limits.h"
#include "lobbyserver/log.h"
#include "lobbyserver/textclean.h"

#include <algorithm>
#include <charconv>

namespace pelgrove::lobbyserver {

namespace proto = pelgrove::protocol;
namespace cmd = pelgrove::protocol::cmd;

namespace {

// An id up to kMaxUserId has at most 10 digits, so it fits and the error code can be dropped.
// view() points into this object and must not outlive it.
struct IdText {
    char buf[proto::kMaxUserIdDigits + 1];
    std::size_t len;
    explicit IdText(UserId id) {
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, id);
        (void)ec;
        len = static_cast<std::size_t>(end - buf);
    }
    std::string_view view() const { return {buf, len}; }
};

}  // namespace

bool Lobby::TokenBucket::take(std::int64_t nowMs, double burst, double perSecond) {
    // Refills for the time passed, up to burst. At 2 per second an empty bucket holds 0.5 after
    // 250 ms and refuses; the fraction is kept, so 250 ms later it holds 1 and passes.
    tokens = std::min(burst, tokens + static_cast<double>(nowMs - lastMs) * perSecond / 1000.0);
    // Moves on a refusal too, since that time has already been credited.
    lastMs = nowMs;
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
}

Lobby::Lobby(UserId firstId, UserId lastId) : nextId_(firstId), lastId_(lastId) {}

UserId Lobby::connect(const AddressKey& address, std::int64_t nowMs) {
    // Open connections are far fewer than ids, so a free one comes soon.
    UserId id;
    do {
        id = nextId_;
        // Wraps to 1 after lastId_, so the loop must skip ids still connected. It ends only if
        // some id is free.
        nextId_ = nextId_ >= lastId_ ? 1 : nextId_ + 1;
    } while (users_.contains(id));
    // Both buckets start full, so the first burst passes at once.
    users_.emplace(id, User{address, {}, 0, {proto::kMessageBurst, nowMs}, {proto::kGameBurst, nowMs}});
    toOne(id, cmd::welcome, IdText(id).view());
    return id;
}

void Lobby::receive(UserId id, std::string_view command, std::string_view data, std::int64_t nowMs) {
    auto it = users_.find(id);
    if (it == users_.end()) return;
    User& user = it->second;
    if (!user.registered) {
        if (command == cmd::hello) registerUser(id, user, data);
        return;  // before Hello nothing else is read
    }
    if (command == cmd::chat) onChat(id, user, data, nowMs);
    else if (command == cmd::privateMessage) onPrivate(id, user, data, nowMs);
    else if (command == cmd::newGame) onNewGame(id, user, data, nowMs);
    else if (command == cmd::deleteGame) onDeleteGame(id, data);
    // Anything else (a second Hello included) is ignored.
}

void Lobby::disconnect(UserId id) {
    auto it = users_.find(id);
    if (it == users_.end()) return;
    // A connection that never registered was not announced, so it leaves without a frame to the
    // others.
    if (it->second.registered) {
        for (auto game = games_.begin(); game != games_.end();) {
            if (game->owner == id) {
                // withdraw erases from the vector and invalidates the iterator, so the index is
                // kept. After row 2 goes, the next row has moved to index 2 and is examined there.
                const auto at = game - games_.begin();
                withdraw(game);
                game = games_.begin() + at;
            } else {
                ++game;
            }
        }
        userRows_ = userRows_.erase(it->second.row);
        toAll(cmd::userLeft, IdText(id).view());
    }
    // Last, because withdraw looks up the owner and the row key is read from this entry.
    users_.erase(it);
}

Outgoing Lobby::take() {
    Outgoing taken = std::move(out_);
    out_ = Outgoing{};
    // Positions run on across batches: a batch starting at 100 with 40 bytes to all makes the next
    // start at 140.
    out_.start = taken.start + taken.toAll.size();
    return taken;
}

// ---- the commands -----------------------------------------------------------

void Lobby::registerUser(UserId id, User& user, std::string_view data) {
    const IdText idText(id);
    user.nick = cleanText(data, proto::kMaxNicknameBytes);
    // A name that is empty after cleaning becomes, for id 17, "Guest 17".
    if (user.nick.empty()) user.nick = "Guest " + std::string(idText.view());
    user.registered = true;
    std::string line = user.nick;
    line.append(1, proto::kFieldSeparator).append(idText.view());
    user.row = nextRow_++;
    userRows_ = userRows_.pushBack(user.row, line);
    toAll(cmd::userIn, line);  // to the others: the new user gets the frames to all from here on
    // Captures the lists as they stand now, with the user's own row; later changes arrive as
    // frames to all.
    out_.toOne.push_back({id, streamPoint(), {}, std::make_shared<const ListFrames>(userRows_, gameRows_)});
    if (logsConnections()) logLine(Level::info, "user " + std::string(idText.view()) + " is \"" + user.nick + "\"");
}

void Lobby::tellFlood(UserId id, User& user) {
    // One notice per run of drops. A chat or private message that gets its token clears the flag;
    // a newgame does not.
    if (user.floodTold) return;
    user.floodTold = true;
    toOne(id, cmd::chat, "* Too many messages: some were dropped. Please slow down.");
}

void Lobby::onChat(UserId id, User& user, std::string_view data, std::int64_t nowMs) {
    // The token is spent before the text is looked at, so a line that cleans to nothing still
    // costs one.
    if (!user.messages.take(nowMs, proto::kMessageBurst, proto::kMessagesPerSecond)) return tellFlood(id, user);
    user.floodTold = false;
    const std::string text = cleanText(data, proto::kMaxChatTextBytes);
    if (text.empty()) return;
    std::string line;
    line.reserve(user.nick.size() + 2 + text.size());
    line.append(user.nick).append(": ").append(text);
    toAll(cmd::chat, line);
}

void Lobby::onPrivate(UserId id, User& user, std::string_view data, std::int64_t nowMs) {
    if (!user.messages.take(nowMs, proto::kMessageBurst, proto::kMessagesPerSecond)) return tellFlood(id, user);
    user.floodTold = false;
    // Splits at the first separator, so the text may contain more of them.
    const auto sep = data.find(proto::kPrivateSeparator);
    if (sep == std::string_view::npos) return;
    const auto to = parseUserId(data.substr(0, sep));
    if (!to) return;
    auto target = users_.find(*to);
    if (target == users_.end() || !target->second.registered) return;  // no such user: dropped
    // The target id is replaced by the sender's id as the server knows it: when user 7 writes to
    // 12, user 12 receives 7, the separator and the text.
    std::string message(IdText(id).view());
    message.push_back(proto::kPrivateSeparator);
    message += cleanText(data.substr(sep + 1), proto::kMaxPrivateTextBytes, Breaks::keep);
    toOne(*to, cmd::privateMessage, message);
}

void Lobby::onNewGame(UserId id, User& user, std::string_view data, std::int64_t nowMs) {
    // Checked before the bucket, so a row refused here costs no token.
    if (data.empty() || data.size() > proto::kMaxGameRowBytes) {
        toOne(id, cmd::chat, "* The game was not listed: its row is empty or too long.");
        return;
    }
    if (!user.announcements.take(nowMs, proto::kGameBurst, proto::kGamesPerSecond)) return tellFlood(id, user);
    // Runs before the address and list checks, so both already count the freed place.
    if (user.games >= proto::kMaxGamesPerClient) {
        // Make room: withdraw this connection's oldest row.
        withdraw(std::find_if(games_.begin(), games_.end(), [&](const Game& g) { return g.owner == id; }));
    }
    if (gamesOf(user.address) >= proto::kMaxGamesPerAddress) {
        toOne(id, cmd::chat, "* The game was not listed: your address has too many games listed.");
        return;
    }
    if (games_.size() >= proto::kMaxGames && !makeRoomFor(user.address)) {
        toOne(id, cmd::chat, "* The game was not listed: the game list is full.");
        return;
    }
    std::string row = cleanText(data, proto::kMaxGameRowBytes);
    toAll(cmd::newGameListed, row);
    const RowList::Key key = nextRow_++;
    gameRows_ = gameRows_.pushBack(key, row);
    // row is moved from here, so the frame and the list row above must be made first.
    games_.push_back({id, user.address, key, std::move(row)});
    ++user.games;
    ++gamesPerAddress_[user.address];
}

void Lobby::onDeleteGame(UserId id, std::string_view data) {
    // The data must match the stored row byte for byte. Of two equal rows the older goes, as
    // games_ is in listing order.
    auto game = std::find_if(games_.begin(), games_.end(),
                             [&](const Game& g) { return g.owner == id && g.row == data; });
    if (game != games_.end()) withdraw(game);
    // Not a row of this connection: ignored.
}

// ---- the game list ------------------------------------------------------------

std::uint32_t Lobby::gamesOf(const AddressKey& address) const {
    auto it = gamesPerAddress_.find(address);
    return it == gamesPerAddress_.end() ? 0 : it->second;
}

// The list is full: the oldest row of the address with the most rows makes
// way, when that address has at least two rows more than `address`.
bool Lobby::makeRoomFor(const AddressKey& address) {
    const auto most = std::max_element(gamesPerAddress_.begin(), gamesPerAddress_.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // With 1 row for the newcomer, the fullest address needs 3, which leaves 2 and 2. With a gap
    // of one the two would just swap places and could push each other out in turn. An address can
    // never make room for itself.
    if (most == gamesPerAddress_.end() || most->second < gamesOf(address) + 2) return false;
    const AddressKey crowded = most->first;
    auto oldest = std::find_if(games_.begin(), games_.end(), [&](const Game& g) { return g.address == crowded; });
    // Sent before withdraw, which destroys the row quoted here.
    toOne(oldest->owner, cmd::chat, "* Your game \"" + oldest->row + "\" was taken off the full game list to make room.");
    withdraw(oldest);
    return true;
}

// The one place where a game leaves the list. It reads row, key, owner and address from the entry,
// so the erase comes last; iterators into games_ from that point on are invalid afterwards.
void Lobby::withdraw(std::vector<Game>::iterator game) {
    if (game == games_.end()) return;
    toAll(cmd::deleteGame, game->row);
    gameRows_ = gameRows_.erase(game->key);
    if (auto owner = users_.find(game->owner); owner != users_.end()) --owner->second.games;
    // Dropping the entry at zero keeps the map to addresses that have games listed.
    if (auto count = gamesPerAddress_.find(game->address); count != gamesPerAddress_.end() && --count->second == 0)
        gamesPerAddress_.erase(count);
    games_.erase(game);
}

// ---- queuing frames ---------------------------------------------------------

void Lobby::toAll(std::string_view command, std::string_view data) { proto::appendFrame(out_.toAll, command, data); }

void Lobby::toOne(UserId id, std::string_view command, std::string_view data) {
    // Frames for one user with nothing to all between them travel together.
    if (!out_.toOne.empty()) {
        Outgoing::ToOne& last = out_.toOne.back();
        // Joining an entry with an older stream point would put this frame ahead of frames to all
        // queued before it. An entry that carries lists is not extended either.
        if (last.user == id && last.after == streamPoint() && !last.lists) {
            proto::appendFrame(last.frames, command, data);
            return;
        }
    }
    out_.toOne.push_back({id, streamPoint(), proto::encodeFrame(command, data), nullptr});
}

}  // namespace pelgrove::lobbyserver
