/*
 * Turns a cell kind into a picture id and the id into a cache slot, and asks the resources for a
 * picture only while its slot is empty. kIds and pictureSlots run in parallel: position k in one
 * belongs to position k in the other, so their orders must stay matched.
 */
#include "pictures.h"

#include "core/errors.h"

#include <array>
#include <string>

namespace mapwright {

using pelgrove::board::CellKind;

namespace {

constexpr std::array<int, 5> kIds = {PictureId::ground, PictureId::wall, PictureId::goal, PictureId::greenStart,
                                     PictureId::redStart};

std::array<fw::PicturePtr, 5>& pictureSlots() {
    static std::array<fw::PicturePtr, 5> s;
    return s;
}

// The goal, for instance, has id 170, which stands at position 2 in kIds, so its picture lives in
// slot 2.
fw::PicturePtr& slotOf(int id) {
    for (std::size_t k = 0; k < kIds.size(); ++k)
        if (kIds[k] == id) return pictureSlots()[k];
    throw fw::NilObjectException("no picture " + std::to_string(id));
}

int idOf(CellKind kind) {
    switch (kind) {
    case CellKind::Ground: return PictureId::ground;
    case CellKind::Wall: return PictureId::wall;
    case CellKind::Goal: return PictureId::goal;
    case CellKind::GreenDown: return PictureId::greenStart;
    case CellKind::RedDown: return PictureId::redStart;
    default: throw fw::NilObjectException("no picture of cell kind " + std::to_string(static_cast<int>(kind)));
    }
}

}  // namespace

fw::PicturePtr picture(CellKind kind) {
    const int id = idOf(kind);
    // This must be a reference, so that the assignment below fills the cache and not a copy.
    fw::PicturePtr& slot = slotOf(id);
    if (slot) return slot;
    const auto fork = fw::ResourceFork::application();
    if (!fork) throw fw::NilObjectException("the application has no resources");
    slot = fork->GetPicture(id);
    return slot;
}

bool pictureLoaded(int id) {
    // Searches for itself because slotOf throws on an unknown id, which here simply means false.
    for (std::size_t k = 0; k < kIds.size(); ++k)
        if (kIds[k] == id) return pictureSlots()[k] != nullptr;
    return false;
}

void releasePictures() {
    for (fw::PicturePtr& p : pictureSlots()) p.reset();
}

}  // namespace mapwright
