#pragma once
// The framework's random numbers. Tests replace the source.
//
// Framework's own (PascalCase): Rnd. Ours (camelCase): setRandomSource.

#include <functional>

namespace fw {

// A uniform Double in [0, 1).
double Rnd();

// Replaces the random source (nullptr restores the built-in one). The
// replacement must return values in [0, 1).
void setRandomSource(std::function<double()> source);

}  // namespace fw
