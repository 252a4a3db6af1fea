#include "messagelayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace fw {

namespace {

// Where a line of a message may end, as positions in `paragraph` (its end
// included): where the Unicode rules allow a break, but within a path (a run
// of characters without a space that holds a "/") only after a "/", so that
// a path breaks between its folders and never inside a name
// ("preferences.json.unreadable-2", a folder "my-games").
std::vector<int> lineBreaks(const QString& paragraph) {
    const int n = static_cast<int>(paragraph.size());
    // Whether the character at each position belongs to a path.
    std::vector<bool> inPath(static_cast<size_t>(n), false);
    for (int from = 0; from < n;) {
        if (paragraph.at(from).isSpace()) {
            ++from;
            continue;
        }
        int to = from;
        while (to < n && !paragraph.at(to).isSpace()) ++to;
        if (QStringView(paragraph).sliced(from, to - from).contains(u'/'))
            std::fill(inPath.begin() + from, inPath.begin() + to, true);
        from = to;
    }
    std::vector<int> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
    for (auto at = static_cast<int>(finder.toNextBoundary()); at > 0; at = static_cast<int>(finder.toNextBoundary())) {
        const bool insidePath = at < n && inPath[static_cast<size_t>(at - 1)] && inPath[static_cast<size_t>(at)];
        if (!insidePath || paragraph.at(at - 1) == u'/') breaks.push_back(at);
    }
    return breaks;
}

class MessageLayout : public QAbstractTextDocumentLayout {
public:
    explicit MessageLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

    void draw(QPainter* painter, const PaintContext& context) override {
        painter->save();
        painter->setPen(context.palette.color(QPalette::Text));
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            const int from = block.position();
            const int length = block.length();
            QList<QTextLayout::FormatRange> selections;
            for (const Selection& selection : context.selections) {
                const int start = std::max(selection.cursor.selectionStart() - from, 0);
                const int end = std::min(selection.cursor.selectionEnd() - from, length);
                if (start < end) selections.append({start, end - start, selection.format});
            }
            layout->draw(painter, QPointF(), selections, context.clip);
            const int cursor = context.cursorPosition - from;
            if (context.cursorPosition >= 0 && cursor >= 0 && cursor < length) layout->drawCursor(painter, QPointF(), cursor);
        }
        painter->restore();
    }

    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            const QPointF at = point - layout->position();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const bool last = !block.next().isValid() && i == layout->lineCount() - 1;
                if (at.y() >= line.y() + line.height() && !last) continue;
                if (accuracy == Qt::ExactHit && !line.naturalTextRect().contains(at)) return -1;
                return block.position() + line.xToCursor(at.x());
            }
        }
        return -1;
    }

    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return size_; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {QPointF(), size_}; }
    QRectF blockBoundingRect(const QTextBlock& block) const override {
        const QTextLayout* layout = block.layout();
        return {layout->position(), QSizeF(size_.width(), layout->boundingRect().height())};
    }

protected:
    void documentChanged(int, int, int) override {
        layOut();
        emit update();
    }

private:
    void layOut() {
        const QTextDocument* doc = document();
        const qreal margin = doc->documentMargin();
        const qreal width = doc->textWidth() < 0 ? -1 : std::max<qreal>(doc->textWidth() - 2 * margin, 0);
        const QTextOption::WrapMode wrap = doc->defaultTextOption().wrapMode();
        const bool wraps = width >= 0 && wrap != QTextOption::NoWrap && wrap != QTextOption::ManualWrap;
        qreal y = margin;
        qreal widest = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            const int n = static_cast<int>(text.size());
            const QFontMetricsF metrics(block.charFormat().font());
            // Whether text[from, to) fits on a line, its trailing spaces aside.
            const auto fits = [&](int from, int to) {
                while (to > from && text.at(to - 1).isSpace()) --to;
                return metrics.horizontalAdvance(text.mid(from, to - from)) <= width;
            };
            const std::vector<int> breaks = wraps ? lineBreaks(text) : std::vector<int>{n};
            QTextLayout* layout = block.layout();
            // Each line takes the characters chosen here (every place may
            // end one) and is placed here, by the alignment asked for.
            QTextOption option = doc->defaultTextOption();
            const Qt::Alignment align = QStyle::visualAlignment(option.textDirection(), option.alignment());
            option.setWrapMode(QTextOption::WrapAnywhere);
            option.setAlignment(Qt::AlignLeft);
            layout->setTextOption(option);
            layout->setPosition(QPointF(margin, y));
            qreal top = 0;
            layout->beginLayout();
            size_t next = 0;  // the first place after `start` where a line may end
            int start = 0;
            do {
                while (next < breaks.size() && breaks[next] <= start) ++next;
                int end = next < breaks.size() ? breaks[next] : n;
                for (size_t i = next + 1; i < breaks.size() && fits(start, breaks[i]); ++i) end = breaks[i];
                if (end <= start) end = n;
                QTextLine line = layout->createLine();
                if (!line.isValid()) break;
                line.setLeadingIncluded(true);
                // Qt fills a line with about as many characters as asked
                // (one more, in Qt 6.4): ask until it holds those chosen.
                for (int ask = end - start, tries = 0; tries < 4 && ask >= 0; ++tries) {
                    line.setNumColumns(ask);
                    const int got = line.textLength();
                    if (got == end - start) break;
                    ask += end - start - got;
                }
                qreal x = 0;
                if (width >= 0 && (align & Qt::AlignRight)) x = width - line.naturalTextWidth();
                else if (width >= 0 && (align & Qt::AlignHCenter)) x = (width - line.naturalTextWidth()) / 2;
                line.setPosition(QPointF(x, top));
                top += line.height();
                widest = std::max(widest, line.naturalTextWidth());
                start = std::max(end, line.textStart() + line.textLength());
            } while (start < n);
            layout->endLayout();
            y += top;
        }
        const QSizeF size(std::max(width, widest) + 2 * margin, y + margin);
        if (size != size_) {
            size_ = size;
            emit documentSizeChanged(size_);
        }
    }

    QSizeF size_;
};

}  // namespace

void useMessageLayout(QTextDocument& document) { document.setDocumentLayout(new MessageLayout(&document)); }

}  // namespace fw
