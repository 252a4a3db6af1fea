#pragma once
// Files and folders named by ":" paths relative to the program's folder, and
// the streams that read them.
//
// A ":" path is a list of names joined by ":" (":Levels:Level 01"); a leading
// ":" is optional and one trailing ":" names the folder itself. Each name is
// matched without regard to letter case, an exact match first. A name that is
// empty, ".", ".." or holds "/" names nothing, so lookups never leave the
// program folder.
//
// Framework's own (PascalCase): FolderItem, GetFolderItem, Child, EOF_ (EOF). Ours (camelCase): nativePath, saveTarget.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFile;
class QSaveFile;

namespace fw {

// The folder of the program's executable (never the working directory).
QString programFolder();
// Replaces the program folder (tests); an empty text restores the default.
void setProgramFolder(const QString& folder);

class BinaryStream;
class TextInputStream;
class TextOutputStream;

class FolderItem {
public:
    FolderItem() = default;  // no item
    // An item for an absolute native path (from a dialog, say).
    static FolderItem fromNativePath(const QString& path);

    bool isNull() const { return path_.isEmpty(); }
    QString nativePath() const { return path_; }

    bool Exists() const;
    bool Directory() const;
    QString Name() const;
    // Number of entries of a folder (0 for a file or a missing item).
    int Count() const;
    // The entry with the 1-based number n, in the platform's order (by name);
    // no item when n is out of range.
    FolderItem Item(int n) const;
    // The entry with the given name, matched as a ":" path component.
    FolderItem Child(const QString& name) const;

    // nullptr when the item cannot be opened for reading.
    std::unique_ptr<BinaryStream> OpenAsBinaryFile(bool write = false) const;
    std::unique_ptr<TextInputStream> OpenAsTextFile() const;
    // A stream that writes a new text file in place of this item, atomically:
    // the file appears, or replaces one of the same name, only when the
    // stream is closed with every byte written. It writes only where
    // saveTarget() allows (a link to a regular file writes that file).
    // nullptr when it cannot be created (no item, anything but a regular
    // file of that name, a missing or unwritable folder, an existing file
    // that may not be written).
    std::unique_ptr<TextOutputStream> CreateTextFile() const;

    // Asks the operating system to open the item (an executable is started).
    // False when it could not be started.
    bool Launch(bool activate = true) const;

    friend bool operator==(const FolderItem& a, const FolderItem& b) { return a.path_ == b.path_; }

private:
    explicit FolderItem(QString path) : path_(std::move(path)) {}
    QString path_;
    friend FolderItem GetFolderItem(const QString&, int);
};

// The item a ":" path names inside the program folder. When every folder on
// the way exists, the result is an item (which may not exist itself);
// otherwise, and for a path with a bad name, no item. ":" alone names the
// program folder; "" names nothing; a trailing ":" after the name of an
// existing file names nothing. `pathType` is accepted and ignored.
FolderItem GetFolderItem(const QString& colonPath, int pathType = 0);

// Where a save of `path` may write: `path` itself when nothing is there or a
// regular file is; the regular file that a link (or a chain of links) leads
// to, so that the link stays a link, as editors do. Empty when anything else
// is there, and then nothing may be written: a folder, a device, a FIFO, a
// socket, a link to one of them, or a link whose target is missing (writing
// through it would make a file wherever the link points).
QString saveTarget(const QString& path);

// The launcher behind FolderItem::Launch; tests replace it (nullptr restores).
void setLauncher(std::function<bool(const QString& nativePath)> launcher);

class BinaryStream {
public:
    explicit BinaryStream(std::unique_ptr<QFile> file);
    ~BinaryStream();
    int64_t Length() const;
    // Up to `count` bytes from the current position.
    QByteArray Read(int64_t count);
    bool EOF_() const;
    void Close();

private:
    std::unique_ptr<QFile> file_;
};

class TextInputStream {
public:
    explicit TextInputStream(std::unique_ptr<QFile> file);
    ~TextInputStream();
    // The rest of the file as UTF-8 text, at most `maxBytes` bytes of it.
    QString ReadAll(int64_t maxBytes = 1 << 20);
    void Close();

private:
    std::unique_ptr<QFile> file_;
};

// Writes UTF-8 text; nothing reaches the file's place before Close.
class TextOutputStream {
public:
    explicit TextOutputStream(std::unique_ptr<QSaveFile> file);
    // Without a successful Close, the old file (if any) stays as it was.
    ~TextOutputStream();
    void Write(const QString& text);
    // The text and one line end (LF).
    void WriteLine(const QString& text);
    // Puts the file in its place; false when anything could not be written,
    // and then the old file (if any) stays as it was.
    bool Close();

private:
    void put(const QByteArray& bytes);
    std::unique_ptr<QSaveFile> file_;
    bool failed_ = false;
};

}  // namespace fw
