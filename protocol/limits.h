#pragma once
// Every limit of the lobby protocol, in one place. The limits are part of the
// protocol: the client, the server, the tests, the fuzz target and the
// benchmarks all take them from here, and no other file names a value of its
// own for any of them. "A receiver must not trust the sender": every length
// that arrives is checked against the cap below before it is used.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace pelgrove::protocol {

// ---- The frame -------------------------------------------------------------

// The marker that opens every frame: the single byte 252.
inline constexpr unsigned char kMarker = 0xFC;
// Width of each of the two digit-count fields ("000" format pattern).
inline constexpr std::size_t kCountFieldWidth = 3;
// Marker plus the two digit-count fields.
inline constexpr std::size_t kFrameHeadBytes = 1 + 2 * kCountFieldWidth;
// Most digits a length field may have (a 32-bit length needs at most 10).
// A digit count of 0 or above this is refused.
inline constexpr std::size_t kMaxLengthDigits = 10;

// Caps of one frame's command and data, in bytes. A frame above its cap is
// refused as soon as its length fields are read, before anything is
// allocated for it, and the connection is closed.
struct FrameCaps {
    std::size_t command;
    std::size_t data;
};
// Longest command name, either direction.
inline constexpr std::size_t kMaxCommandBytes = 64;
// Longest data of a frame from a client (what the server reads).
inline constexpr std::size_t kMaxClientDataBytes = 8 * 1024;
// Longest data of a frame from the server (what a client reads): room for the
// "UserList" and "gamelist" snapshots at their largest (checked below).
inline constexpr std::size_t kMaxServerDataBytes = 4 * 1024 * 1024;

inline constexpr FrameCaps kFromClientCaps{kMaxCommandBytes, kMaxClientDataBytes};
inline constexpr FrameCaps kFromServerCaps{kMaxCommandBytes, kMaxServerDataBytes};

// ---- Texts inside the commands ---------------------------------------------

// Nickname of "Hello": longer ones are cut (at a character boundary).
inline constexpr std::size_t kMaxNicknameBytes = 32;
// Text of a "chat" line from a client: longer ones are cut. The line sent
// back is the nickname, ": " and this text.
inline constexpr std::size_t kMaxChatTextBytes = 512;
// Text of a "private" message: longer ones are cut.
inline constexpr std::size_t kMaxPrivateTextBytes = 2048;
// One game row of "newgame": a longer row is refused (cutting it would cut
// the host address at its end). An empty row is refused too.
inline constexpr std::size_t kMaxGameRowBytes = 128;
// Games one connection may have listed at once; a further "newgame"
// withdraws that connection's oldest row first.
inline constexpr std::size_t kMaxGamesPerClient = 4;
// Games listed at once from one address (an IPv6 address counts by its /64);
// "newgame" beyond it is refused.
inline constexpr std::size_t kMaxGamesPerAddress = 8;
// Games listed at once on the whole server. When the list is full, a
// "newgame" from an address takes the place of the oldest row of the address
// with the most rows, if that one has at least two more; otherwise it is
// refused. So the list can be held full only by as many addresses as it has
// rows, one row each.
inline constexpr std::size_t kMaxGames = 2048;
// User ids: 1, 2, 3, ... in connection order up to this, then from 1 again,
// skipping the ids of open connections. They must fit the client's 32-bit
// Integer.
inline constexpr std::uint32_t kMaxUserId = 2147483647;
inline constexpr std::size_t kMaxUserIdDigits = 10;

// ---- Connections (the server's side) ------------------------------------

