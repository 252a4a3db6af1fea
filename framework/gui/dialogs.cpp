#include "dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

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
}  // namespace

void setSaveDialogHandler(std::function<FolderItem(const QString&, const QString&)> h) { saveSlot() = std::move(h); }
void setMsgBoxHandler(std::function<void(const QString&)> h) { msgBoxSlot() = std::move(h); }
void setBeepHandler(std::function<void()> h) { beepSlot() = std::move(h); }
void setOpenDialogHandler(std::function<FolderItem(const QString&)> h) { openSlot() = std::move(h); }

void MsgBox(const QString& text) {
    if (msgBoxSlot()) {
        msgBoxSlot()(text);
        return;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), shown, QMessageBox::Ok);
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
    if (openSlot()) return openSlot()(filter);
    // Mac type codes have no meaning here: every filter accepts every file.
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow());
    if (path.isEmpty()) return {};
    return FolderItem::fromNativePath(path);
}

FolderItem GetSaveFolderItem(const QString& filter, const QString& defaultName, const FolderItem& folder) {
    if (saveSlot()) return saveSlot()(filter, defaultName);
    const QString start = folder.Directory() ? folder.nativePath() : programFolder();
    const QString path =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), QDir(start).filePath(defaultName));
    if (path.isEmpty()) return {};
    return FolderItem::fromNativePath(path);
}

}  // namespace fw
