/*
 * Checks PreferenceStore, which keeps integers and texts in a JSON file, against real files in a
 * temporary folder. Values set on a store are visible in it at once and reach the disk with
 * synchronize(); a second store made on the same path then shows what was really written. A save
 * merges with the keys found in the file, and a file that can't be read is kept under another
 * name, reported by keptCopy(). When a save fails, the file stays as it was and the values stay
 * pending. Some tests change settings of the whole process, namely the file size limit, a signal
 * handler and the default path, and put them back before they end.
 */
#include "core/prefstore.h"
#include "nonregular_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <limits>
#include <sys/resource.h>

using namespace fw;

namespace {

constexpr int kMax = std::numeric_limits<int32_t>::max();
constexpr int kMin = std::numeric_limits<int32_t>::min();

// A store file in a folder that does not exist yet.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        path_ = tmp_.filePath("config/Pelgrove/preferences.json");
    }

    // Makes the folder if needed and replaces any earlier contents. A failed ASSERT_ here leaves
    // only this helper, not the test that called it.
    static void write(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A file that can't be opened gives the same empty result as an empty one, so compare with
    // bytes that aren't empty.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Synchronizes while no file may grow past 1 KiB, so that writing the
    // new file fails part way (tests run as root, which permissions cannot
    // stop). False also when the limit could not be set.
    static bool synchronizeWithSmallFiles(PreferenceStore& store) {
        rlimit saved{};
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
        rlimit small = saved;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // limit again afterwards.
        small.rlim_cur = 1024;
        // Growing past the limit sends SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that the store can report. It is set before the limit
        // is lowered and put back after the limit is restored, so the default action is not in
        // force while files are limited.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
            std::signal(SIGXFSZ, oldHandler);
            // Callers expect false, so without this failure a limit that was not set would pass
            // for the failed write they want to see.
            ADD_FAILURE() << "the file size limit could not be set";
            return false;
        }
        // The result is held back until the limit and the handler are restored, since both act on
        // the whole process.
        const bool written = store.synchronize();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        return written;
    }

    // Each test gets a fixture of its own and so a fresh folder, which is removed with everything
    // in it when the fixture goes.
    QTemporaryDir tmp_;
    QString path_;
};

TEST_F(PreferenceStoreTest, MissingDamagedOrOversizedFileReadsAsEmpty) {
    // Each file would hold n = 1 and t = "x" if it were read.
    QByteArray oversized = R"({"n": 1, "t": "x", "pad": ")";
    // The padding alone is 1 << 20 = 1048576 bytes, so the keys and quotes around it take the file
    // past 1 MiB. It is well-formed JSON, and only its size can be the reason for refusing it.
    oversized += QByteArray(1 << 20, 'p') + "\"}";
    const QByteArray files[] = {
        "",
        R"({"n": 1, "t": "x")",
        R"({"n": 1, "t": "x",})",
        R"([{"n": 1, "t": "x"}])",
        R"("n")",
        "1",
        "null",
        "\xff\xfe{",
        oversized,
    };
    {
        const PreferenceStore missing(path_);
        EXPECT_EQ(missing.integerValue("n"), std::nullopt);
        EXPECT_EQ(missing.textValue("t"), std::nullopt);
    }
    // Each file replaces the one before at the same path and is read by a new store.
    for (const QByteArray& bytes : files) {
        write(path_, bytes);
        const PreferenceStore store(path_);
        EXPECT_EQ(store.integerValue("n"), std::nullopt) << bytes.left(40).toStdString();
        EXPECT_EQ(store.textValue("t"), std::nullopt) << bytes.left(40).toStdString();
    }
    // The file is a folder.
    ASSERT_TRUE(QDir().mkpath(tmp_.filePath("folder")));
    // A path that leads to a folder reads as empty too.
    EXPECT_EQ(PreferenceStore(tmp_.filePath("folder")).integerValue("n"), std::nullopt);

    // Just under the cap is read.
    write(path_, oversized.left((1 << 20) - 2) + "\"}");
    // The file is the first 1048574 bytes of the oversized text and two closing characters,
    // 1048576 in all. The cut falls inside the padding, so the JSON is whole and n is found.
    EXPECT_EQ(PreferenceStore(path_).integerValue("n"), 1);
}