inline constexpr std::uint16_t kDefaultPort = 4021;
// Default and ceiling of --max-clients (every open connection counts, also
// one that has not said "Hello" yet).
inline constexpr std::size_t kDefaultMaxClients = 10000;
inline constexpr std::size_t kMaxClientsCeiling = 50000;
// Default of --max-per-address (open connections from one address: an IPv4
// address, or an IPv6 /64).
inline constexpr std::size_t kDefaultMaxPerAddress = 8;
// A connection that has not sent "Hello" this long after it was accepted is
// closed, and so is one that has begun a frame and not finished it this long
// after (default of --hello-timeout).
inline constexpr std::chrono::milliseconds kHelloTimeout{10000};
// A new user must take in the lists it is sent on Hello ("UserList",
// "gamelist") within the Hello deadline plus their size at this rate, or it
// is closed: so that a reader that stalls holds the lists and its kernel
// buffers only so long.
inline constexpr std::size_t kMinListsBytesPerSecond = 64 * 1024;
// Output queue cap: bytes of the frames for one connection alone ("welcome",
// "private", the server's notices) waiting for it; a connection whose own
// frames pass it is closed. The lists and the frames to all are not counted
// here: they are shared, one copy however many wait for them, and are
// limited below (the lists by their deadline above).
inline constexpr std::size_t kOutputQueueCap = 256 * 1024;
// The frames to all users, and how far a reader may lag behind them. The
// lobby itself sends bursts of them (a wave of users joining or leaving
// sends every user a "userin" or "userleft" each) that honest readers take
// in seconds; so a reader is judged by whether it keeps taking them, not by
// how many it has yet to take:
//  - lagging up to kStreamLagAllowance behind the newest frame to all is
//    never held against it;
//  - a reader further behind must, within every deadline (the Hello
//    deadline, --hello-timeout), come closer to the newest frame or take at
//    least kMinStreamBytesPerSecond; one that does neither (it stopped
//    reading, or reads slowly and falls further behind) is closed;
//  - the frames to all are kept for kMaxStreamLag bytes back from the
//    newest; a reader that falls further behind than that is closed at
//    once, so that what is kept for readers behind stays bounded whatever
//    they do.
inline constexpr std::size_t kStreamLagAllowance = 256 * 1024;
inline constexpr std::size_t kMinStreamBytesPerSecond = 32 * 1024;
inline constexpr std::size_t kMaxStreamLag = 8 * 1024 * 1024;

// ---- Flood control (token buckets per connection) ---------------------------

// "chat" and "private" share one bucket: a burst of this many, then this many
// per second. A message without a token is dropped (the sender is told once).
inline constexpr double kMessageBurst = 10;
inline constexpr double kMessagesPerSecond = 2;
// "newgame" has a bucket of its own. ("deletegame" needs none: it can only
// remove a row that a "newgame" put there.)
inline constexpr double kGameBurst = 5;
inline constexpr double kGamesPerSecond = 0.5;

// ---- Consistency of the limits ---------------------------------------------

// Largest "UserList" line: nickname, tab, id; and its separator.
inline constexpr std::size_t kMaxUserLineBytes = kMaxNicknameBytes + 1 + kMaxUserIdDigits + 1;
static_assert(kMaxClientsCeiling * kMaxUserLineBytes <= kMaxServerDataBytes,
              "the largest UserList must fit a frame that a client accepts");
static_assert(64 + kMaxGames * (kMaxGameRowBytes + 1) <= kMaxServerDataBytes,
              "the largest gamelist must fit a frame that a client accepts");
static_assert(kMaxNicknameBytes + 2 + kMaxChatTextBytes <= kMaxServerDataBytes);
static_assert(kMaxClientDataBytes >= kMaxPrivateTextBytes + kMaxUserIdDigits + 1,
              "a private message at its cap must fit a client's frame");
static_assert(kMaxClientDataBytes >= kMaxGameRowBytes && kMaxClientDataBytes >= kMaxChatTextBytes);
static_assert(kOutputQueueCap >= kMaxClientDataBytes + kMaxCommandBytes + 32,
              "any single frame the server relays must fit the output queue");
// Largest "userin" and "userleft" frames: the head, the lengths' digits
// (at most 4), the command and the data.
inline constexpr std::size_t kMaxUserInFrameBytes = kFrameHeadBytes + 4 + 6 + kMaxUserLineBytes;
inline constexpr std::size_t kMaxUserLeftFrameBytes = kFrameHeadBytes + 4 + 8 + kMaxUserIdDigits;
static_assert(kMaxStreamLag >= kMaxClientsCeiling * (kMaxUserInFrameBytes + kMaxUserLeftFrameBytes),
              "the fullest lobby joining and leaving at once must fit what is kept of the frames to all");
static_assert(kStreamLagAllowance < kMaxStreamLag);

}  // namespace pelgrove::protocol
