#pragma once
// The three file types Pelgrove declares: level files, text files and
// bookmark files. Made once at start, kept until exit; nothing reads them.

#include "core/filetype.h"

#include <memory>

namespace pelgrove::FileTypes {

extern std::unique_ptr<fw::FileType> level;
extern std::unique_ptr<fw::FileType> text;
extern std::unique_ptr<fw::FileType> bookmark;

void initialize();
// Releases, in the order level, text, bookmark.
void release();

}  // namespace pelgrove::FileTypes
