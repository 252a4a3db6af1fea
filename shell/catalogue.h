#pragma once
// Pelgrove's catalogue of pictures, its sound and its music. Each entry loads
// on first use and then stays the one shared object until exit, so that a
// board cell's kind is told by comparing its picture with the entry's object.

#include "gui/picture.h"
#include "gui/sound.h"

namespace pelgrove::catalogue {

// Catalogue order, which is also the order of release at exit.
enum class Entry {
    Tovick2, tovick,
    skinf, skinl, skinr, skinb, punkl, punkf, punkb, punkr,
    knapp1, knapp2, knapp3, mark, mur, svart, vit, mask,
    knapp5, knapp6, knapp7, credit, mapic, knapp8, knapp9, knapp10,
    nettovi2, splash, vobbvitbak, vobvitbak2, knapp11, brev, info, kick,
    Count
};

struct EntryInfo {
    const char* name;
    enum Kind { Picture, Sound, Movie } kind;
    int id;
    bool transparent;
};
const EntryInfo& entryInfo(Entry e);

// A picture entry: its object, or empty when the resource is missing. A
// missing transparent picture, or no resources at all, raises
// fw::NilObjectException.
fw::PicturePtr picture(Entry e);
fw::SoundPtr Tovick2();   // same rule as a picture without transparency
fw::MoviePtr tovick();    // empty when missing

bool isLoaded(Entry e);
// Releases every slot once, in catalogue order.
void releaseAll();

#define PELGROVE_PICTURE(n) inline fw::PicturePtr n() { return picture(Entry::n); }
PELGROVE_PICTURE(skinf) PELGROVE_PICTURE(skinl) PELGROVE_PICTURE(skinr) PELGROVE_PICTURE(skinb)
PELGROVE_PICTURE(punkl) PELGROVE_PICTURE(punkf) PELGROVE_PICTURE(punkb) PELGROVE_PICTURE(punkr)
PELGROVE_PICTURE(knapp1) PELGROVE_PICTURE(knapp2) PELGROVE_PICTURE(knapp3) PELGROVE_PICTURE(mark)
PELGROVE_PICTURE(mur) PELGROVE_PICTURE(svart) PELGROVE_PICTURE(vit) PELGROVE_PICTURE(mask)
PELGROVE_PICTURE(knapp5) PELGROVE_PICTURE(knapp6) PELGROVE_PICTURE(knapp7) PELGROVE_PICTURE(credit)
PELGROVE_PICTURE(mapic) PELGROVE_PICTURE(knapp8) PELGROVE_PICTURE(knapp9) PELGROVE_PICTURE(knapp10)
PELGROVE_PICTURE(nettovi2) PELGROVE_PICTURE(splash) PELGROVE_PICTURE(vobbvitbak) PELGROVE_PICTURE(vobvitbak2)
PELGROVE_PICTURE(knapp11) PELGROVE_PICTURE(brev) PELGROVE_PICTURE(info) PELGROVE_PICTURE(kick)
#undef PELGROVE_PICTURE

}  // namespace pelgrove::catalogue
