// The application object: start values and the preferences.
#include "game_fixture.h"
#include "modal_dialog.h"
#include "nonregular_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <sys/stat.h>

using pelgrove::App;

namespace {

// An unopenable file and unparsable text both come back as an empty object, since a failed parse
// gives a null document. Callers therefore have to check keys or kinds to notice a missing file.
QJsonObject readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// ASSERT_TRUE leaves only this helper, so the calling test runs on after a failed open. The QFile
// closes on return, which puts the bytes on disk before a load reads them.
void writeJson(const QString& path, const QJsonObject& o) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(o).toJson());
}

class AppTest : public GameFixture {
protected:
    QString prefsPath() const { return dir.filePath("prefs.json"); }
};

TEST_F(AppTest, StartsWithItsStartValuesAndDefaultPreferencesWritingNothing) {
    App& app = startApp();
    EXPECT_EQ(app.directPort, 2763);
    EXPECT_EQ(app.port, 2763);
    EXPECT_EQ(app.musicOn, 1);
    EXPECT_EQ(app.greenName, "GREEN");
    EXPECT_EQ(app.redName, "RED");
    EXPECT_FALSE(QFile::exists(prefsPath())) << "nothing is written at start";
    EXPECT_TRUE(fw::openWindows().empty()) << "start-up opens no window of its own";
}

TEST_F(AppTest, StoredValuesOfTheRightKindAreKeptAndOthersGiveTheDefault) {
    struct Case { const char* name; QJsonObject stored; int port; int music; QString green; QString red; };
    // The columns after the stored object are the values expected after loading. A wrong kind
    // costs only its own key: the text "3000" gives port 2763. Right kinds are not checked for
    // range, so port 0 and music 2 stay, and 2999.9 is cut to 2999.
    const Case cases[] = {
        {"all kept", {{"Port", 3000}, {"Music", 0}, {"GREENNAME", "Ann"}, {"REDNAME", "Bo"}}, 3000, 0, "Ann", "Bo"},
        {"text port", {{"Port", "3000"}}, 2763, 1, "GREEN", "RED"},
        {"music 2 is kept", {{"Music", 2}}, 2763, 2, "GREEN", "RED"},
        {"port 0 is kept", {{"Port", 0}}, 0, 1, "GREEN", "RED"},
        {"empty name is kept", {{"GREENNAME", ""}}, 2763, 1, "", "RED"},
        {"numeric name", {{"GREENNAME", 7}, {"REDNAME", true}}, 2763, 1, "GREEN", "RED"},
        {"fractional port", {{"Port", 2999.9}}, 2999, 1, "GREEN", "RED"},
    };
    for (const auto& c : cases) {
        writeJson(prefsPath(), c.stored);
        // A new App for each row keeps values of the last row out. directPort is set before the
        // load, and rows without a usable Port expect the same 2763 in port.
        App app;
        app.directPort = 2763;
        app.loadPreferences();
        EXPECT_EQ(app.port, c.port) << c.name;
        EXPECT_EQ(app.musicOn, c.music) << c.name;
        EXPECT_EQ(app.greenName, c.green) << c.name;
        EXPECT_EQ(app.redName, c.red) << c.name;
    }
}

