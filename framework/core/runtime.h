#pragma once
// The cooperative yield point of loops over the board, lists and folder
// entries. Events run one at a time on the one thread and a handler runs to
// its end, so it yields nothing: it never processes events inside a handler.

namespace fw {

inline void RuntimeBackgroundTask() {}

}  // namespace fw
