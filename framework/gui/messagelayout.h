#pragma once
// The layout of a message box's text: Qt's own, but for where its lines
// break: where the Unicode rules allow, except inside a path (a run without
// a space that holds a "/"), which breaks only after a "/", never at a
// hyphen of a name ("preferences.json.unreadable-2"). Qt takes the places where a line may break from the
// text alone and offers no other way to choose them; this keeps the text as
// it is (what the box holds, what a selection copies) and lays out each
// paragraph's lines itself. A line holds as much as fits; a run too long for
// a line stands out of it, as with Qt's word wrap (which the label shows its
// text with, whatever wrap mode the box asked for while sizing itself).
//
// Ours (camelCase): useMessageLayout.

class QTextDocument;

namespace fw {

// Gives `document` that layout; the document owns it.
void useMessageLayout(QTextDocument& document);

}  // namespace fw
