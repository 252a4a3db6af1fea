#include "filetypes.h"

namespace mapwright::FileTypes {

std::unique_ptr<fw::FileType> pKesm;

void _Initialize() {
    auto t = std::make_unique<fw::FileType>();
    t->setName(QStringLiteral("Kesm"));
    t->setExtensions(QString());
    t->setMacType(QStringLiteral("KGP1"));
    t->setMacCreator(QStringLiteral("KGP1"));
    pKesm = std::move(t);
}

void release() { pKesm.reset(); }

}  // namespace mapwright::FileTypes