TEST_F(AppTest, ADamagedPreferenceFileGivesTheDefaults) {
    QFile f(prefsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text breaks off inside the second key. Parsing fails for the whole document, so even the
    // complete Port of 12 is not taken.
    f.write("{\"Port\": 12, \"Mus");
    // f lives until the end of the test, so it is closed here; otherwise the bytes could still be
    // in its buffer when the app reads the file.
    f.close();
    App& app = startApp();
    EXPECT_EQ(app.port, 2763);
    EXPECT_EQ(app.greenName, "GREEN");
}

TEST_F(AppTest, SaveWritesAllFourKeysWithTheirKinds) {
    App& app = startApp();
    app.port = 4000;
    app.musicOn = 0;
    app.greenName = "Zed";
    app.redName = "";
    app.savePreferences();
    EXPECT_TRUE(messages.isEmpty());
    const QJsonObject o = readJson(prefsPath());
    EXPECT_TRUE(o["Port"].isDouble());
    EXPECT_EQ(o["Port"].toInt(), 4000);
    // The fallback of -1 tells a stored 0 from a missing or non-numeric key, which a plain toInt()
    // would also turn into 0.
    EXPECT_EQ(o["Music"].toInt(-1), 0);
    EXPECT_EQ(o["GREENNAME"].toString(), "Zed");
    // An empty name must be stored as an empty text. toString() would give the same result for a
    // missing key, so the kind is checked instead.
    EXPECT_TRUE(o["REDNAME"].isString());
    // A new run reads back what was saved.
    App again;
    again.directPort = 2763;
    again.loadPreferences();
    EXPECT_EQ(again.port, 4000);
    EXPECT_EQ(again.musicOn, 0);
    EXPECT_EQ(again.redName, "");
}

TEST_F(AppTest, AFailedSaveShowsTheMessageOnceAndTheNextSaveTriesAgain) {
    App& app = startApp();
    // A regular file where the preference folder should be: the save cannot succeed.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fw::PreferenceStore::setDefaultFilePath(dir.filePath("blocker/prefs.json"));
    app.savePreferences();
    EXPECT_EQ(messages, QStringList{"Failed to save data to preference file."});
    fw::PreferenceStore::setDefaultFilePath(prefsPath());
    app.savePreferences();
    // The list is not cleared between the saves, so a size of 1 means the second, successful save
    // added no message.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(readJson(prefsPath())["Port"].toInt(), 2763);
}

// A file that exists but cannot be read starts the game with the defaults and
// is never lost: the first save keeps it beside the new one and says where,
// and the user's keys (LobbyHost) are in the kept copy.
TEST_F(AppTest, APreferenceFileThatCannotBeReadIsKeptAtTheFirstSaveAndTheUserTold) {
    // This is valid JSON whose only trouble is its size: 1 << 20 is 1048576 filler bytes, and the
    // text around them adds 31, which makes 1048607.
    QByteArray oversized = R"({"LobbyHost": "far", "pad": ")";
    oversized += QByteArray(1 << 20, 'p') + "\"}";
    struct Case { const char* what; QByteArray bytes; bool denied = false; };
    const Case cases[] = {
        {"a trailing comma", R"({"LobbyHost": "far", "Port": 3000,})"},
        {"over 1 MiB", oversized},
        {"not an object", R"([{"LobbyHost": "far", "Port": 3000}])"},
        {"no permission to read it", R"({"LobbyHost": "far", "Port": 3000})", true},
    };
    const QString kept = prefsPath() + ".unreadable";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages and the kept copy of the previous row must go first. With the old copy still in
        // place the save would have to choose another name, as the box test below shows with "-2".
        messages.clear();
        QFile::remove(kept);
        {
            QFile f(prefsPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const special::PermissionsBind bind;
        if (c.denied) {
            // The file stays in place with no permissions at all, so it exists but cannot be
            // opened.
            ASSERT_TRUE(QFile::setPermissions(prefsPath(), {}));
        }
        App app;
        app.directPort = 2763;
        app.loadPreferences();
        EXPECT_EQ(app.port, 2763);
        // One failure drops the whole file: neither "far" nor the Port of 3000 that some rows hold
        // reaches the app.
        EXPECT_EQ(app.lobbyHost, "localhost");
        EXPECT_TRUE(messages.isEmpty()) << "nothing is said before a save";

        app.greenName = "Zed";
        app.savePreferences();
        EXPECT_EQ(messages, QStringList{"The preference file could not be read; it is kept as " +
                                        QDir::toNativeSeparators(kept)});
        // The kept copy can still carry the empty permissions of the denied row, so reading is
        // allowed again before it is opened.
        QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
        QFile keptFile(kept);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), c.bytes);
        const QJsonObject saved = readJson(prefsPath());
        // keys() is sorted, hence the alphabetical list. LobbyHost is absent because the new file
        // holds only the app's four keys; the unread content lives on in the kept copy.
        EXPECT_EQ(saved.keys(), (QStringList{"GREENNAME", "Music", "Port", "REDNAME"}));
        EXPECT_EQ(saved["GREENNAME"].toString(), "Zed");

        // Said once: the next save finds a file it can read.
        app.savePreferences();
        EXPECT_EQ(messages.size(), 1);
        // The wildcard would also catch a second kept copy or a leftover beside the preference
        // file.
        EXPECT_EQ(QDir(dir.path()).entryList({"prefs.json*"}, QDir::Files), (QStringList{"prefs.json", "prefs.json.unreadable"}));
    }
}

