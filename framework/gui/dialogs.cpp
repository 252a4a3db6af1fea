/*
 * Shows message boxes, sounds the beep and asks for files, handing each call to a replacement
 * handler when one is set and to Qt otherwise. The box and dialog functions hold a ModalScope for
 * their whole run, and these scopes keep one shared count of what is open. Work given to
 * whenNoModalOpen while that count is above zero waits in a queue, which the last scope to close
 * runs. The beep opens nothing and is not counted.
 */
#include "dialogs.h"

#include "window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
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

void MsgBox(const QString& text) {
    const ModalScope modal;
    if (msgBoxSlot()) {
        msgBoxSlot()(text);
        return;
    }
    QString shown = text;
    // The pair goes first: replacing lone returns first would turn one "\r\n" into two line
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    // With its window as parent, the box opens centred over that window.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), shown, QMessageBox::Ok, dialogOwner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Beep() {
    if (beepSlot()) {
        beepSlot()();
        return;
    }
    QApplication::beep();
}

FolderItem GetOpenFolderItem(const QString& filter) {
    // The scope ends after the result is built but before the caller receives it, so queued
    // actions run ahead of whatever the caller does with the chosen file.
    const ModalScope modal;
    if (openSlot()) return openSlot()(filter);
    // Mac type codes have no meaning here: every filter accepts every file.
    const QString path = QFileDialog::getOpenFileName(dialogOwner(), QString(), dialogFolder().nativePath());
    if (path.isEmpty()) return {};
    return FolderItem::fromNativePath(path);
}

FolderItem GetSaveFolderItem(const QString& filter, const QString& defaultName, const FolderItem& folder) {
    const ModalScope modal;
    if (saveSlot()) return saveSlot()(filter, defaultName);
    const QString start = folder.Directory() ? folder.nativePath() : dialogFolder().nativePath();
    const QString path = QFileDialog::getSaveFileName(dialogOwner(), QString(), QDir(start).filePath(defaultName));
    if (path.isEmpty()) return {};
    return FolderItem::fromNativePath(path);
}

}  // namespace fw
