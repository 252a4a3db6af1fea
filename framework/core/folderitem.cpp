#include "folderitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace fw {

namespace {

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

using Launcher = std::function<bool(const QString&)>;

bool defaultLauncher(const QString& nativePath) {
    const QFileInfo info(nativePath);
    if (!info.isFile() || !info.isExecutable()) return false;
    return QProcess::startDetached(info.absoluteFilePath(), {});
}

Launcher& launcher() {
    static Launcher l;
    return l;
}

// A single path component: never empty, never "." or "..", never holding a
// "/" (or a NUL, which the system would cut the name at).
bool isGoodName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

// The entries of a folder, hidden ones included, in name order.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The path of `name` inside the existing folder `folder`: the exact entry if
// there is one, else the first entry equal to it without regard to letter
// case, else the path of an item that does not exist.
QString childPath(const QString& folder, const QString& name) {
    const QStringList entries = entriesOf(folder);
    if (entries.contains(name)) return joined(folder, name);
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const QString& e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
    return joined(folder, it != entries.end() ? *it : name);
}

}  // namespace

QString programFolder() {
    const QString& folder = programFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setProgramFolder(const QString& folder) {
    programFolderOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

void setLauncher(std::function<bool(const QString& nativePath)> l) { launcher() = std::move(l); }

FolderItem FolderItem::fromNativePath(const QString& path) {
    if (path.isEmpty()) return {};
    return FolderItem(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

bool FolderItem::Exists() const { return !isNull() && QFileInfo::exists(path_); }

bool FolderItem::Directory() const { return !isNull() && QFileInfo(path_).isDir(); }

QString FolderItem::Name() const { return isNull() ? QString() : QFileInfo(path_).fileName(); }

int FolderItem::Count() const {
    if (!Directory()) return 0;
    return static_cast<int>(entriesOf(path_).size());
}

FolderItem FolderItem::Item(int n) const {
    if (n < 1 || !Directory()) return {};
    const QStringList entries = entriesOf(path_);
    if (n > entries.size()) return {};
    return FolderItem(joined(path_, entries[n - 1]));
}

FolderItem FolderItem::Child(const QString& name) const {
    if (!isGoodName(name) || !Directory()) return {};
    return FolderItem(childPath(path_, name));
}

namespace {

// Only an existing plain file opens (no folder, no device or pipe, which
// could block or never end).
std::unique_ptr<QFile> openForReading(const QString& path, QIODevice::OpenMode mode) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(mode)) return nullptr;
    return file;
}

}  // namespace

std::unique_ptr<BinaryStream> FolderItem::OpenAsBinaryFile(bool write) const {
    auto file = openForReading(path_, write ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    if (!file) return nullptr;
    return std::make_unique<BinaryStream>(std::move(file));
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile() const {
    auto file = openForReading(path_, QIODevice::ReadOnly);
    if (!file) return nullptr;
    return std::make_unique<TextInputStream>(std::move(file));
}

QString saveTarget(const QString& path) {
    if (path.isEmpty()) return {};
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return errno == ENOENT ? path : QString();
    if (S_ISREG(st.st_mode)) return path;
    if (!S_ISLNK(st.st_mode)) return {};
    const QString target = QFileInfo(path).canonicalFilePath();  // empty: dangling, or a loop
    if (target.isEmpty() || ::stat(QFile::encodeName(target).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return target;
}

namespace {

// Whether the file a save is about to put in place still goes where
// saveTarget() allowed: nothing, or a regular file, is there now.
bool stillSaveTarget(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

}  // namespace

std::unique_ptr<TextOutputStream> FolderItem::CreateTextFile() const {
    if (isNull()) return nullptr;
    const QString target = saveTarget(path_);
    if (target.isEmpty() || !QFileInfo(target).dir().exists()) return nullptr;
    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly)) return nullptr;
    return std::make_unique<TextOutputStream>(std::move(file));
}

bool FolderItem::Launch(bool /*activate*/) const {
    if (isNull()) return false;
    const Launcher& l = launcher();
    return l ? l(path_) : defaultLauncher(path_);
}

FolderItem GetFolderItem(const QString& colonPath, int /*pathType*/) {
    QString rest = colonPath;
    if (rest.startsWith(u':')) rest.remove(0, 1);
    QString current = programFolder();
    if (colonPath == u":") return FolderItem(current);  // the program folder itself
    // A trailing ":" says the last name is a folder: it names that folder,
    // and nothing when an item of that name exists but is no folder.
    const bool folderOnly = rest.endsWith(u':');
    if (folderOnly) rest.chop(1);
    if (rest.isEmpty()) return {};

    const QStringList names = rest.split(u':', Qt::KeepEmptyParts);
    for (const QString& name : names)
        if (!isGoodName(name)) return {};
    for (const QString& name : names) {
        if (!QFileInfo(current).isDir()) return {};
        current = childPath(current, name);
    }
    if (folderOnly) {
        const QFileInfo last(current);
        if (last.exists() && !last.isDir()) return {};
    }
    return FolderItem(current);
}

// ---------------------------------------------------------------------------

BinaryStream::BinaryStream(std::unique_ptr<QFile> file) : file_(std::move(file)) {}
BinaryStream::~BinaryStream() = default;

int64_t BinaryStream::Length() const { return file_ ? file_->size() : 0; }

QByteArray BinaryStream::Read(int64_t count) {
    if (!file_ || count <= 0) return {};
    // Never ask for more than the file holds, so a huge count allocates nothing.
    const int64_t left = std::max<int64_t>(0, file_->size() - file_->pos());
    return file_->read(std::min(count, left));
}

bool BinaryStream::EOF_() const { return !file_ || file_->atEnd(); }

void BinaryStream::Close() { file_.reset(); }

TextInputStream::TextInputStream(std::unique_ptr<QFile> file) : file_(std::move(file)) {}
TextInputStream::~TextInputStream() = default;

QString TextInputStream::ReadAll(int64_t maxBytes) {
    if (!file_ || maxBytes <= 0) return {};
    const int64_t left = std::max<int64_t>(0, file_->size() - file_->pos());
    return QString::fromUtf8(file_->read(std::min(maxBytes, left)));
}

void TextInputStream::Close() { file_.reset(); }

TextOutputStream::TextOutputStream(std::unique_ptr<QSaveFile> file) : file_(std::move(file)) {}
TextOutputStream::~TextOutputStream() {
    if (file_) file_->cancelWriting();
}

void TextOutputStream::put(const QByteArray& bytes) {
    if (!file_ || failed_) return;
    // A write may take only part of the bytes (a full disk, a size limit)
    // without reporting an error. Go on with the rest until every byte is
    // in or a write takes none.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file_->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            failed_ = true;
            return;
        }
        done += n;
    }
}

void TextOutputStream::Write(const QString& text) { put(text.toUtf8()); }

void TextOutputStream::WriteLine(const QString& text) { put(text.toUtf8() + '\n'); }

bool TextOutputStream::Close() {
    if (!file_) return false;
    // Every byte must be out before the file takes its place: commit() alone
    // may put a short file in place when the last write fails.
    // What lies at the file's place is looked at once more just before: a
    // device or a pipe put there since the stream was made is never replaced.
    bool done = false;
    if (failed_ || !file_->flush() || file_->error() != QFileDevice::NoError || !stillSaveTarget(file_->fileName()))
        file_->cancelWriting();
    else done = file_->commit();
    file_.reset();
    return done;
}

}  // namespace fw
