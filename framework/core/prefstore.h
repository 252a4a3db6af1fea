#pragma once
// A typed per-user preference store: one JSON object in a file under the
// user's config folder. It keeps the difference between a number and a text.
// The file is written atomically; a damaged or unreadable file reads as empty
// and is never overwritten unseen (see synchronize).
//
// Framework's own (PascalCase): none. Ours (camelCase): PreferenceStore's textValue, setText, synchronize.

#include <QJsonObject>
#include <QString>
#include <optional>

namespace fw {

class PreferenceStore {
public:
    // The store of the current application, in defaultFilePath().
    PreferenceStore();
    // A store kept in the given file (tests).
    explicit PreferenceStore(QString filePath);

    // The stored number under `key`, or nothing when the key is missing or
    // holds another kind. Numbers become Integers as fw::toInteger does.
    std::optional<int> integerValue(const QString& key) const;
    // The stored text under `key`, or nothing when missing or of another kind.
    std::optional<QString> textValue(const QString& key) const;

    void setInteger(const QString& key, int value);
    void setText(const QString& key, const QString& text);

    // Writes the values set so far to the file, keeping the keys the file
    // holds now (another process may have added some); false on failure,
    // and then the old file stays as it was and the values stay pending.
    //
    // Only a missing or regular file is written, through a link to one too
    // (fw::saveTarget); anything else there fails. A file that exists but
    // cannot be read (not JSON, over 1 MiB, no object, no permission) is
    // never overwritten: it first moves to a free name beside it
    // ("preferences.json.unreadable", else "….unreadable-2" and on; an
    // earlier copy is never replaced), keptCopy() says where, and the new
    // file holds the values set. When the new file then cannot be written,
    // the old one moves back (or, should even that fail, stays kept).
    bool synchronize();
    // Where the last synchronize kept a file that it could not read; empty
    // when it kept none.
    QString keptCopy() const { return keptCopy_; }

    QString filePath() const { return path_; }

    // Where the current application's store lives (tests may override it).
    static QString defaultFilePath();
    static void setDefaultFilePath(const QString& path);  // empty restores

private:
    void load();
    QString path_;
    QJsonObject values_;
    QJsonObject pending_;
    QString keptCopy_;
};

}  // namespace fw
