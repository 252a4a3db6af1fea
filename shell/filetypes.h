#pragma once
// The three file types Pelgrove declares: level files, text files and
// bookmark files. Made once at start, kept until exit.

#include "core/filetype.h"

#include <memory>

namespace pelgrove::FileTypes {

extern std::unique_ptr<fw::FileType> pKesm;    // level files
extern std::unique_ptr<fw::FileType> pFiltyp;  // text files
extern std::unique_ptr<fw::FileType> pBkmark;  // bookmark files

void _Initialize();
// Releases, in the order pKesm, pFiltyp, pBkmark.
void release();

}  // namespace pelgrove::FileTypes
