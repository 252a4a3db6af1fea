/*
 * Makes and drops the declared file types; a second initialize replaces the objects, since
 * assigning to a unique_ptr destroys what it held.
 */
#include "filetypes.h"

namespace pelgrove::FileTypes {

std::unique_ptr<fw::FileType> level;
std::unique_ptr<fw::FileType> text;
std::unique_ptr<fw::FileType> bookmark;

void initialize() {
    level = fw::FileType::make("kesm", "KGP1", "KGP1");
    text = fw::FileType::make("filtyp", "ttxt", "TEXT");
    bookmark = fw::FileType::make("bkmark", "KGBm", "KGP1");
}

void release() {
    level.reset();
    text.reset();
    bookmark.reset();
}

}  // namespace pelgrove::FileTypes
