#pragma once
// The one file type Mapwright declares: level files. Made once at start,
// before the application object, and kept until exit. Nothing reads it: the
// type and creator codes have no meaning on this platform.

#include "core/filetype.h"

#include <memory>

namespace mapwright::FileTypes {

extern std::unique_ptr<fw::FileType> level;

void initialize();
void release();

}  // namespace mapwright::FileTypes
