#include "dialogs.h"

#include "window.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeView>
#include <algorithm>
#include <utility>
#include <vector>

namespace fw {

namespace {
std::function<void(const QString&)>& msgBoxSlot() {
    static std::function<void(const QString&)> h;
    return h;
}
std::function<void()>& beepSlot() {
    static std::function<void()> h;
    return h;
}
std::function<FolderItem(const QString&)>& openSlot() {
    static std::function<FolderItem(const QString&)> h;
    return h;
}
std::function<FolderItem(const QString&, const QString&)>& saveSlot() {
    static std::function<FolderItem(const QString&, const QString&)> h;
    return h;
}
FolderItem& dialogFolderSlot() {
    static FolderItem folder;
    return folder;
}

// The modal boxes and dialogs open now, and what waits for them to return.
int modalDepth = 0;
std::vector<std::function<void()>>& afterModal() {
    static std::vector<std::function<void()>> pending;
    return pending;
}

// Counts one modal box or dialog (shown or replaced by a test's handler)
// while it is open.
class ModalScope {
public:
    ModalScope() { ++modalDepth; }
    ~ModalScope() {
        if (--modalDepth > 0) return;
        auto pending = std::exchange(afterModal(), {});
        for (auto& action : pending) action();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace

QWidget* dialogOwner() {
    QWidget* active = QApplication::activeWindow();
    const auto* window = dynamic_cast<Window*>(active);
    if (active && (!window || window->Frame() != 3)) return active;
    const std::vector<Window*> open = openWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (!(*it)->isClosed() && (*it)->isVisible() && (*it)->Frame() == 0) return *it;
    return active;
}

FolderItem dialogFolder() {
    const FolderItem& set = dialogFolderSlot();
    return set.Directory() ? set : FolderItem::fromNativePath(programFolder());
}
void setDialogFolder(const FolderItem& folder) { dialogFolderSlot() = folder; }

void whenNoModalOpen(std::function<void()> action) {
    if (modalDepth == 0)
        action();
    else
        afterModal().push_back(std::move(action));
}

void setSaveDialogHandler(std::function<FolderItem(const QString&, const QString&)> h) { saveSlot() = std::move(h); }
void setMsgBoxHandler(std::function<void(const QString&)> h) { msgBoxSlot() = std::move(h); }
void setBeepHandler(std::function<void()> h) { beepSlot() = std::move(h); }
void setOpenDialogHandler(std::function<FolderItem(const QString&)> h) { openSlot() = std::move(h); }

namespace {

// The frame that the window system puts around `window`, as far as it has
// said; none until it has.
QMargins frameMargins(const QWidget& window) {
    const QRect inside = window.geometry();
    const QRect frame = window.frameGeometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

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

// The layout of a message box's text: Qt's own, but for where its lines
// break (lineBreaks()). Qt takes the places where a line may break from the
// text alone and offers no other way to choose them; this keeps the text as
// it is (what the box holds, what a selection copies) and lays out each
// paragraph's lines itself. A line holds as much as fits; a run too long for
// a line stands out of it, as with Qt's word wrap, or breaks where it must
// when the text may wrap anywhere.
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
        const bool anywhere = wrap == QTextOption::WrapAnywhere || wrap == QTextOption::WrapAtWordBoundaryOrAnywhere;
        qreal y = margin;
        qreal widest = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            const int n = static_cast<int>(text.size());
            const QFontMetricsF metrics(block.charFormat().font());
            // The advances of the characters summed up, for a quick first
            // reckoning of the width of a stretch of the text (shaping and
            // kerning aside); a stretch that may fit is then measured.
            std::vector<qreal> sum(static_cast<size_t>(n) + 1, 0);
            for (int i = 0; i < n; ++i) {
                const QChar c = text.at(i);
                qreal advance = 0;
                if (c.isHighSurrogate() && i + 1 < n) advance = metrics.horizontalAdvance(text.mid(i, 2));
                else if (!c.isLowSurrogate()) advance = metrics.horizontalAdvance(c);
                sum[static_cast<size_t>(i) + 1] = sum[static_cast<size_t>(i)] + advance;
            }
            const qreal slack = 2 * metrics.maxWidth();
            // Whether text[from, to) fits on a line, its trailing spaces aside.
            const auto fits = [&](int from, int to) {
                while (to > from && text.at(to - 1).isSpace()) --to;
                const qreal reckoned = sum[static_cast<size_t>(to)] - sum[static_cast<size_t>(from)];
                if (reckoned > width + slack) return false;
                if (reckoned + slack <= width) return true;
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
            QTextBoundaryFinder characters;  // made when a run must break
            do {
                while (next < breaks.size() && breaks[next] <= start) ++next;
                int end = next < breaks.size() ? breaks[next] : n;
                for (size_t i = next + 1; i < breaks.size() && fits(start, breaks[i]); ++i) end = breaks[i];
                if (wraps && anywhere && !fits(start, end)) {
                    // As much of the run as fits, one character at least.
                    if (!characters.isValid()) characters = QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text);
                    characters.setPosition(start);
                    const int first = static_cast<int>(characters.toNextBoundary());
                    int last = first;
                    for (auto at = static_cast<int>(characters.toNextBoundary());
                         at > 0 && at < end && sum[static_cast<size_t>(at)] - sum[static_cast<size_t>(start)] <= width;
                         at = static_cast<int>(characters.toNextBoundary()))
                        last = at;
                    characters.setPosition(last);
                    while (last > first && !fits(start, last)) last = static_cast<int>(characters.toPreviousBoundary());
                    end = std::max(last, first);
                }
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

// A message box that stands centred over the window it belongs to (over its
// screen's free area when it belongs to none), frame on frame, and whose
// text breaks its lines as MessageLayout does. Qt's own placement guesses
// the box's frame from those of the windows shown, and where none has a
// frame (no window manager) or an unlikely one, it assumes 10 px sides and a
// 40 px title bar, so that the box stands 40 px above the centre. Here the
// box takes its own frame when the window system has told it, else its
// window's (the same desktop frames both), once it has its size and before
// it appears.
class MessageBox : public QMessageBox {
public:
    MessageBox(const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, owner) {
        setTextFormat(Qt::PlainText);
        // Where the style lets the user select the text (Qt's styles do),
        // the label keeps it in a document of its own, laid out here; a
        // label whose text cannot be selected draws it in one go, in Qt's
        // lines.
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            if (auto* document = label->findChild<QTextDocument*>())
                document->setDocumentLayout(new MessageLayout(document));
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // sizes the box to its text
        if (!event->spontaneous()) centre();
    }

private:
    void centre() {
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = owner ? owner->screen() : this->screen();
        if (!screen) return;
        const QRect room = screen->availableGeometry();
        QMargins frame = frameMargins(*this);
        if (frame.isNull() && owner) frame = frameMargins(*owner);
        QRect placed(QPoint(), size().grownBy(frame));
        placed.moveCenter(owner ? owner->frameGeometry().center() : room.center());
        placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() + 1 - placed.width())));
        placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() + 1 - placed.height())));
        move(placed.topLeft());
    }
};

}  // namespace

