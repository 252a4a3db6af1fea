/*
 * Decodes a property record and applies it to a control in two passes. The first compares the
 * record's name and index with the control's and throws on a mismatch; the second gathers the new
 * values, and the control is changed after that.
 */
#include "properties.h"

#include "controls.h"

#include <QRect>
#include <optional>
#include <string>

namespace fw {

namespace {

[[noreturn]] void refuse(RecordError error, std::size_t offset) {
    throw PropertyRecordError(error, offset,
                              std::string(describe(error)) + " (at byte " + std::to_string(offset) + ")");
}

}  // namespace

void applyProperties(Canvas* control, QByteArrayView record) {
    if (!control) throw std::invalid_argument("no control for the property record");
    const DecodedRecord decoded = decodeRecord(record, canvasProperties());
    if (!decoded.ok()) refuse(decoded.error, decoded.errorOffset);

    // Check everything before changing anything.
    const int32_t ownIndex = control->Index() < 0 ? kNoIndex : control->Index();
    for (std::size_t i = 0; i < decoded.fields.size(); ++i) {
        const PropertyValue& f = decoded.fields[i];
        // The name is compared as UTF-8 bytes. A Name or Index field that is absent is not
        // objected to here.
        const bool other = (f.number == CanvasProperty::Name && f.text != control->Name().toUtf8()) ||
                           (f.number == CanvasProperty::Index && f.integer != ownIndex);
        if (other) refuse(RecordError::OtherControl, decoded.offsets[i]);
    }

    // Starts from the present geometry, so a side the record does not mention keeps its value.
    QRect bounds = control->geometry();
    // Empty means that the record has no such field, and that state of the control is then left
    // alone.
    std::optional<bool> visible, enabled;
    for (const PropertyValue& f : decoded.fields) {
        switch (f.number) {
        // Moving keeps the size and resizing keeps the top left corner, so the order of the fields
        // does not matter: Left 50 and Width 80 turn left 10, width 100 into left 50, width 80
        // either way.
        case CanvasProperty::Left: bounds.moveLeft(f.integer); break;
        case CanvasProperty::Top: bounds.moveTop(f.integer); break;
        case CanvasProperty::Width: bounds.setWidth(f.integer); break;
        case CanvasProperty::Height: bounds.setHeight(f.integer); break;
        case CanvasProperty::Visible: visible = f.boolean; break;
        case CanvasProperty::Enabled: enabled = f.boolean; break;
        default: break;  // checked above, or without effect here
        }
    }
    control->setBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    if (visible) control->setVisible(*visible);
    if (enabled) control->setEnabled(*enabled);
}

}  // namespace fw
