#include "filetypes.h"

namespace pelgrove::FileTypes {

std::unique_ptr<fw::FileType> pKesm;
std::unique_ptr<fw::FileType> pFiltyp;
std::unique_ptr<fw::FileType> pBkmark;

namespace {
std::unique_ptr<fw::FileType> make(const char* name, const char* type, const char* creator) {
    auto t = std::make_unique<fw::FileType>();
    t->setName(QString::fromLatin1(name));
    t->setExtensions(QString());
    t->setMacType(QString::fromLatin1(type));
    t->setMacCreator(QString::fromLatin1(creator));
    return t;
}
}  // namespace

void _Initialize() {
    pKesm = make("kesm", "KGP1", "KGP1");
    pFiltyp = make("filtyp", "ttxt", "TEXT");
    pBkmark = make("bkmark", "KGBm", "KGP1");
}

void release() {
    pKesm.reset();
    pFiltyp.reset();
    pBkmark.reset();
}

}  // namespace pelgrove::FileTypes
