#include "bookmarks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelgrove {

namespace {

fw::FolderItem folder() { return fw::GetFolderItem(QStringLiteral(":Bookmarks")); }

// An entry exists also as a link whose target is gone.
bool entryExists(const fw::FolderItem& item) {
    const QFileInfo info(item.nativePath());
    return !item.isNull() && (info.exists() || info.isSymLink());
}

// A regular file (also through a link) up to the cap; anything else reads as
// an empty bookmark, and nothing else is opened, so no device or pipe blocks.
BookmarkFile readFile(const fw::FolderItem& item) {
    const auto stream = item.OpenAsBinaryFile();
    if (!stream) return {};
    const QByteArray bytes = stream->Read(Bookmarks::maxFileBytes + 1);
    if (bytes.size() > Bookmarks::maxFileBytes) return {};
    return BookmarkFile::parse(bytes);
}

// What remove() deletes: a regular file, or a link itself (whatever it leads
// to); never a folder, a device or a pipe.
bool deletable(const QFileInfo& info) { return info.isSymLink() || info.isFile(); }

}  // namespace

Bookmarks::Bookmarks(CredentialStore& store) : store_(store) {}

fw::FolderItem Bookmarks::entry(const QString& name) const { return folder().Child(name); }

bool Bookmarks::folderExists() const { return folder().Directory(); }

bool Bookmarks::writeDefaultEntry() const {
    const fw::FolderItem item = entry(defaultName());
    if (item.isNull()) return false;  // no folder
    if (entryExists(item)) return true;
    const auto stream = item.CreateTextFile();
    if (!stream) return false;
    stream->Write(BookmarkFile::content(QStringLiteral("127.0.0.1")));
    return stream->Close();
}

QStringList Bookmarks::names() const {
    const fw::FolderItem dir = folder();
    if (!dir.Directory()) return {};
    // One listing with the entries that fw::FolderItem::Item numbers, in its order.
    QStringList names = QDir(dir.nativePath())
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString& name) { return name.compare(u".DS_Store", Qt::CaseInsensitive) == 0; });
    return names;
}

std::optional<BookmarkFile> Bookmarks::load(const QString& name, const QObject* context,
                                            CredentialStore::Done fromStore) {
    const fw::FolderItem item = entry(name);
    if (!entryExists(item)) return std::nullopt;  // a link whose target is gone is still an entry
    const int ticket = ++*latest_;
    BookmarkFile bookmark = readFile(item);
    if (bookmark.password.isEmpty() && fromStore) {
        store_.read(item.Name(), context,
                    [latest = latest_, ticket, fromStore = std::move(fromStore)](const CredentialStore::Reply& reply) {
                        if (*latest == ticket) fromStore(reply);
                    });
    }
    return bookmark;
}

bool Bookmarks::removable(const QString& name) const {
    const fw::FolderItem item = entry(name);
    return !item.isNull() && deletable(QFileInfo(item.nativePath()));
}

Bookmarks::Removal Bookmarks::remove(const QString& name, const QObject* context, CredentialStore::Done done) {
    const fw::FolderItem item = entry(name);
    if (!entryExists(item)) return Removal::Missing;
    ++*latest_;
    if (!deletable(QFileInfo(item.nativePath())) || !QFile::remove(item.nativePath())) return Removal::Kept;
    store_.remove(item.Name(), context, std::move(done));
    return Removal::Removed;
}

bool Bookmarks::save(const fw::FolderItem& file, const QString& address, const QString& password,
                     const QObject* context, CredentialStore::Done done) {
    if (!BookmarkFile::canHold(address)) return false;
    const auto stream = file.CreateTextFile();
    if (!stream) return false;
    stream->WriteLine(BookmarkFile::content(address));
    if (!stream->Close()) return false;
    if (password.isEmpty()) store_.remove(file.Name(), context, std::move(done));
    else store_.write(file.Name(), password, context, std::move(done));
    return true;
}

}  // namespace pelgrove