TEST_F(PreferenceStoreTest, AValueOfTheWrongKindGivesNothing) {
    write(path_, R"({"n": 5, "t": "5", "e": "", "b": true, "z": null, "a": [1], "o": {"n": 1}})");
    const PreferenceStore store(path_);
    struct Case { const char* key; std::optional<int> integer; std::optional<QString> text; };
    // Nothing is converted: the text "5" is no integer and the number 5 no text. The empty text
    // under "e" counts as a value, which the optional keeps apart from a missing key.
    const Case cases[] = {
        {"n", 5, std::nullopt},
        {"t", std::nullopt, "5"},
        {"e", std::nullopt, ""},
        {"b", std::nullopt, std::nullopt},
        {"z", std::nullopt, std::nullopt},
        {"a", std::nullopt, std::nullopt},
        {"o", std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt},
        {"N", std::nullopt, std::nullopt},  // keys keep their case
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.integerValue(c.key), c.integer) << c.key;
        EXPECT_EQ(store.textValue(c.key), c.text) << c.key;
    }
}

TEST_F(PreferenceStoreTest, NumbersBecomeIntegersTruncatedAndClamped) {
    struct Case { const char* json; int expected; };
    // Fractions are cut towards zero, so -2.9 gives -2 where rounding down would give -3. Numbers
    // outside 32 bits stop at the nearer end: 2147483648, one above the largest, gives kMax. The
    // clamping has to come before the conversion, because C++ leaves converting a floating-point
    // number that doesn't fit an int undefined.
    const Case cases[] = {
        {"2.9", 2},          {"-2.9", -2},         {"-0.5", 0},          {"0", 0},
        {"2147483647", kMax}, {"2147483648", kMax}, {"-2147483649", kMin}, {"3e9", kMax},
        {"-1e300", kMin},    {"12345678901234567890", kMax},             {"1E2", 100},
    };
    for (const auto& c : cases) {
        write(path_, QByteArray(R"({"n": )") + c.json + "}");
        EXPECT_EQ(PreferenceStore(path_).integerValue("n"), c.expected) << c.json;
    }
}

TEST_F(PreferenceStoreTest, SetValuesKeepTheirKindThroughTheFile) {
    // Both keys are set again below with the other kind, and the old kind must be gone afterwards.
    write(path_, R"({"was text": "abc", "was number": 4})");
    PreferenceStore store(path_);
    // Zero and the empty text are values like any other and must not be taken for missing keys.
    store.setInteger("zero", 0);
    store.setInteger("low", kMin);
    store.setText("empty", "");
    store.setText("digits", "12");
    // A lone carriage return, a pair with a line feed and a character of three UTF-8 bytes: the
    // file must give them back without tidying the line breaks.
    store.setText("line breaks", QString::fromUtf8("a\rb\r\n\xe2\x80\xb0"));
    store.setInteger("was text", 7);
    store.setText("was number", "4");
    // Seen at once by the store that set them, and by a new store after synchronize.
    for (int pass = 0; pass < 2; ++pass) {
        // Made anew in each pass. In pass 0 the values are checked in the store that set them; the
        // save at the end of that pass comes before the second fresh store is made, so pass 1
        // reads them from the file.
        const PreferenceStore fresh(path_);
        const PreferenceStore& s = pass == 0 ? store : fresh;
        EXPECT_EQ(s.integerValue("zero"), 0) << pass;
        EXPECT_EQ(s.integerValue("low"), kMin) << pass;
        // Holds only if there is a value and it is empty; a missing key would give nullopt, which
        // is not equal to any text.
        EXPECT_EQ(s.textValue("empty"), QString()) << pass;
        EXPECT_EQ(s.textValue("digits"), "12") << pass;
        EXPECT_EQ(s.integerValue("digits"), std::nullopt) << pass;
        EXPECT_EQ(s.textValue("zero"), std::nullopt) << pass;
        EXPECT_EQ(s.textValue("line breaks"), QString::fromUtf8("a\rb\r\n\xe2\x80\xb0")) << pass;
        EXPECT_EQ(s.integerValue("was text"), 7) << pass;
        EXPECT_EQ(s.textValue("was text"), std::nullopt) << pass;
        EXPECT_EQ(s.textValue("was number"), "4") << pass;
        EXPECT_EQ(s.integerValue("was number"), std::nullopt) << pass;
        if (pass == 0) {
            ASSERT_TRUE(store.synchronize());
        }
    }
}

