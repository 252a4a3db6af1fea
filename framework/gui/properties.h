#pragma once
// Applying a property record (core/propertyrecord.h) to a control.
//
// Framework's own (PascalCase): none. Ours (camelCase): applyProperties.

#include "core/propertyrecord.h"

#include <QByteArrayView>

namespace fw {

class Canvas;

// Gives the canvas the value of every field of the record, read with the
// property list of Canvas: its place and size, whether it is shown and
// whether it takes input. The record's Name and Index must be those under
// which the canvas was added to its window (a control outside any array has
// the Index kNoIndex). The fields that only the old layout engine used
// (help texts, locks, focus and erase flags, tab panel and parent names) are
// accepted and have no effect here.
//
// A record that the decoder refuses, or that names another control, raises
// PropertyRecordError, and then nothing of it has been applied.
void applyProperties(Canvas* control, QByteArrayView record);

}  // namespace fw
