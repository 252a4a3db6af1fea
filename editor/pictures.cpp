#include "pictures.h"

#include "core/errors.h"

#include <array>
#include <string>

namespace mapwright {

namespace {

constexpr std::array<int, 5> kIds = {PictureId::mark, PictureId::mur, PictureId::mask, PictureId::skinf,
                                     PictureId::punkf};

std::array<fw::PicturePtr, 5>& pictureSlots() {
    static std::array<fw::PicturePtr, 5> s;
    return s;
}

fw::PicturePtr& slotOf(int id) {
    for (std::size_t k = 0; k < kIds.size(); ++k)
        if (kIds[k] == id) return pictureSlots()[k];
    throw fw::NilObjectException("no picture " + std::to_string(id));
}

fw::PicturePtr picture(int id) {
    fw::PicturePtr& slot = slotOf(id);
    if (slot) return slot;
    const auto fork = fw::ResourceFork::application();
    if (!fork) throw fw::NilObjectException("the application has no resources");
    slot = fork->GetPicture(id);
    return slot;
}

}  // namespace

fw::PicturePtr mark() { return picture(PictureId::mark); }
fw::PicturePtr mur() { return picture(PictureId::mur); }
fw::PicturePtr mask() { return picture(PictureId::mask); }
fw::PicturePtr skinf() { return picture(PictureId::skinf); }
fw::PicturePtr punkf() { return picture(PictureId::punkf); }

bool pictureLoaded(int id) {
    for (std::size_t k = 0; k < kIds.size(); ++k)
        if (kIds[k] == id) return pictureSlots()[k] != nullptr;
    return false;
}

void releasePictures() {
    for (fw::PicturePtr& p : pictureSlots()) p.reset();
}

}  // namespace mapwright