void MsgBox(const QString& text) {
    const ModalScope modal;
    if (msgBoxSlot()) {
        msgBoxSlot()(text);
        return;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    // With its window as parent, the box opens centred over that window.
    MessageBox box(shown, dialogOwner());
    box.exec();
}


void Beep() {
    if (beepSlot()) {
        beepSlot()();
        return;
    }
    QApplication::beep();
}

namespace {

// Qt's own file dialog (shown where the desktop offers none) opens with
// columns of fixed widths, too narrow for a level file's size ("369 bytes")
// and kind ("plain text document"). Each time it has listed a folder, every
// column widens to what it shows (none narrows, so the user's widths stay),
// and the dialog widens so that all of them show beside the list's vertical
// scroll bar, as far as its screen allows. Room for that bar is kept whether
// or not the folder fills the list: the bar comes and goes with the rows
// listed, after this runs, and would otherwise cover the last column. A
// native dialog has no such view and is left as it is.
void fitColumnsToContents(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model) return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog, view] {
        const QAbstractItemView* rows = view;  // the widths that the rows ask for
        QHeaderView* header = view->header();
        int wanted = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            const int width = std::max({header->sectionSize(column), header->sectionSizeHint(column),
                                        rows->sizeHintForColumn(column)});
            header->resizeSection(column, width);
            wanted += width;
        }
        // The view's width less its frame and margins, and less the
        // vertical scroll bar when that is always shown.
        int room = view->maximumViewportSize().width();
        if (view->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
            room -= view->verticalScrollBar()->sizeHint().width();
            if (view->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, view))
                room -= view->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, view);
        }
        const int missing = wanted - room;
        if (missing <= 0) return;
        QRect frame = dialog.geometry().adjusted(-missing / 2, 0, missing - missing / 2, 0);
        if (const QScreen* screen = dialog.screen()) {
            // The screen's room for the dialog's contents, inside its frame.
            const QRect border = dialog.frameGeometry();
            const QRect inside = dialog.geometry();
            const QRect space = screen->availableGeometry().adjusted(
                inside.left() - border.left(), 0, inside.right() - border.right(), 0);
            frame.setWidth(std::min(frame.width(), space.width()));
            frame.moveLeft(std::clamp(frame.left(), space.left(), space.right() + 1 - frame.width()));
        }
        dialog.setGeometry(frame);
    });
}

// Qt's own save dialog, asked to save under a name that is a folder in the
// folder it shows (its button then reads "Open"), opens that folder and
// keeps the name, so that the next press saves inside it. Here the folder
// is the answer instead, and the save that follows refuses it as it refuses
// every folder. A name ending in "/", ".", ".." and a folder picked in the
// list still open the folder, as Qt does.
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override {
        const auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = nameEdit ? nameEdit->text() : QString();
        const QFileInfo chosen(selectedFiles().value(0));
        if (acceptMode() == AcceptSave && !typed.isEmpty() && !typed.endsWith(u'/') && typed != u"." &&
            typed != u".." && chosen.isDir() && chosen == QFileInfo(directory(), typed)) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

// The chosen file, or "" when the dialog was cancelled.
QString chosenFile(QFileDialog& dialog) {
    fitColumnsToContents(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace

FolderItem GetOpenFolderItem(const QString& filter) {
    const ModalScope modal;
    if (openSlot()) return openSlot()(filter);
    // Mac type codes have no meaning here: every filter accepts every file.
    QFileDialog dialog(dialogOwner(), QString(), dialogFolder().nativePath());
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString path = chosenFile(dialog);
    if (path.isEmpty()) return {};
    return FolderItem::fromNativePath(path);
}

FolderItem GetSaveFolderItem(const QString& filter, const QString& defaultName, const FolderItem& folder) {
    const ModalScope modal;
    if (saveSlot()) return saveSlot()(filter, defaultName);
    const QString start = folder.Directory() ? folder.nativePath() : dialogFolder().nativePath();
    // The folder and the name are given apart: a path that is a folder
    // would open the dialog inside it, with no name.
    SaveDialog dialog(dialogOwner(), QString(), start);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(defaultName);
    const QString path = chosenFile(dialog);
    if (path.isEmpty()) return {};
    return FolderItem::fromNativePath(path);
}

}  // namespace fw
