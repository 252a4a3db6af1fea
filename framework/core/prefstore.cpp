#include "prefstore.h"

#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace fw {

namespace {

// A preference file bigger than this is taken as damaged.
constexpr qint64 kMaxFileBytes = 1 << 20;

QString& defaultPathOverride() {
    static QString path;
    return path;
}

// The object the file holds; empty when the file is missing, unreadable,
// too big, not JSON or not an object.
QJsonObject readObject(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    if (file.size() > kMaxFileBytes) return {};
    const QByteArray bytes = file.read(kMaxFileBytes + 1);  // the file may have grown since
    if (bytes.size() > kMaxFileBytes) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
}

}  // namespace

PreferenceStore::PreferenceStore() : PreferenceStore(defaultFilePath()) {}

PreferenceStore::PreferenceStore(QString filePath) : path_(std::move(filePath)) { load(); }

void PreferenceStore::load() { values_ = readObject(path_); }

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
    if (path_.isEmpty()) return false;
    // Start from what the file holds now, so that keys another process wrote
    // since we read it are kept.
    QJsonObject merged = readObject(path_);
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it) merged.insert(it.key(), it.value());

    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = QJsonDocument(merged).toJson(QJsonDocument::Indented);
    // On any failure the temporary file is dropped and the old file stays.
    if (file.write(bytes) != bytes.size() || !file.commit()) return false;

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
