// libFuzzer target on the move-message reader. The first input byte chooses
// how the rest is cut into pieces; the rest is the received stream.
// Checked on every input:
//  - the messages do not depend on how the stream is cut;
//  - no message names a cell outside the inner board, every direction is one
//    digit, and the text kept of each message is exactly what the writer
//    writes for it;
//  - the reader never holds a whole message's worth of bytes;
//  - the messages read, written again, read back as the same messages.
#include "board/move/movemessage.h"
#include "cuts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace pelgrove::move;

namespace {

using fuzz::check;

bool carriedCellOk(int cell) { return cell == -1 || isInnerCell(cell); }

std::vector<MoveMessage> readPieces(std::string_view stream, std::uint8_t seed) {
    std::vector<MoveMessage> out;
    MoveReader reader;
    auto sink = [&](const MoveMessage& m) {
        check(carriedCellOk(m.cell) && carriedCellOk(m.dotCell));
        check(m.direction >= 0 && m.direction <= 9);
        check(reader.lastText() == encodeMessage(m));
        out.push_back(m);
    };
    fuzz::Pieces pieces(seed);
    while (!stream.empty()) {
        const std::string_view piece = pieces.next(stream);
        // Each piece in a buffer of its own, as a read is.
        const std::vector<char> bytes(piece.begin(), piece.end());
        reader.feed(std::string_view(bytes.data(), bytes.size()), sink);
        check(reader.pendingBytes() < kMaxMessageBytes);
        stream.remove_prefix(piece.size());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t seed = data[0];
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<MoveMessage> whole = readPieces(stream, 0);
    check(readPieces(stream, seed) == whole);

    std::string again;
    for (const auto& m : whole) appendMessage(again, m);
    check(readPieces(again, seed) == whole);
    return 0;
}