TEST_F(PreferenceStoreTest, SynchronizeKeepsKeysOthersWroteMeanwhile) {
    write(path_, R"({"old": 1, "shared": "before"})");
    PreferenceStore mine(path_);
    // Both stores are made before either saves, so mine starts out without knowing what theirs is
    // about to write.
    PreferenceStore theirs(path_);
    theirs.setText("theirs", "t");
    theirs.setText("shared", "theirs");
    ASSERT_TRUE(theirs.synchronize());

    mine.setInteger("mine", 2);
    mine.setText("shared", "mine");
    mine.setInteger("second", 3);
    // The file now has keys that mine has not seen. The save must take these in and put only its
    // own set values on top: "theirs" and "old" survive, and "shared", set by both, ends as "mine"
    // because mine saved last.
    ASSERT_TRUE(mine.synchronize());
    EXPECT_EQ(mine.textValue("theirs"), "t");  // the store now knows the other keys too

    const PreferenceStore fresh(path_);
    EXPECT_EQ(fresh.integerValue("old"), 1);
    EXPECT_EQ(fresh.textValue("theirs"), "t");
    EXPECT_EQ(fresh.integerValue("mine"), 2);
    EXPECT_EQ(fresh.integerValue("second"), 3);
    EXPECT_EQ(fresh.textValue("shared"), "mine");

    // A second synchronize with nothing new keeps everything.
    ASSERT_TRUE(mine.synchronize());
    EXPECT_EQ(PreferenceStore(path_).integerValue("old"), 1);
    EXPECT_EQ(PreferenceStore(path_).integerValue("mine"), 2);
}

TEST_F(PreferenceStoreTest, SynchronizeFailsWhereNoFileCanBeWritten) {
    const QString blocker = tmp_.filePath("blocker");
    write(blocker, "a plain file");
    ASSERT_TRUE(QDir().mkpath(tmp_.filePath("folder/inner")));
    // The first two would need a folder where a plain file is, the third is itself a folder, and
    // the last is no path at all.
    const QString paths[] = {
        blocker + "/preferences.json",
        blocker + "/deeper/preferences.json",
        tmp_.filePath("folder"),  // the file's name is taken by a folder
        QString(),
    };
    for (const QString& path : paths) {
        PreferenceStore store(path);
        store.setInteger("n", 1);
        EXPECT_FALSE(store.synchronize()) << path.toStdString();
        EXPECT_EQ(store.integerValue("n"), 1) << path.toStdString();  // still pending
    }
    // The failed attempts must not have cleared the obstacles out of the way.
    EXPECT_EQ(read(blocker), "a plain file");
    EXPECT_TRUE(QFileInfo(tmp_.filePath("folder/inner")).isDir());
}

TEST_F(PreferenceStoreTest, AFailedWriteLeavesTheOldFileAsItWas) {
    const QByteArray old = R"({"n": 1})";
    write(path_, old);
    PreferenceStore store(path_);
    // 65536 characters against a limit of 1024 bytes, so the write is sure to hit the limit.
    store.setText("long", QString(64 * 1024, u'x'));

    const bool written = synchronizeWithSmallFiles(store);

    EXPECT_FALSE(written);
    EXPECT_EQ(read(path_), old);
    // Hidden files are listed too, so a half-written temporary file left in the folder would show
    // up whatever its name.
    EXPECT_EQ(QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"preferences.json"});
    // The limit is back to normal, and the same store saves the long text without its being set
    // again.
    EXPECT_TRUE(store.synchronize());  // the values were kept for the next try
    EXPECT_EQ(PreferenceStore(path_).textValue("long")->size(), 64 * 1024);
    EXPECT_EQ(PreferenceStore(path_).integerValue("n"), 1);
}

