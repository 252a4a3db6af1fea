#pragma once
// For the fuzz targets: how a stream is cut into reads. A small generator,
// seeded by the first input byte, gives the piece lengths; seed 0 reads the
// stream whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

class Pieces {
public:
    explicit Pieces(std::uint8_t seed) : seed_(seed), state_(seed) {}

    // The next piece off the front of `stream` (which must not be empty).
    std::string_view next(std::string_view stream) {
        std::size_t piece = stream.size();
        if (seed_ != 0) {
            state_ = state_ * 1103515245u + 12345u;
            piece = 1 + (state_ >> 16) % (seed_ + 1u);
            if (piece > stream.size()) piece = stream.size();
        }
        return stream.substr(0, piece);
    }

private:
    std::uint8_t seed_;
    std::uint32_t state_;
};

}  // namespace fuzz
