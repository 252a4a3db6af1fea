#include "dialogs.h"

#include "messagelayout.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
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
        // Boxes can nest: going from 2 to 1 runs nothing, going from 1 to 0 runs the queue.
        if (--modalDepth > 0) return;
        // The queue is emptied before its actions run. An action may open a box of its own, whose
        // scope also ends at zero and would otherwise run the same actions again.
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
    // An active window that is no Window fails the cast and is returned as it is.
    if (active && (!window || window->Frame() != 3)) return active;
    const std::vector<Window*> open = openWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (!(*it)->isClosed() && (*it)->isVisible() && (*it)->Frame() == 0) return *it;
    return active;
}

FolderItem dialogFolder() {
    const FolderItem& set = dialogFolderSlot();
    // Tested at each call, so a folder that has since gone gives way to the program folder.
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

// A message box that stands centred over the window it belongs to (over its
// screen's free area when it belongs to none), frame on frame, and whose
// text breaks its lines as useMessageLayout() says. Qt's own placement guesses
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
                useMessageLayout(*document);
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
