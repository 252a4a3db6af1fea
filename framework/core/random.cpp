#include "random.h"

#include <array>
#include <random>

namespace fw {

namespace {

std::mt19937_64& engine() {
    static std::mt19937_64 e = [] {
        std::random_device device;
        std::array<std::random_device::result_type, 8> words;
        for (auto& w : words) w = device();
        std::seed_seq seed(words.begin(), words.end());
        return std::mt19937_64(seed);
    }();
    return e;
}

// The top 53 bits of one draw, scaled: every value is a multiple of 2^-53
// below 1, so the result is never 1.0.
double builtIn() { return static_cast<double>(engine()() >> 11) * 0x1.0p-53; }

std::function<double()>& source() {
    static std::function<double()> s;
    return s;
}

}  // namespace

double Rnd() {
    const auto& s = source();
    return s ? s() : builtIn();
}

void setRandomSource(std::function<double()> s) { source() = std::move(s); }

}  // namespace fw
