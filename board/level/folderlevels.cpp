#include "board/level/folderlevels.h"

#include "board/level/levelfile.h"
#include "core/folderitem.h"

namespace pelgrove::board {

namespace {

// The text of level n in `folder`; nothing when it is missing or cannot be
// read, or when there is no folder.
std::optional<QByteArray> numberedLevel(const fw::FolderItem& folder, int n) {
    QByteArray text;
    if (folder.isNull() || !readLevelFile(folder.Child(levelFileName(n)), &text)) return std::nullopt;
    return text;
}

}  // namespace

std::optional<QByteArray> FolderLevels::seriesLevel(int n) {
    return numberedLevel(fw::GetFolderItem(QStringLiteral(":Levels")), n);
}

// Child() takes the pack's name as one folder name, never as a path.
std::optional<QByteArray> FolderLevels::packLevel(const QString& pack, int n) {
    const fw::FolderItem extras = fw::GetFolderItem(QStringLiteral(":Extras"));
    return numberedLevel(extras.isNull() ? extras : extras.Child(pack), n);
}

std::optional<QByteArray> FolderLevels::singleFile(const QString& path) {
    QByteArray text;
    if (!readLevelFile(fw::FolderItem::fromNativePath(path), &text)) return std::nullopt;
    return text;
}

}  // namespace pelgrove::board
