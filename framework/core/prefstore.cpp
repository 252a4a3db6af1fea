#include "prefstore.h"

#include "folderitem.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fw {

namespace {

// A preference file bigger than this is taken as damaged.
constexpr qint64 kMaxFileBytes = 1 << 20;
// How many kept copies of unreadable files may lie beside the file.
constexpr int kMaxKeptCopies = 100;

QString& defaultPathOverride() {
    static QString path;
    return path;
}

// What the preference file holds.
struct Contents {
    enum class State {
        Missing,     // nothing of that name
        Read,        // a JSON object, or an empty file
        Unreadable,  // anything else: damaged, too big, no object, no permission, no regular file
    };
    State state = State::Missing;
    QJsonObject values;
};

Contents readContents(const QString& path) {
    using State = Contents::State;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return {};
    // Only a regular file is opened: a pipe or a device could block or never end.
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return {State::Unreadable, {}};
    const QByteArray bytes = file.read(kMaxFileBytes + 1);  // the file may have grown since
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFileBytes) return {State::Unreadable, {}};
    if (bytes.isEmpty()) return {State::Read, {}};  // holds nothing that could be lost
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {State::Unreadable, {}};
    return {State::Read, doc.object()};
}

// Renames `from` to `to` unless something is already called `to`.
bool renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that kind of rename: a second name that fails
    // when taken, then the first name goes (if it stays, no harm: the new
    // file replaces it and the kept copy keeps the content).
    if (::link(f.constData(), t.constData()) != 0) return false;
    ::unlink(f.constData());
    return true;
}

// Moves the file at `path` to the first free name beside it; that name, or
// empty when it could not be moved.
QString moveAside(const QString& path) {
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        const QString kept = path + QStringLiteral(".unreadable") + (n == 1 ? QString() : u'-' + QString::number(n));
        if (renameWithoutReplacing(path, kept)) return kept;
        if (errno != EEXIST) return {};
    }
    return {};
}

// Written as every save is (fw::FolderItem::CreateTextFile): atomically, and
// only where a regular file or nothing is. JSON is UTF-8 text.
bool writeObject(const QString& path, const QJsonObject& object) {
    const auto out = FolderItem::fromNativePath(path).CreateTextFile();
    if (!out) return false;
    out->Write(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
    return out->Close();  // on any failure the old file stays
}

}  // namespace

PreferenceStore::PreferenceStore() : PreferenceStore(defaultFilePath()) {}

PreferenceStore::PreferenceStore(QString filePath) : path_(std::move(filePath)) { load(); }

void PreferenceStore::load() { values_ = readContents(path_).values; }

std::optional<int> PreferenceStore::integerValue(const QString& key) const {
    const QJsonValue v = pending_.contains(key) ? pending_.value(key) : values_.value(key);
    if (!v.isDouble()) return std::nullopt;
    return toInteger(v.toDouble());
}

std::optional<QString> PreferenceStore::textValue(const QString& key) const {
    const QJsonValue v = pending_.contains(key) ? pending_.value(key) : values_.value(key);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

void PreferenceStore::setInteger(const QString& key, int value) { pending_.insert(key, value); }

void PreferenceStore::setText(const QString& key, const QString& text) { pending_.insert(key, text); }

bool PreferenceStore::synchronize() {
    keptCopy_.clear();
    const QString target = saveTarget(path_);  // the file itself, or the one a link leads to
    if (target.isEmpty()) return false;
    // Start from what the file holds now, so that keys another process wrote
    // since we read it are kept.
    const Contents now = readContents(target);
    QJsonObject merged = now.values;
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it) merged.insert(it.key(), it.value());
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;

    QString kept;
    if (now.state == Contents::State::Unreadable && (kept = moveAside(target)).isEmpty()) return false;
    if (!writeObject(target, merged)) {
        if (!kept.isEmpty() && !renameWithoutReplacing(kept, target)) keptCopy_ = kept;
        return false;
    }
    keptCopy_ = kept;
    values_ = merged;
    pending_ = QJsonObject();
    return true;
}

QString PreferenceStore::defaultFilePath() {
    const QString& path = defaultPathOverride();
    if (!path.isEmpty()) return path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Pelgrove/preferences.json");
}

void PreferenceStore::setDefaultFilePath(const QString& path) { defaultPathOverride() = path; }

}  // namespace fw
