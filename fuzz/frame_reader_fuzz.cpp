// libFuzzer target on the command-frame reader. The first input byte chooses
// how the rest is cut into pieces; the rest is the received stream.
// Checked on every input:
//  - the frames and the refusal do not depend on how the stream is cut;
//  - no frame is above the reader's caps;
//  - the frames read, written again, read back as the same frames.
#include "protocol/frame.h"
#include "cuts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace pelgrove::protocol;

namespace {

struct Outcome {
    std::vector<std::pair<std::string, std::string>> frames;
    Refusal refusal = Refusal::none;
};

using fuzz::check;

Outcome readPieces(std::string_view stream, FrameCaps caps, std::uint8_t seed) {
    Outcome out;
    FrameReader reader(caps);
    auto sink = [&](std::string_view c, std::string_view d) {
        check(c.size() <= caps.command && d.size() <= caps.data);
        out.frames.emplace_back(c, d);
    };
    fuzz::Pieces pieces(seed);
    while (!stream.empty()) {
        const std::string_view piece = pieces.next(stream);
        if (reader.feed(piece, sink) == FrameReader::FeedResult::refused) break;
        stream.remove_prefix(piece.size());
    }
    out.refusal = reader.refusal();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t seed = data[0];
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

    for (FrameCaps caps : {kFromClientCaps, FrameCaps{4, 16}}) {
        const Outcome whole = readPieces(stream, caps, 0);
        const Outcome cut = readPieces(stream, caps, seed);
        check(whole.frames == cut.frames);
        check(whole.refusal == cut.refusal);

        std::string again;
        for (const auto& [c, d] : whole.frames) appendFrame(again, c, d);
        const Outcome back = readPieces(again, caps, seed);
        check(back.refusal == Refusal::none);
        check(back.frames == whole.frames);
    }
    return 0;
}
