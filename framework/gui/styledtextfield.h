#pragma once
// A read-only, multi-line styled text field with a vertical scroll bar: each
// insertion carries its own colour and bold. The program inserts at the
// insertion point (SelStart) in the selection style that it set last
// (SelTextColor, SelBold), the way a styled field takes text typed at its
// insertion point. The text is always plain: nothing inserted is read as rich
// text. Line breaks read back as carriage returns.
//
// Made for a transcript that takes lines in bursts: an insertion at the end
// costs the same on a full field (one at its line limit) as on an empty one.
// Such insertions wait, in order, and reach the shown text when the event
// loop next gets control, in pieces of a few milliseconds, so that a burst
// is laid out and drawn together; lines that the limit would drop before
// they are shown are never laid out. Everything read back (Text, textLength,
// SelStart) already counts every insertion, as does an insertion elsewhere.
//
// Framework's own (PascalCase): SelStart, SelTextColor, SelBold, SelText; setX sets X. Ours (camelCase): textLength.

#include "controls.h"

#include <QTimer>
#include <deque>

class QPlainTextEdit;

namespace fw {

class StyledTextField : public RectControl {
public:
    explicit StyledTextField(QWidget* parent);

    // The whole text, lines joined by Chr(13).
    QString Text() const;
    // The length of Text, without building it.
    int textLength() const { return static_cast<int>(textLength_); }

    // The insertion point, from 0 to textLength; nothing is selected.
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
    // An insertion at the end that the shown text has yet to take.
    struct Waiting {
        QString text;  // line breaks as '\n'
        QColor color;
        bool bold;
        qsizetype breaks;
    };
    // Moves waiting insertions into the shown text: for about `budgetNs`,
    // or all of them (-1).
    void show(qint64 budgetNs) const;
    // Inserts into the shown text at `position`; the position behind it.
    int insertShown(const QString& text, const QColor& color, bool bold, int position) const;
    void count(const QString& text);  // adds an insertion at the end to the lengths below
    void recount();                   // the lengths below, from the shown text

    QPlainTextEdit* edit_;
    int selStart_ = 0;
    QColor color_ = Qt::black;
    bool bold_ = false;
    int maxLines_ = 0;

    // Reading the text shows what waits first, also in a const call.
    mutable std::deque<Waiting> waiting_;
    mutable qsizetype waitingBreaks_ = 0;
    mutable QTimer showTimer_;  // a zero timer while insertions wait
    // The text as it is with every insertion: the length of each line, and
    // the whole length.
    std::deque<qsizetype> lineLengths_{0};
    qsizetype textLength_ = 0;
};

}  // namespace fw
