#pragma once
// Mapwright's five pictures. Each loads from the application's resources on
// the first call of its accessor and is then the one shared object until
// exit: a grid cell's kind is told by comparing its picture with these
// objects, by identity. A picture that cannot be loaded is returned as
// nothing and kept as nothing, so the next call tries again; with no
// resources at all an accessor raises fw::NilObjectException.

#include "gui/picture.h"

namespace mapwright {

namespace PictureId {
constexpr int mark = 168;   // ground
constexpr int mur = 169;    // wall
constexpr int mask = 170;   // the goal, a worm
constexpr int skinf = 171;  // start of player 1 (green, facing down)
constexpr int punkf = 172;  // start of player 2 (red, facing down)
}  // namespace PictureId

fw::PicturePtr mark();
fw::PicturePtr mur();
fw::PicturePtr mask();
fw::PicturePtr skinf();
fw::PicturePtr punkf();

// Whether the picture of that id is held.
bool pictureLoaded(int id);
// Lets go of the five pictures, in the order mark, mur, mask, skinf, punkf.
void releasePictures();

}  // namespace mapwright
