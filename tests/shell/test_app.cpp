// The application object: start values, the status log and the preferences.
#include "game_fixture.h"
#include "lobby/window6.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>

using pelgrove::App;
using pelgrove::Window6;

namespace {

QJsonObject readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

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
    EXPECT_EQ(app.gubbpos, 44);
    EXPECT_EQ(app.gubbpos2, 24);
    EXPECT_FALSE(app.multi);
    EXPECT_FALSE(app.klarva);
    EXPECT_EQ(app.serverlrclient, 0);
    EXPECT_EQ(app.standardport, 2763);
    EXPECT_EQ(app.prefport, 2763);
    EXPECT_EQ(app.prefsound, 1);
    EXPECT_EQ(app.prefgreentovi, "GREEN");
    EXPECT_EQ(app.prefredtovi, "RED");
    EXPECT_FALSE(QFile::exists(prefsPath())) << "nothing is written at start";
    EXPECT_EQ(Window6::openDialog(), nullptr) << "start-up opens no dialog";
}

TEST_F(AppTest, StoredValuesOfTheRightKindAreKeptAndOthersGiveTheDefault) {
    struct Case { const char* name; QJsonObject stored; int port; int music; QString green; QString red; };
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
        App app;
        app.standardport = 2763;
        app.readprefs();
        EXPECT_EQ(app.prefport, c.port) << c.name;
        EXPECT_EQ(app.prefsound, c.music) << c.name;
        EXPECT_EQ(app.prefgreentovi, c.green) << c.name;
        EXPECT_EQ(app.prefredtovi, c.red) << c.name;
    }
}

TEST_F(AppTest, ADamagedPreferenceFileGivesTheDefaults) {
    QFile f(prefsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"Port\": 12, \"Mus");
    f.close();
    App& app = startApp();
    EXPECT_EQ(app.prefport, 2763);
    EXPECT_EQ(app.prefgreentovi, "GREEN");
}

TEST_F(AppTest, SaveWritesAllFourKeysWithTheirKinds) {
    App& app = startApp();
    app.prefport = 4000;
    app.prefsound = 0;
    app.prefgreentovi = "Zed";
    app.prefredtovi = "";
    app.saveprefsen();
    EXPECT_TRUE(messages.isEmpty());
    const QJsonObject o = readJson(prefsPath());
    EXPECT_TRUE(o["Port"].isDouble());
    EXPECT_EQ(o["Port"].toInt(), 4000);
    EXPECT_EQ(o["Music"].toInt(-1), 0);
    EXPECT_EQ(o["GREENNAME"].toString(), "Zed");
    EXPECT_TRUE(o["REDNAME"].isString());
    // A new run reads back what was saved.
    App again;
    again.standardport = 2763;
    again.readprefs();
    EXPECT_EQ(again.prefport, 4000);
    EXPECT_EQ(again.prefsound, 0);
    EXPECT_EQ(again.prefredtovi, "");
}

TEST_F(AppTest, AFailedSaveShowsTheMessageOnceAndTheNextSaveTriesAgain) {
    App& app = startApp();
    // A regular file where the preference folder should be: the save cannot succeed.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fw::PreferenceStore::setDefaultFilePath(dir.filePath("blocker/prefs.json"));
    app.saveprefsen();
    EXPECT_EQ(messages, QStringList{"Failed to save data to preference file."});
    fw::PreferenceStore::setDefaultFilePath(prefsPath());
    app.saveprefsen();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(readJson(prefsPath())["Port"].toInt(), 2763);
}

TEST_F(AppTest, StatusLinesAppendWithCarriageReturns) {
    App& app = startApp();
    app.lLog("a");
    app.cLog("b");
    app.lLog("c");
    app.cLog("");
    EXPECT_EQ(Window6::instance().loggen->Text(), "a\rb\rc\r\r");
}

TEST_F(AppTest, AStatusLineAfterTheDialogClosedGoesToANewDialog) {
    App& app = startApp();
    app.prefport = 3100;
    app.cLog("old line");
    Window6* first = Window6::openDialog();
    ASSERT_NE(first, nullptr);
    first->Close();
    app.lLog("Waiting for player...");
    Window6* second = Window6::openDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->loggen->Text(), "Waiting for player...\r");
    EXPECT_EQ(second->portfield->Text(), "3100");
    EXPECT_TRUE(second->isVisible());
}

}  // namespace