// ---- A file that cannot be read is never overwritten unseen.

// Files that exist but cannot be read, each with a key the program does not
// know: the user's own, which no save may lose.
struct BadFile {
    const char* what;
    QByteArray bytes;
    // Set only for the last entry, whose bytes are good JSON and which is unreadable through its
    // permissions alone.
    bool denied = false;  // no permission to read it
};

std::vector<BadFile> badFiles() {
    QByteArray oversized = R"({"LobbyHost": "far", "pad": ")";
    oversized += QByteArray(1 << 20, 'p') + "\"}";
    return {
        {"a trailing comma", R"({"LobbyHost": "far", "Port": 3000,})"},
        {"cut short", R"({"LobbyHost": "far", "Po)"},
        {"over 1 MiB", oversized},
        {"an array", R"([{"LobbyHost": "far"}])"},
        {"a number", "2763"},
        {"a text", R"("LobbyHost far")"},
        {"not UTF-8", "{\"LobbyHost\": \"\xff\xfe\"}"},
        {"no permission to read it", R"({"LobbyHost": "far"})", true},
    };
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeReadIsKeptBesideTheNewOne) {
    for (const BadFile& bad : badFiles()) {
        SCOPED_TRACE(bad.what);
        // Clears what the round before left. With its kept copy still there, this round's copy
        // would get another name and the check of keptCopy() would fail.
        QFile::remove(path_);
        QFile::remove(path_ + ".unreadable");
        write(path_, bad.bytes);
        const special::PermissionsBind bind;
        if (bad.denied) {
            ASSERT_TRUE(QFile::setPermissions(path_, {}));
        }

        PreferenceStore store(path_);
        EXPECT_EQ(store.textValue("LobbyHost"), std::nullopt);
        store.setInteger("Port", 4000);
        // The save succeeds although the old file can't be read: its bytes go to the kept copy and
        // the new file holds only what this store set.
        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(store.keptCopy(), path_ + ".unreadable");
        // For the entry without permissions: if the copy were still closed to reading, read()
        // would give nothing and the comparison would fail.
        QFile::setPermissions(path_ + ".unreadable", QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(read(path_ + ".unreadable"), bad.bytes) << "kept byte for byte";
        const PreferenceStore fresh(path_);
        EXPECT_EQ(fresh.integerValue("Port"), 4000);
        EXPECT_EQ(fresh.textValue("LobbyHost"), std::nullopt) << "nothing is taken from a file that could not be read";

        // The new file reads: the next save keeps nothing more.
        store.setInteger("Port", 4001);
        ASSERT_TRUE(store.synchronize());
        // keptCopy() speaks of the latest save only, so it is empty again once a save found a
        // readable file.
        EXPECT_EQ(store.keptCopy(), QString());
        EXPECT_EQ(QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"preferences.json", "preferences.json.unreadable"}));
    }
}

TEST_F(PreferenceStoreTest, AnEmptyFileHoldsNothingToKeep) {
    // No bytes means nothing to lose, so the save writes over it and makes no copy, unlike for a
    // file with damaged contents.
    write(path_, "");
    PreferenceStore store(path_);
    store.setInteger("Port", 1);
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(store.keptCopy(), QString());
    EXPECT_EQ(PreferenceStore(path_).integerValue("Port"), 1);
}

TEST_F(PreferenceStoreTest, AnEarlierKeptCopyIsNeverReplaced) {
    // Both of the first names are taken, so the copy must go to the next free one, ending in "-3";
    // the two earlier copies keep their bytes.
    write(path_ + ".unreadable", "first");
    write(path_ + ".unreadable-2", "second");
    write(path_, "third,");
    PreferenceStore store(path_);
    store.setInteger("Port", 1);
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(store.keptCopy(), path_ + ".unreadable-3");
    EXPECT_EQ(read(path_ + ".unreadable"), "first");
    EXPECT_EQ(read(path_ + ".unreadable-2"), "second");
    EXPECT_EQ(read(path_ + ".unreadable-3"), "third,");
}

