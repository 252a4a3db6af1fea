#include "styledtextfield.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace fw {

namespace {

// Time the field takes, each time the event loop gets control, to lay out
// insertions that wait.
constexpr qint64 kShowSliceNs = 4'000'000;
// Waiting insertions of one style laid out together, at most.
constexpr int kInsertionsPerPiece = 64;

// Chr(13), Chr(10) and the pair of them, each as one '\n'.
QString withNewlines(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QChar('\r'), QChar('\n'));
    return out;
}

}  // namespace

StyledTextField::StyledTextField(QWidget* parent) : RectControl(parent), edit_(new QPlainTextEdit(this)) {
    edit_->setReadOnly(true);
    edit_->setUndoRedoEnabled(false);
    edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(edit_);
    setTextFont(12);
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(0);
    QObject::connect(&showTimer_, &QTimer::timeout, this, [this] { show(kShowSliceNs); });
}

QString StyledTextField::Text() const {
    show(-1);
    QString text = edit_->document()->toPlainText();
    text.replace(QChar('\n'), QChar('\r'));
    return text;
}

void StyledTextField::setSelStart(int position) {
    selStart_ = std::clamp(position, 0, textLength());
}

void StyledTextField::setSelTextColor(const QColor& color) { color_ = color; }

void StyledTextField::setSelBold(bool bold) { bold_ = bold; }

void StyledTextField::setSelText(const QString& text) {
    const QString t = withNewlines(text);
    if (selStart_ < textLength()) {
        // Inside the text: in place, now.
        show(-1);
        // Lines dropped at the top (the line limit) move the insertion point up.
        selStart_ = insertShown(t, color_, bold_, selStart_);
        recount();
        return;
    }
    // At the end: it waits for the event loop, with the insertions before it.
    const qsizetype breaks = t.count(QChar('\n'));
    waiting_.push_back({t, color_, bold_, breaks});
    waitingBreaks_ += breaks;
    // An insertion whose lines the limit will drop, however the text ends
    // now, is never shown: the lines after it are enough to fill the field.
    while (maxLines_ > 0 && waiting_.size() > 1 && waitingBreaks_ - waiting_.front().breaks >= maxLines_) {
        waitingBreaks_ -= waiting_.front().breaks;
        waiting_.pop_front();
    }
    count(t);
    selStart_ = textLength();
    if (!showTimer_.isActive()) showTimer_.start();
}

void StyledTextField::show(qint64 budgetNs) const {
    if (waiting_.empty()) return;
    showTimer_.stop();
    QScrollBar* bar = edit_->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QElapsedTimer clock;
    clock.start();
    QString piece;
    while (!waiting_.empty() && (budgetNs < 0 || clock.nsecsElapsed() < budgetNs)) {
        // A piece: insertions of one style, laid out in one go.
        const QColor color = waiting_.front().color;
        const bool bold = waiting_.front().bold;
        piece.clear();
        for (int n = 0; n < kInsertionsPerPiece && !waiting_.empty() && waiting_.front().color == color &&
                        waiting_.front().bold == bold;
             ++n) {
            piece += waiting_.front().text;
            waitingBreaks_ -= waiting_.front().breaks;
            waiting_.pop_front();
        }
        insertShown(piece, color, bold, edit_->document()->characterCount() - 1);
    }
    if (!waiting_.empty()) showTimer_.start();
    if (atEnd) bar->setValue(bar->maximum());  // once for the whole burst
}

int StyledTextField::insertShown(const QString& text, const QColor& color, bool bold, int position) const {
    QTextCharFormat format;
    format.setForeground(color);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    QTextCursor cursor(edit_->document());
    cursor.setPosition(position);
    cursor.insertText(text, format);  // plain text: line breaks become new lines, nothing else is read
    return cursor.position();
}

void StyledTextField::count(const QString& text) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QChar('\n'), start);
        const qsizetype segment = (end < 0 ? text.size() : end) - start;
        lineLengths_.back() += segment;
        textLength_ += segment;
        if (end < 0) break;
        lineLengths_.push_back(0);
        ++textLength_;
        start = end + 1;
    }
    while (maxLines_ > 0 && lineLengths_.size() > static_cast<std::size_t>(maxLines_)) {
        textLength_ -= lineLengths_.front() + 1;
        lineLengths_.pop_front();
    }
}

void StyledTextField::recount() {
    lineLengths_.clear();
    textLength_ = 0;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
        lineLengths_.push_back(b.length() - 1);
        textLength_ += b.length();
    }
    --textLength_;  // no break after the last line
}

void StyledTextField::setMaximumLines(int lines) {
    show(-1);
    maxLines_ = std::max(lines, 0);
    edit_->setMaximumBlockCount(maxLines_);
    recount();
    selStart_ = std::min(selStart_, textLength());
}

void StyledTextField::setTextFont(int size) { edit_->setFont(systemFont(size)); }

void StyledTextField::resizeEvent(QResizeEvent*) { edit_->setGeometry(rect()); }

}  // namespace fw
