#pragma once
// Mapwright's five pictures: ground, wall, the goal and the two creatures on
// their start cells. Each loads from the application's resources on the
// first use and is then the one shared object until exit. A picture that
// cannot be loaded is returned as nothing and kept as nothing, so the next
// call tries again; with no resources at all a call raises
// fw::NilObjectException.

#include "board/level/cellkind.h"
#include "gui/picture.h"

namespace mapwright {

namespace PictureId {
constexpr int ground = 168;
constexpr int wall = 169;
constexpr int goal = 170;        // a worm
constexpr int greenStart = 171;  // the green creature facing down
constexpr int redStart = 172;    // the red creature facing down
}  // namespace PictureId

// The picture of a kind the grid shows: ground, wall, goal, or a creature
// facing down (the kinds of a grid); any other kind raises
// fw::NilObjectException.
fw::PicturePtr picture(pelgrove::board::CellKind kind);

// Whether the picture of that id is held.
bool pictureLoaded(int id);
// Lets go of the five pictures, in the order of their ids.
void releasePictures();

}  // namespace mapwright
