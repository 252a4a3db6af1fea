/*
 * Makes the level file type object and holds it until release().
 */
#include "filetypes.h"

namespace mapwright::FileTypes {

std::unique_ptr<fw::FileType> level;

void initialize() { level = fw::FileType::make("Kesm", "KGP1", "KGP1"); }

void release() { level.reset(); }

}  // namespace mapwright::FileTypes
