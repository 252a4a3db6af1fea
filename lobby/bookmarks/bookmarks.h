#pragma once
// The bookmarks of the multiplayer dialog: one small file per bookmark in the
// folder "Bookmarks" of the program folder (the file's name is the
// bookmark's name, its content a BookmarkFile), and each bookmark's password
// in the credential store, filed under that name.
//
// A bookmark name is one entry of that folder, matched like a ":" path
// component: it is never split on ":" or "/", and "", "." and ".." find
// nothing. The folder ships with the program, which never creates it.
// Nothing is held in memory between calls but which password lookup is the
// latest (see load).

#include "bookmarkfile.h"
#include "credentialstore.h"
#include "core/folderitem.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace pelgrove {

class Bookmarks {
public:
    // The default entry: this machine's loopback address with no password,
    // shown as a blank row.
    static QString defaultName() { return QStringLiteral(" "); }
    // A bookmark file longer than this reads as an empty bookmark.
    static constexpr int64_t maxFileBytes = 4096;

    explicit Bookmarks(CredentialStore& store = credentialStore());
    Bookmarks(const Bookmarks&) = delete;
    Bookmarks& operator=(const Bookmarks&) = delete;

    // Whether the program folder holds the folder "Bookmarks".
    bool folderExists() const;
    // Writes the default entry ("#127.0.0.1#%%", no line end) when the folder
    // holds no entry of its name; an entry of that name of any kind, a
    // folder say, is left alone. False when it is missing and could not be
    // written (no folder, a read-only folder).
    bool writeDefaultEntry() const;
    // The rows of the bookmark list: every entry of the folder, sub-folders
    // and hidden files too, but never ".DS_Store" in any letter case; sorted
    // by name, which puts the blank default entry first.
    QStringList names() const;

    // Reads the bookmark `name`. Nothing when the folder holds no such entry
    // (the caller says "error cant find file"). An entry that is no regular
    // file (a folder, a device, a link whose target is gone) or longer than
    // maxFileBytes reads as an empty bookmark (see removable for which of
    // them remove can delete). When the file's password field is empty, the
    // store is asked for the password filed under the name and `fromStore`
    // gets its answer later, unless a later load or remove came first.
    std::optional<BookmarkFile> load(const QString& name, const QObject* context,
                                     CredentialStore::Done fromStore);

    // Whether remove() can delete the entry `name`: a regular file, or a link
    // of any kind (the link itself). Not a folder, a FIFO, a socket or a
    // device, which remove() keeps, nor an entry that is missing.
    bool removable(const QString& name) const;

    enum class Removal {
        Missing,  // no such entry: nothing was done
        Removed,  // the file (or a link, never its target) is gone, and its password
        Kept,     // an entry that may not or could not be deleted (a folder, say); its password is kept
    };
    // Deletes the bookmark `name` and the password filed under its name; `done`
    // gets the store's answer to the latter.
    Removal remove(const QString& name, const QObject* context = nullptr, CredentialStore::Done done = {});

    // Writes a bookmark file in place of `file` (chosen in a save dialog; it
    // need not be in the folder), atomically: "#" address "#%%" and one line
    // end, never the password. Then files `password` under the file's name,
    // or deletes the one filed there when `password` is empty; `done` gets
    // the store's answer. False when the file could not be written, or when
    // a file cannot keep the address (BookmarkFile::canHold): then an old
    // file of that name and the store are left as they were.
    bool save(const fw::FolderItem& file, const QString& address, const QString& password,
              const QObject* context = nullptr, CredentialStore::Done done = {});

private:
    fw::FolderItem entry(const QString& name) const;

    CredentialStore& store_;
    // Counts loads and removes; a password lookup answers only while its
    // count is still the latest. Shared with the pending answers.
    std::shared_ptr<int> latest_ = std::make_shared<int>(0);
};

}  // namespace pelgrove