// The box that says where the unreadable file is kept holds the message as
// it is, and breaks its lines between words and, within the path, only after
// a "/": never at a hyphen of a name ("preferences.json.unreadable-2", a
// folder "saved-games"), which would read as part of the path.
TEST_F(AppTest, TheBoxThatSaysWhereTheFileIsKeptBreaksThePathOnlyAfterASlash) {
    const QString folder = dir.filePath("player-one/saved-games/pelgrove-game-preference-files");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString prefs = QDir(folder).filePath("preferences.json");
    fw::PreferenceStore::setDefaultFilePath(prefs);
    // The copy kept in the first round is left in place on purpose, so the second round has to use
    // the name ending in "-2".
    for (const QString& kept : {prefs + ".unreadable", prefs + ".unreadable-2"}) {
        SCOPED_TRACE(kept.toStdString());
        {
            QFile f(prefs);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(R"({"Port": 3000,})");
        }
        App app;
        app.directPort = 2763;
        app.loadPreferences();
        fw::setMsgBoxHandler(nullptr);  // the real box
        QString text;
        QStringList lines;
        bool shownWhole = false;
        // The second callback reads the box while it is open. Results go to outer variables
        // because the box is gone when they are checked.
        whileOpen<QMessageBox>([&] { app.savePreferences(); }, [&](QMessageBox& box) {
            text = box.text();
            const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
            const auto* document = label ? label->findChild<QTextDocument*>() : nullptr;
            // Without a document the lines stay empty, and the check on their number below fails
            // the test.
            if (!document) return;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                for (int i = 0; i < block.layout()->lineCount(); ++i) {
                    const QTextLine line = block.layout()->lineAt(i);
                    // textStart() counts from the start of the block, so mid() cuts out exactly
                    // the characters shown on this line.
                    lines << block.text().mid(line.textStart(), line.textLength());
                }
            shownWhole = label->contentsRect().height() >= document->size().height();
        });
        const QString expected = "The preference file could not be read; it is kept as " + QDir::toNativeSeparators(kept);
        EXPECT_EQ(text, expected) << "the box holds the message as it is";
        ASSERT_GT(lines.size(), 2) << "the message wraps";
        // Joining with nothing in between shows that wrapping neither dropped a character nor
        // slipped in an extra one.
        EXPECT_EQ(lines.join(QString()), expected) << "the lines make up the message";
        // The last line is left out, as it ends with the file name and not at a break.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_TRUE(lines[i].endsWith(' ') || lines[i].endsWith('/')) << lines.join(" | ").toStdString();
        EXPECT_TRUE(shownWhole) << "the box has room for every line";
    }
}

TEST_F(AppTest, AReadableFileKeepsTheKeysThePreferencesDoNotName) {
    // LobbyHost is a key the app reads but does not save, and Later is one it does not know. Both
    // must survive the rewriting of the file.
    writeJson(prefsPath(), {{"LobbyHost", "lobby.example.org"}, {"Port", 3000}, {"Later", true}});
    App& app = startApp();
    EXPECT_EQ(app.lobbyHost, "lobby.example.org");
    app.port = 4000;
    app.savePreferences();
    EXPECT_TRUE(messages.isEmpty());
    const QJsonObject saved = readJson(prefsPath());
    EXPECT_EQ(saved["LobbyHost"].toString(), "lobby.example.org");
    EXPECT_EQ(saved["Later"], QJsonValue(true));
    EXPECT_EQ(saved["Port"].toInt(), 4000);
}

}  // namespace
