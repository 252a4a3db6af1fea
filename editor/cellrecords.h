#pragma once
// The property records of the grid cells: one constant record per cell, made
// when the program is built and held until it ends. Cell i's record gives it
// the name "c1" and the index i under which it joins the grid window, its
// place and size on the grid, and its visible and enabled state (disabled on
// the border ring and on the two start cells); its picture is set apart.
//
// Fields in stored order (numbers of Canvas, see core/propertyrecord.h):
// Name "c1", Index, Left, Top, Width 32, Height 32, LockLeft 0, LockTop 0,
// LockRight 0, LockBottom 0, TabPanelIndex 0, Visible 1, HelpTag "",
// AutoDeactivate 1, Enabled, UseFocusRing 1, AcceptFocus 0, AcceptTabs 0,
// EraseBackground 1, InitialParent "": 89 bytes.

#include <QByteArrayView>
#include <cstddef>

namespace mapwright {

inline constexpr std::size_t kCellRecordSize = 89;

// The record of cell i (0 to 436), 89 bytes that begin with zero bytes;
// empty for any other i.
QByteArrayView cellRecord(int i);

}  // namespace mapwright
