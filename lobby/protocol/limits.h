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
// Games listed at once on the whole server; "newgame" beyond it is refused.
inline constexpr std::size_t kMaxGames = 2048;
// User ids: 1, 2, 3, ... in connection order, never reused while the server
// runs. They must fit the client's 32-bit Integer.
inline constexpr std::uint32_t kMaxUserId = 2147483647;
inline constexpr std::size_t kMaxUserIdDigits = 10;

// ---- Connections (the server's side) ------------------------------------

inline constexpr std::uint16_t kDefaultPort = 4021;
// Default and ceiling of --max-clients (every open connection counts, also
// one that has not said "Hello" yet).
inline constexpr std::size_t kDefaultMaxClients = 10000;
inline constexpr std::size_t kMaxClientsCeiling = 50000;
// Default of --max-per-address (open connections from one IP address).
inline constexpr std::size_t kDefaultMaxPerAddress = 8;
// Listen backlog asked of the kernel (it caps it at net.core.somaxconn).
inline constexpr int kListenBacklog = 4096;
// A connection that has not sent "Hello" this long after it was accepted is
// closed (default of --hello-timeout).
inline constexpr std::chrono::milliseconds kHelloTimeout{10000};
// Output queue cap: bytes waiting for a slow reader beyond its registration
// snapshot ("welcome", "UserList", "gamelist", which the server's own limits
// bound). A connection whose backlog would pass it is closed.
inline constexpr std::size_t kOutputQueueCap = 256 * 1024;
// Kernel send buffer asked for each connection (the kernel doubles it), so
// that the kernel too holds a bounded amount for a reader that stalls.
inline constexpr int kSocketSendBufferBytes = 64 * 1024;
// Bytes read from one connection per wake-up (one buffer for the whole
// server; other connections get their turn before the next read).
inline constexpr std::size_t kReadChunkBytes = 64 * 1024;
// Open files kept for the listening socket, the logs and the event loop
// beyond one per client, when the open-file limit is raised.
inline constexpr std::size_t kReservedFiles = 64;
// Pause before accepting again after the system ran out of descriptors.
inline constexpr std::chrono::milliseconds kAcceptRetryDelay{100};
// Ready handlers run before queued output is written (one batch).
inline constexpr std::size_t kMaxHandlersPerBatch = 1024;
// Frames for every user are written out to all of them at the end of a
// batch, except while the server is busy with such write-outs: after one
// that took T (at least kMinHeldWriteOut), the next waits until
// kHeldWriteOutFactor * T has passed, so that a crowd logging in still gets
// most of the time for reading and answering. Frames for one client never
// wait, and no more than kMaxHeldBroadcastBytes are held back. A line on a
// quiet lobby is never held.
inline constexpr std::chrono::microseconds kMinHeldWriteOut{1000};
inline constexpr int kHeldWriteOutFactor = 2;
inline constexpr std::size_t kMaxHeldBroadcastBytes = 64 * 1024;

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

}  // namespace pelgrove::protocol
