/*
 * Wraps a read-only QPlainTextEdit that the program writes to through a cursor of its own, apart
 * from the user's selection. The setters for position, colour and bold only store their values;
 * setSelText applies them and stores the position behind the new text, so that successive
 * insertions follow one another.
 */
#include "styledtextfield.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace fw {

StyledTextField::StyledTextField(QWidget* parent) : RectControl(parent), edit_(new QPlainTextEdit(this)) {
    edit_->setReadOnly(true);
    edit_->setUndoRedoEnabled(false);
    edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(edit_);
    setTextFont(12);
}

QString StyledTextField::Text() const {
    QString text = edit_->document()->toPlainText();
    // One character replaces one, so the length still agrees with TextLength.
    text.replace(QChar('\n'), QChar('\r'));
    return text;
}

// Qt counts the closing paragraph separator too: an empty document has a count of 1 and gives 0
// here.
int StyledTextField::TextLength() const { return edit_->document()->characterCount() - 1; }

void StyledTextField::setSelStart(int position) { selStart_ = std::clamp(position, 0, TextLength()); }

void StyledTextField::setSelTextColor(const QColor& color) { color_ = color; }

void StyledTextField::setSelBold(bool bold) { bold_ = bold; }

void StyledTextField::setSelText(const QString& text) {
    QScrollBar* bar = edit_->verticalScrollBar();
    // Read before the insertion, which can raise the maximum.
    const bool atEnd = bar->value() >= bar->maximum();
    const int before = TextLength();

    QTextCharFormat format;
    format.setForeground(color_);
    format.setFontWeight(bold_ ? QFont::Bold : QFont::Normal);
    QTextCursor cursor(edit_->document());
    // The text may have shrunk since the position was stored, as when setMaximumLines trims it.
    cursor.setPosition(std::min(selStart_, before));
    cursor.insertText(text, format);  // plain text: line breaks become new lines, nothing else is read
    // Lines dropped at the top (the line limit) move the insertion point up.
    selStart_ = cursor.position();

    if (atEnd) bar->setValue(bar->maximum());
}

void StyledTextField::setMaximumLines(int lines) { edit_->setMaximumBlockCount(std::max(lines, 0)); }

void StyledTextField::setTextFont(int size) { edit_->setFont(systemFont(size)); }

void StyledTextField::resizeEvent(QResizeEvent*) { edit_->setGeometry(rect()); }

}  // namespace fw
