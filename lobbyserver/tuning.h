#pragma once
// How the lobby server does its I/O: the kernel's backlog and buffers, the
// sizes of its reads, writes and shared buffers, its threads and the files it
// keeps in reserve. None of it is part of the protocol (its limits are in
// protocol/limits.h): a change here changes how fast the server is, never
// what a client may send or will receive.

#include <chrono>
#include <cstddef>

namespace pelgrove::lobbyserver::tuning {

// Listen backlog asked of the kernel (it caps it at net.core.somaxconn).
inline constexpr int kListenBacklog = 4096;
// Kernel send buffer asked for each connection (the kernel doubles it), so
// that the kernel too holds a bounded amount for a reader that stalls.
inline constexpr int kSocketSendBufferBytes = 64 * 1024;
// Bytes read from one connection per wake-up (one buffer per network
// thread; other connections get their turn before the next read).
inline constexpr std::size_t kReadChunkBytes = 64 * 1024;
// The frames to all users are written once into shared buffers of this
// size, side by side, for every network thread to read.
inline constexpr std::size_t kStreamChunkBytes = 64 * 1024;
// A write-out of the frames to all passes over a connection whose last write
// is still unacknowledged (its reader has not taken it in yet) for at most
// this long since it last wrote to it: the frames wait for a later write-out
// and go out together, so that a busy reader gets fewer, larger writes.
inline constexpr std::chrono::milliseconds kInFlightHold{25};
// One write to a connection gathers at most this many pieces and bytes.
inline constexpr std::size_t kMaxWriteIovecs = 64;
inline constexpr std::size_t kMaxWriteBytes = 256 * 1024;
// A network thread that has passed this many bytes of commands to the lobby
// thread that it has not yet handled reads no more until it has.
inline constexpr std::size_t kMaxUnhandledReportBytes = 4 * 1024 * 1024;
// Most network threads (--threads).
inline constexpr std::size_t kMaxThreads = 256;
// Open files kept for the listening socket, the logs and the event loops
// beyond one per client, when the open-file limit is raised: these, and so
// many for each network thread.
inline constexpr std::size_t kReservedFiles = 64;
inline constexpr std::size_t kFilesPerThread = 4;
// Pause before accepting again after the system ran out of descriptors.
inline constexpr std::chrono::milliseconds kAcceptRetryDelay{100};
// Connections accepted at one wake-up before other work gets its turn.
inline constexpr std::size_t kMaxAcceptsPerWakeUp = 256;

}  // namespace pelgrove::lobbyserver::tuning
