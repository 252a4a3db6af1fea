#pragma once
// A read-only, multi-line styled text field with a vertical scroll bar: each
// insertion carries its own colour and bold. The program inserts at the
// insertion point (SelStart) in the selection style that it set last
// (SelTextColor, SelBold), the way a styled field takes text typed at its
// insertion point. The text is always plain: nothing inserted is read as rich
// text. Line breaks read back as carriage returns.

#include "controls.h"

class QPlainTextEdit;

namespace fw {

class StyledTextField : public RectControl {
public:
    explicit StyledTextField(QWidget* parent);

    // The whole text, lines joined by Chr(13).
    QString Text() const;
    // The length of Text, without building it.
    int TextLength() const;

    // The insertion point, from 0 to TextLength; nothing is selected.
    int SelStart() const { return selStart_; }
    void setSelStart(int position);
    // The style of what is inserted next; it stays until it is set again.
    QColor SelTextColor() const { return color_; }
    void setSelTextColor(const QColor& color);
    bool SelBold() const { return bold_; }
    void setSelBold(bool bold);
    // Inserts `text` at the insertion point in the selection style; the
    // insertion point moves behind it. Chr(13), Chr(10) and the pair of them
    // each break the line. A view scrolled to the end stays at the end.
    void setSelText(const QString& text);

    // Keeps at most `lines` lines: when an insertion makes more, the oldest
    // go first. 0: no limit.
    void setMaximumLines(int lines);
    void setTextFont(int size);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QPlainTextEdit* edit_;
    int selStart_ = 0;
    QColor color_ = Qt::black;
    bool bold_ = false;
};

}  // namespace fw