// A link to the file: the file it leads to is kept and written beside
// itself, and the link stays a link.
TEST_F(PreferenceStoreTest, ThroughALinkTheFileItLeadsToIsKeptAndWritten) {
    const QString real = tmp_.filePath("dotfiles/preferences.json");
    write(real, "{,}");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path_).absolutePath()));
    ASSERT_TRUE(special::symlinkTo(real, path_));
    // Noted before the first save and compared after each one. Moving a new file onto path_ itself
    // would put a regular file in the link's place.
    const special::Node link = special::at(path_);
    PreferenceStore store(path_);
    store.setInteger("Port", 1);
    ASSERT_TRUE(store.synchronize());
    // Named after the file the link leads to and placed in that file's folder, not beside the
    // link.
    EXPECT_EQ(store.keptCopy(), real + ".unreadable");
    EXPECT_EQ(read(real + ".unreadable"), "{,}");
    EXPECT_EQ(special::at(path_), link);
    EXPECT_EQ(PreferenceStore(real).integerValue("Port"), 1);

    // A readable file behind the link keeps its other keys.
    write(real, R"({"LobbyHost": "far"})");
    PreferenceStore again(path_);
    again.setInteger("Port", 2);
    ASSERT_TRUE(again.synchronize());
    EXPECT_EQ(again.keptCopy(), QString());
    EXPECT_EQ(PreferenceStore(path_).textValue("LobbyHost"), "far");
    EXPECT_EQ(special::at(path_), link);
}

TEST_F(PreferenceStoreTest, NothingButARegularFileIsWrittenOrReplaced) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path_).absolutePath()));
    // Run for each path the helper provides. The store must give no value, refuse to save and move
    // nothing aside, which the empty keptCopy() shows.
    special::forEachInPlaceOf("preferences.json", [](const QString& path) {
        PreferenceStore store(path);
        EXPECT_EQ(store.integerValue("Port"), std::nullopt);
        store.setInteger("Port", 1);
        EXPECT_FALSE(store.synchronize());
        EXPECT_EQ(store.keptCopy(), QString());
        EXPECT_EQ(store.integerValue("Port"), 1) << "still pending";
    });
}

TEST_F(PreferenceStoreTest, WhenTheNewFileCannotBeWrittenTheUnreadableOneStaysInPlace) {
    const QByteArray old = R"({"LobbyHost": "far",})";
    write(path_, old);
    PreferenceStore store(path_);
    store.setText("long", QString(64 * 1024, u'x'));
    // Two troubles at once: the old file has a trailing comma and can't be read, and the new one
    // can't be finished. Were the old one moved aside before the new one was complete, the user
    // would be left with no file under the usual name.
    const bool written = synchronizeWithSmallFiles(store);

    EXPECT_FALSE(written);
    // Empty because nothing was kept under another name: the unreadable file is still where it
    // was.
    EXPECT_EQ(store.keptCopy(), QString());
    EXPECT_EQ(read(path_), old);
    EXPECT_EQ(QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"preferences.json"});
}

TEST_F(PreferenceStoreTest, DefaultFileIsUnderTheUsersConfigFolderUnlessReplaced) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    ASSERT_FALSE(config.isEmpty());
    EXPECT_EQ(PreferenceStore::defaultFilePath(), config + "/Pelgrove/preferences.json");
    EXPECT_EQ(PreferenceStore().filePath(), PreferenceStore::defaultFilePath());

    // The default path is static and shared by all stores. It is reset below with an empty path,
    // since this one points into a folder that vanishes with the test.
    PreferenceStore::setDefaultFilePath(path_);
    write(path_, R"({"n": 9})");
    EXPECT_EQ(PreferenceStore().integerValue("n"), 9);
    PreferenceStore::setDefaultFilePath({});
    EXPECT_EQ(PreferenceStore::defaultFilePath(), config + "/Pelgrove/preferences.json");
}

}  // namespace
