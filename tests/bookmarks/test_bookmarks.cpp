// The bookmarks on real files in a temporary program folder, with their
// passwords in the store in memory: the list, the default entry, reading a
// file's fields, loading, removing and saving.
#include "lobby/bookmarks/bookmarks.h"
#include "core/text.h"
#include "store_contract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace pelgrove;
using namespace pelgrove::testing;

namespace {

// Thirteen bytes: 1 for "#", 9 for the address, 1 for "#" and 2 for "%%". Field 2 on "#" is the
// address; field 2 on "%" is empty, so loading this entry asks the store. Saved files end in a
// line feed and this one does not, so comparisons with it are exact.
const QByteArray kDefaultEntry = "#127.0.0.1#%%";

// Waits until every event queued so far has run.
void runQueuedEvents() {
    bool reached = false;
    // The call must be queued: a direct one would run at once and prove nothing. Qt runs events of
    // equal priority in the order they were posted, so when this marker runs, the store answers
    // posted before it have been delivered. Answers requested after this point need another call.
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }, kPatience));
}

// A program folder with an empty "Bookmarks" folder, and a file beside the
// program folder ("outside") that nothing may reach.
class BookmarksTest : public ::testing::Test {
protected:
    // The fixture's members are built before this runs, so `bookmarks_` exists before the program
    // folder is set. The tests therefore rely on Bookmarks looking the folder up when it is used,
    // not when it is constructed.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(QDir().mkpath(at("")));
        // From inside "Bookmarks" this file is "../../outside", a path that really exists. A name
        // that climbs out of the folder would therefore find something, and the tests would
        // notice.
        writeFile(tmp_.filePath("outside"), "#outside#%secret%");
        fw::setProgramFolder(tmp_.filePath("prog"));
    }
    // The program folder is shared by the whole process, so it is reset here; otherwise the next
    // test would start out pointing at a temporary folder that is already deleted.
    void TearDown() override { fw::setProgramFolder({}); }

    // The native path of an entry of the bookmark folder ("" is the folder).
    QString at(const QString& name) const {
        const QString folder = tmp_.filePath("prog/Bookmarks");
        // The name is appended as it stands, so `at("x/y")` or `at(" /inner")` reaches below an
        // entry, which the names given to Bookmarks must not do.
        return name.isEmpty() ? folder : folder + '/' + name;
    }
    QString outside() const { return tmp_.filePath("outside"); }

    // WriteOnly truncates, so writing to an existing name replaces its content. A failing ASSERT
    // here leaves only this helper, not the test that called it.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    void write(const QString& name, const QByteArray& bytes) { writeFile(at(name), bytes); }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        // The marker text keeps a missing or unreadable file from passing for an empty one in a
        // comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QByteArray bookmarkBytes(const QString& name) const { return bytesOf(at(name)); }
    void link(const QString& name, const QString& target) { ASSERT_TRUE(QFile::link(target, at(name))); }
    void fifo(const QString& name) { ASSERT_EQ(mkfifo(QFile::encodeName(at(name)).constData(), 0600), 0); }
    // Reads the disk without going through `names()`, so a leftover that the list might hide still
    // shows. Hidden adds dot files, and System adds pipes and links whose target is gone.
    QStringList entries() const {
        return QDir(at("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Loads `name`; the password the dialog would show once the store has
    // answered (the file's field, else what the store gave for an Ok).
    struct Shown {
        QString address, password;
        std::optional<Status> store;  // the store's answer, if it was asked
    };
    // Returns nothing when the name finds no entry, which differs from an entry that loads with
    // empty fields. The callback writes to a local variable, so the queued events have to run
    // before this returns.
    std::optional<Shown> loadShown(const QString& name) {
        std::optional<Reply> fromStore;
        const auto bookmark = bookmarks_.load(name, nullptr, [&](const Reply& r) { fromStore = r; });
        if (!bookmark) return std::nullopt;
        runQueuedEvents();
        Shown shown{bookmark->address, bookmark->password, {}};
        if (fromStore) {
            shown.store = fromStore->status;
            // Any status but Ok leaves the file's own field in place, so a store that is
            // unreachable or has no such name shows as an empty password.
            if (fromStore->status == Status::Ok) shown.password = fromStore->password;
        }
        return shown;
    }

    QTemporaryDir tmp_;
    // Declared before `bookmarks_`, which is built on it, so the store is constructed first and
    // destroyed last of the two.
    MemoryCredentialStore store_;
    Bookmarks bookmarks_{store_};
};

// ---------------------------------------------------------------------------
// The list and the default entry

TEST_F(BookmarksTest, ListsEveryEntryButDsStoreSortedByName) {
    write(" ", kDefaultEntry);
    write("alpha", "#1#%%\n");
    write("Zeta", "#2#%%\n");
    write("host:4021", "#3#%%\n");
    write(".hidden", "");
    write("x.DS_Store", "");
    // The three spellings show that the name is skipped whatever its letter case, while
    // "x.DS_Store" above shows that the whole name must match and not just its end.
    for (const char* junk : {".DS_Store", ".ds_store", ".DS_STORE"}) write(junk, "junk");
    ASSERT_TRUE(QDir().mkpath(at("Group/inner")));
    link("link", outside());

    // The order goes by character code: the blank, then ".", then capitals, then small letters, so
    // "Zeta" comes before "alpha". The folder "Group" is one row and its "inner" is not listed.
    EXPECT_EQ(bookmarks_.names(),
              (QStringList{" ", ".hidden", "Group", "Zeta", "alpha", "host:4021", "link", "x.DS_Store"}));
}

TEST_F(BookmarksTest, DefaultEntryIsWrittenOnlyWhenMissing) {
    ASSERT_TRUE(bookmarks_.writeDefaultEntry());
    EXPECT_EQ(bookmarkBytes(" "), kDefaultEntry) << "13 bytes, no line end";
    EXPECT_EQ(bookmarks_.names(), QStringList{" "});

    // Differs from the default in its address and its line end, so both a rewrite and a tidying of
    // the content would show.
    write(" ", "#10.0.0.7#%%\n");
    EXPECT_TRUE(bookmarks_.writeDefaultEntry());
    EXPECT_EQ(bookmarkBytes(" "), "#10.0.0.7#%%\n") << "an existing entry is kept as it is";

    ASSERT_TRUE(QFile::remove(at(" ")));
    EXPECT_TRUE(bookmarks_.writeDefaultEntry());
    EXPECT_EQ(bookmarkBytes(" "), kDefaultEntry) << "written again once deleted";
    EXPECT_EQ(entries(), QStringList{" "}) << "no temporary file is left";
}

TEST_F(BookmarksTest, AnEntryOfTheDefaultNameOfAnotherKindIsLeftAlone) {
    {
        SCOPED_TRACE("a folder");
        ASSERT_TRUE(QDir().mkpath(at(" /inner")));
        // True here means that nothing needed doing, not that a file was written; the folder and
        // its content are checked next.
        EXPECT_TRUE(bookmarks_.writeDefaultEntry());
        EXPECT_TRUE(QFileInfo(at(" ")).isDir());
        EXPECT_TRUE(QFileInfo::exists(at(" /inner")));
        EXPECT_EQ(bookmarks_.names(), QStringList{" "}) << "listed as the blank row";
        ASSERT_TRUE(QDir(at(" ")).removeRecursively());
    }
    {
        SCOPED_TRACE("a link whose target is gone");
        // An existence check follows links and reports a dangling one as missing. Code that relied
        // on that alone would go on to write the default entry and create this target through the
        // link.
        const QString target = tmp_.filePath("made through the link");
        link(" ", target);
        EXPECT_TRUE(bookmarks_.writeDefaultEntry());
        EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is written through the link";
        EXPECT_TRUE(QFileInfo(at(" ")).isSymLink());
    }
}

TEST_F(BookmarksTest, WithoutTheFolderNothingIsListedOrMade) {
    ASSERT_TRUE(QDir(at("")).removeRecursively());
    EXPECT_FALSE(bookmarks_.folderExists());
    EXPECT_FALSE(bookmarks_.writeDefaultEntry());
    EXPECT_FALSE(QFileInfo::exists(at(""))) << "the program never creates the folder";
    EXPECT_TRUE(bookmarks_.names().isEmpty());
    EXPECT_FALSE(bookmarks_.load(" ", nullptr, {}));
    EXPECT_EQ(bookmarks_.remove(" "), Bookmarks::Removal::Missing);

    // Second stage: the path exists but is a plain file, so a check for mere existence would
    // wrongly count it as the folder.
    writeFile(at(""), "a file named Bookmarks");
    EXPECT_FALSE(bookmarks_.folderExists());
    EXPECT_FALSE(bookmarks_.writeDefaultEntry());
    EXPECT_TRUE(bookmarks_.names().isEmpty());
}

// Uses no fixture, because it checks the real program folder named by the environment variable.
// The file's name is a single blank, hence the path ending in "/ ".
TEST(ShippedBookmarks, TheProgramFolderHoldsTheDefaultEntry) {
    const QByteArray programDir = qgetenv("PELGROVE_PROGRAM_DIR");
    ASSERT_FALSE(programDir.isEmpty()) << "run through ctest";
    QFile entry(QString::fromLocal8Bit(programDir) + "/Bookmarks/ ");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), kDefaultEntry);
}

// ---------------------------------------------------------------------------
// Loading

// Bookmark content -> what the dialog shows, with or without a password filed
// in the store under the bookmark's name.
struct LoadCase {
    // Also becomes the test's name, with each character that is no letter or digit turned into
    // "_", so two cases must still differ after that.
    const char* what;
    QByteArray content;
    std::optional<QString> filed;  // in the store under the bookmark's name
    QString address, password;
    // Expected to be true exactly when the file's password field is empty: a password in the file
    // is used without a lookup.
    bool storeAsked;
};

// BookmarksTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LoadTable : public BookmarksTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTable, ShowsAddressAndPassword) {
    const LoadCase& c = GetParam();
    write("Home", c.content);
    // Filed without waiting for the answer: the lookup in `loadShown` is made later, and the store
    // answers in order.
    if (c.filed) store_.write("Home", *c.filed);
    const auto shown = loadShown("Home");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->address, c.address);
    EXPECT_EQ(shown->password, c.password);
    EXPECT_EQ(shown->store.has_value(), c.storeAsked);
}

// Two cases to trace. "#10%0#%%" has a "%" in its address; field 2 on "%" of the whole text would
// be "0#", so the password is read from the part after the address and is empty. In the size
// cases, "#big#%%" takes 7 bytes, so padding it with maxFileBytes - 7 blanks lands exactly on the
// limit, while the next case is 9 bytes over and loses its address and password alike.
INSTANTIATE_TEST_SUITE_P(
    Contents, LoadTable,
    ::testing::Values(
        LoadCase{"the default entry's 13 bytes", kDefaultEntry, {}, "127.0.0.1", "", true},
        LoadCase{"a saved file, its line end in no field", "#10.0.0.5#%%\n", {}, "10.0.0.5", "", true},
        LoadCase{"a saved file, CR LF", "#10.0.0.5#%%\r\n", {}, "10.0.0.5", "", true},
        LoadCase{"a saved file and the store's password", "#10.0.0.5#%%\n", QString("hunter2"), "10.0.0.5",
                 "hunter2", true},
        LoadCase{"the file's password field wins over the store's", "#10.0.0.5#%old%\n", QString("new"),
                 "10.0.0.5", "old", false},
        LoadCase{"a password field in the file alone", "#h#%p w%", {}, "h", "p w", false},
        LoadCase{"a percent sign in the address leaves the password field", "#10%0#%%\n", QString("stored"), "10%0",
                 "stored", true},
        LoadCase{"an address with its zone and a password field", "#fe80::1%eth0#%pw%\n", {}, "fe80::1%eth0", "pw",
                 false},
        LoadCase{"percent signs in the address and the password field", "#a%b%c#%p%w%", {}, "a%b%c", "p", false},
        LoadCase{"a hash sign in the address cuts it", "#ho#st#%%\n", QString("stored"), "ho", "stored", true},
        LoadCase{"a percent sign in the password cuts it", "#h#%p%w%", {}, "h", "p", false},
        LoadCase{"no percent sign at all", "#10.0.0.5#", QString("stored"), "10.0.0.5", "stored", true},
        LoadCase{"no second hash sign", "#10.0.0.5", {}, "10.0.0.5", "", true},
        LoadCase{"no second hash sign, the percent signs count as ever", "#h%pw%", {}, "h%pw%", "pw", false},
        LoadCase{"a password field before the address, as ever", "%pw%#h#", {}, "h", "pw", false},
        LoadCase{"no hash sign at all", "%pw%", {}, "", "pw", false},
        LoadCase{"an empty file", "", QString("stored"), "", "stored", true},
        LoadCase{"text that is no bookmark", "hello", {}, "", "", true},
        LoadCase{"letters beyond ASCII", "#h\xc3\xb4te#%\xc3\x9f%", {}, QString::fromUtf8("hôte"),
                 QString::fromUtf8("ß"), false},
        LoadCase{"the largest file read", "#big#%%" + QByteArray(Bookmarks::maxFileBytes - 7, ' '), {}, "big", "",
                 true},
        LoadCase{"a huge file reads as empty", "#big#%pw%" + QByteArray(Bookmarks::maxFileBytes, ' '), {}, "", "",
                 true}),
    [](const auto& info) {
        std::string name;
        // gtest accepts only letters, digits and underscores in these names: "a saved file, CR LF"
        // becomes "a_saved_file__CR_LF". The cast matters because isalnum is undefined for
        // negative char values.
        for (const char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Only a "%" inside a closed address field changes how the password field
// is read: every other content reads by the plain rule (field 2 on "%" of
// the whole content), as it always did. Tried on every content of up to 7 of
// the bytes that matter.
TEST(BookmarkFile, OnlyPercentSignsInsideTheAddressFieldAreReadDifferently) {
    const char alphabet[] = {'#', '%', 'a', '\n'};
    int differing = 0;
    std::vector<QByteArray> contents{QByteArray()};
    // The vector serves as its own queue: each content shorter than 7 bytes appends its four
    // extensions, so the loop meets 1 + 4 + 16 + ... + 16384 = 21845 contents, shortest first. It
    // goes by index because push_back may move the elements.
    for (size_t begin = 0; begin < contents.size(); ++begin) {
        // Copied, not referenced, since the push_back calls below may reallocate the vector while
        // the content is still in use.
        const QByteArray content = contents[begin];
        if (content.size() < 7)
            for (const char c : alphabet) contents.push_back(content + c);
        const QString text = QString::fromLatin1(content);
        const BookmarkFile read = BookmarkFile::parse(content);
        EXPECT_EQ(read.address, fw::NthField(text, "#", 2)) << content.toStdString();
        // Three fields take two hash signs, so the address has an end. "#a%a" has one, is not
        // closed, and must still follow the plain rule.
        const bool closed = fw::CountFields(text, "#") >= 3;
        if (closed && read.address.contains(u'%')) {
            // Only counted here; LoadTable checks what such contents yield. In "#%#%a%", for
            // instance, the plain rule would give "#" as the password.
            ++differing;
            continue;
        }
        EXPECT_EQ(read.password, fw::NthField(text, "%", 2)) << content.toStdString();
    }
    // Makes sure the exception was met at all; without it the loop could pass with that branch
    // never taken.
    EXPECT_GT(differing, 0);
}

// Whatever address a file can keep ("%", ":" and blanks among it) reads
// back as it was written, with an empty password field: from the content
// alone and from a saved file, whose password then comes from the store.
TEST_F(BookmarksTest, EveryAddressAFileCanKeepReadsBackAsWritten) {
    // "%pw%" is the telling one: its file is "#%pw%#%%" and a line end, where the plain rule would
    // take "pw" from the address as the password. An address with "#" is left out, as `canHold`
    // refuses it.
    const QString addresses[] = {
        "fe80::1%eth0", "[fe80::1%eth0]", "[fe80::1%eth0]:2763", "my host", "a%b%c", "%", "%%", "%pw%",
        "10.0.0.5%",    "host:4021",      " ",                   "",        "\t a \t", QString::fromUtf8("h\xc3\xb4te%1"),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(qPrintable("'" + address + "'"));
        ASSERT_TRUE(BookmarkFile::canHold(address));
        const BookmarkFile parsed = BookmarkFile::parse(BookmarkFile::content(address).toUtf8());
        EXPECT_EQ(parsed.address, address);
        EXPECT_EQ(parsed.password, "");

        // The same name is saved on every turn, so each turn also replaces the file and the
        // password of the one before.
        ASSERT_TRUE(bookmarks_.save(fw::FolderItem::fromNativePath(at("Home")), address, "stored"));
        runQueuedEvents();
        EXPECT_EQ(bookmarkBytes("Home"), '#' + address.toUtf8() + "#%%\n");
        const auto shown = loadShown("Home");
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->address, address);
        EXPECT_EQ(shown->password, "stored");
        EXPECT_EQ(shown->store, Status::Ok) << "the file's password field is empty";
    }
}

TEST_F(BookmarksTest, AnEntryThatIsNoFileLoadsAsAnEmptyBookmark) {
    ASSERT_TRUE(QDir().mkpath(at("Group")));
    fifo("pipe");  // opening it would block until a writer came
    // Reading this device never comes to an end, so the load must look at what the link leads to
    // before it reads.
    link("to a device", "/dev/zero");
    link("to outside", outside());
    link("dangling", tmp_.filePath("gone"));
    for (const QString& name : QStringList{"Group", "pipe", "to a device", "dangling"}) {
        const auto shown = loadShown(name);
        // The entry is found but has no content to read, so the result is an empty bookmark; a
        // name that finds no entry gives no result at all.
        ASSERT_TRUE(shown) << qPrintable(name);
        EXPECT_EQ(shown->address, "") << qPrintable(name);
        EXPECT_EQ(shown->password, "") << qPrintable(name);
    }
    const auto linked = loadShown("to outside");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->address, "outside") << "a link to a file reads the file";
}

TEST_F(BookmarksTest, ANameFindsOneEntryOfTheFolderOrNothing) {
    write("Home", "#10.0.0.5#%%\n");
    ASSERT_TRUE(QDir().mkpath(at("x")));
    // The nested file really exists, so "x/y", "x:y" and ":x:y" must fail because a name is never
    // taken as a path, not because nothing is there.
    writeFile(at("x/y"), "#inner#%%");
    for (const QString& name : QStringList{"", ".", "..", "../outside", "../../outside", "x/y", "x:y", ":x:y", "Home:",
                                "missing", QString("Ho") + QChar(0) + "me"}) {
        EXPECT_FALSE(bookmarks_.load(name, nullptr, {})) << qPrintable(name);
    }
    const auto byCase = bookmarks_.load("HOME", nullptr, {});
    ASSERT_TRUE(byCase) << "matched without regard to letter case";
    EXPECT_EQ(byCase->address, "10.0.0.5");
}

TEST_F(BookmarksTest, OnlyTheLatestLookupReachesTheCaller) {
    write("A", "#a#%%\n");
    write("B", "#b#%%\n");
    write("C", "#c#%pc%\n");
    store_.write("A", "pa");
    store_.write("B", "pb");
    QStringList shown;
    // Records only the password, so an answer that should have been dropped appears as an extra
    // element whatever its status.
    const auto show = [&](const Reply& r) { shown << r.password; };

    bookmarks_.load("A", nullptr, show);
    bookmarks_.load("B", nullptr, show);
    runQueuedEvents();
    EXPECT_EQ(shown, QStringList{"pb"}) << "a later choice supersedes an earlier lookup";

    shown.clear();
    bookmarks_.load("A", nullptr, show);
    // C never asks the store, so no newer lookup displaces A's. Loading must cancel the pending
    // one itself, even when the file already has the password.
    bookmarks_.load("C", nullptr, show);  // its password is in the file
    runQueuedEvents();
    EXPECT_TRUE(shown.isEmpty()) << "the earlier lookup would overwrite C's password";

    shown.clear();
    bookmarks_.load("A", nullptr, show);
    bookmarks_.remove("B");
    runQueuedEvents();
    EXPECT_TRUE(shown.isEmpty()) << "Remove resets the fields; the lookup must not fill them";

    shown.clear();
    bookmarks_.load("A", nullptr, show);
    // A removal that finds nothing must leave the pending lookup alone, unlike the successful one
    // above, so A's answer still arrives.
    EXPECT_EQ(bookmarks_.remove("gone"), Bookmarks::Removal::Missing);
    runQueuedEvents();
    EXPECT_EQ(shown, QStringList{"pa"}) << "Remove of a missing entry changes nothing";

    shown.clear();
    {
        QObject dialog;
        // The dialog is destroyed before the event loop runs, so the answer is still pending when
        // its context goes.
        bookmarks_.load("A", &dialog, show);
    }
    runQueuedEvents();
    EXPECT_TRUE(shown.isEmpty()) << "no answer after the dialog is gone";
}

TEST_F(BookmarksTest, WithoutAStoreTheFileStillLoads) {
    write("Home", "#10.0.0.5#%%\n");
    store_.write("Home", "pw");
    // Switched off only after the password is filed, so the empty field below comes from the
    // failed lookup and not from a missing password.
    store_.setReachable(false);
    const auto shown = loadShown("Home");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->address, "10.0.0.5");
    EXPECT_EQ(shown->password, "");
    EXPECT_EQ(shown->store, Status::Unavailable) << "the caller can say so";
}

// ---------------------------------------------------------------------------
// Removing

TEST_F(BookmarksTest, RemoveDeletesTheFileAndItsPassword) {
    write(" ", kDefaultEntry);
    write("Home", "#10.0.0.5#%%\n");
    write("host:4021", "#h#%%\n");
    store_.write("Home", "pw");
    store_.write("Other", "keep");
    std::optional<Reply> answer;

    EXPECT_TRUE(bookmarks_.removable("Home"));
    // This callback must still be called although another removal follows before the events run: a
    // later removal does not supersede it as a later lookup does.
    EXPECT_EQ(bookmarks_.remove("Home", nullptr, [&](const Reply& r) { answer = r; }), Bookmarks::Removal::Removed);
    EXPECT_EQ(bookmarks_.remove("host:4021"), Bookmarks::Removal::Removed) << "a \":\" is part of the name";
    runQueuedEvents();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, Status::Ok);
    EXPECT_EQ(bookmarks_.names(), QStringList{" "});
    // "Other" has no file in the folder, yet its password stays: a removal touches the password of
    // the removed name alone.
    EXPECT_EQ(store_.passwords(), (std::map<QString, QString>{{"Other", "keep"}}));
    EXPECT_EQ(bookmarks_.remove("Home"), Bookmarks::Removal::Missing) << "a second Remove finds nothing";
}

TEST_F(BookmarksTest, RemoveDeletesALinkItselfNeverItsTarget) {
    const QString folderOutside = tmp_.filePath("folder outside");
    ASSERT_TRUE(QDir().mkpath(folderOutside));
    link("to a file", outside());
    link("to a folder", folderOutside);
    link("dangling", tmp_.filePath("gone"));
    for (const QString& name : QStringList{"to a file", "to a folder", "dangling"}) {
        // A link counts as removable whatever it points to, even a folder or nothing, whereas a
        // real folder is refused.
        EXPECT_TRUE(bookmarks_.removable(name)) << qPrintable(name);
        EXPECT_EQ(bookmarks_.remove(name), Bookmarks::Removal::Removed) << qPrintable(name);
    }
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(bytesOf(outside()), "#outside#%secret%");
    EXPECT_TRUE(QFileInfo(folderOutside).isDir());
}

TEST_F(BookmarksTest, RemoveRefusesWhatIsNoFileAndNamesOutsideTheFolder) {
    ASSERT_TRUE(QDir().mkpath(at("Group")));
    writeFile(at("Group/inner"), "#inner#%%");
    ASSERT_TRUE(QDir().mkpath(at(" ")));
    fifo("pipe");
    store_.write("Group", "kept");
    for (const QString& name : QStringList{"Group", " ", "pipe"}) {
        EXPECT_FALSE(bookmarks_.removable(name)) << qPrintable(name);
        // Kept means that the entry exists but is of a kind that is not deleted; Missing, below,
        // means that the name finds no entry.
        EXPECT_EQ(bookmarks_.remove(name), Bookmarks::Removal::Kept) << qPrintable(name);
    }
    for (const QString& name : QStringList{"", ".", "..", "../outside", "Group/inner", "Group:inner", ":Group:inner", "missing"}) {
        EXPECT_FALSE(bookmarks_.removable(name)) << qPrintable(name);
        EXPECT_EQ(bookmarks_.remove(name), Bookmarks::Removal::Missing) << qPrintable(name);
    }
    runQueuedEvents();
    EXPECT_EQ(entries(), (QStringList{" ", "Group", "pipe"}));
    EXPECT_EQ(bytesOf(at("Group/inner")), "#inner#%%");
    EXPECT_EQ(bytesOf(outside()), "#outside#%secret%");
    EXPECT_TRUE(QFileInfo::exists(tmp_.filePath("prog/Bookmarks")));
    EXPECT_EQ(store_.passwords().count("Group"), 1u) << "the bookmark stays listed, so its password stays";
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(BookmarksTest, SaveWritesTheAddressAndFilesThePassword) {
    std::optional<Reply> answer;
    ASSERT_TRUE(bookmarks_.save(fw::FolderItem::fromNativePath(at("Home")), "10.0.0.5", "hunter2", nullptr,
                                [&](const Reply& r) { answer = r; }));
    // Checked before any event has run: the file is complete when `save` returns, and only the
    // store's answer comes later.
    EXPECT_EQ(bookmarkBytes("Home"), "#10.0.0.5#%%\n") << "the password never goes into the file";
    runQueuedEvents();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, Status::Ok);
    EXPECT_EQ(store_.passwords(), (std::map<QString, QString>{{"Home", "hunter2"}}));

    // A fresh list (as a fresh dialog makes) shows it and loads it back.
    Bookmarks fresh(store_);
    EXPECT_EQ(fresh.names(), QStringList{"Home"});
    std::optional<Reply> fromStore;
    const auto loaded = fresh.load("Home", nullptr, [&](const Reply& r) { fromStore = r; });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->address, "10.0.0.5");
    runQueuedEvents();
    ASSERT_TRUE(fromStore);
    EXPECT_EQ(fromStore->password, "hunter2");
}

TEST_F(BookmarksTest, SaveReplacesAFileAndAnEmptyPasswordDeletesTheFiledOne) {
    write("Home", "#old#%oldpw%\n");
    store_.write("Home", "old");
    // The empty password has to delete the filed one. The new file's password field is empty, so
    // the next load asks the store and would bring "old" back.
    ASSERT_TRUE(bookmarks_.save(fw::FolderItem::fromNativePath(at("Home")), "", ""));
    runQueuedEvents();
    EXPECT_EQ(bookmarkBytes("Home"), "##%%\n") << "nothing is validated: an empty address is kept";
    EXPECT_TRUE(store_.passwords().empty());
    EXPECT_EQ(entries(), QStringList{"Home"}) << "listed once, no temporary file left";
}

TEST_F(BookmarksTest, SaveOutsideTheFolderWritesThereAndListsNothing) {
    const QString elsewhere = tmp_.filePath("elsewhere");
    ASSERT_TRUE(bookmarks_.save(fw::FolderItem::fromNativePath(elsewhere), "h", "pw"));
    runQueuedEvents();
    EXPECT_EQ(bytesOf(elsewhere), "#h#%%\n");
    EXPECT_TRUE(bookmarks_.names().isEmpty());
    // Filed under the file's own name even though the file lies outside the folder and is not
    // listed.
    EXPECT_EQ(store_.passwords().count("elsewhere"), 1u);
}

TEST_F(BookmarksTest, AFailedSaveLeavesTheOldFileAndTheStoreAsTheyWere) {
    write("Home", "#old#%%\n");
    store_.write("Home", "old");
    // Runs the queued events first, so a store change that arrived after the failed save would be
    // seen as well.
    const auto unchanged = [&] {
        runQueuedEvents();
        EXPECT_EQ(bookmarkBytes("Home"), "#old#%%\n");
        EXPECT_EQ(store_.passwords(), (std::map<QString, QString>{{"Home", "old"}}));
    };
    {
        SCOPED_TRACE("a folder of that name");
        ASSERT_TRUE(QDir().mkpath(at("Group")));
        EXPECT_FALSE(bookmarks_.save(fw::FolderItem::fromNativePath(at("Group")), "h", "new"));
        EXPECT_TRUE(QFileInfo(at("Group")).isDir());
        unchanged();
    }
    {
        SCOPED_TRACE("a missing folder, a name too long, no item");
        EXPECT_FALSE(bookmarks_.save(fw::FolderItem::fromNativePath(at("missing/Home")), "h", "new"));
        // 300 characters is more than the 255 bytes that common file systems allow for a name, so
        // the file cannot be created.
        EXPECT_FALSE(bookmarks_.save(fw::FolderItem::fromNativePath(at(QString(300, 'n'))), "h", "new"));
        EXPECT_FALSE(bookmarks_.save(fw::FolderItem(), "h", "new"));
        unchanged();
    }
    {
        SCOPED_TRACE("an address with a hash sign, which no file can keep");
        // Such an address would be cut on reading: "ho#st" would come back as "ho". The save is
        // refused both over an existing file and for a new name, and no password is filed for
        // either.
        for (const QString& address : QStringList{"#", "ho#st", "#fe80::1%eth0", "h#", "a%b#c"}) {
            EXPECT_FALSE(BookmarkFile::canHold(address)) << qPrintable(address);
            EXPECT_FALSE(bookmarks_.save(fw::FolderItem::fromNativePath(at("Home")), address, "new"))
                << qPrintable(address);
            EXPECT_FALSE(bookmarks_.save(fw::FolderItem::fromNativePath(at("New")), address, "new"))
                << qPrintable(address);
        }
        unchanged();
        EXPECT_FALSE(store_.passwords().contains("New"));
    }
    {
        SCOPED_TRACE("the disk refuses the bytes");
        // Files may not grow beyond 4 bytes for the moment, as on a full disk.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond
        // the limit fails with an error that `save` can report.
        auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool done = bookmarks_.save(fw::FolderItem::fromNativePath(at("Home")), "10.0.0.5", "new");
        // Limit and signal apply to the whole process, so both are put back before anything is
        // checked; the result waits in `done`, as a failing check would return or write output
        // under the limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(done);
        unchanged();
    }
    EXPECT_EQ(entries(), (QStringList{"Group", "Home"})) << "no half-written file is left";
}

TEST_F(BookmarksTest, WithoutAStoreSaveWritesTheFileAndSaysSo) {
    store_.setReachable(false);
    std::optional<Reply> answer;
    // The result tells only about the file, which was written; that the password was not kept
    // shows in the answer alone.
    ASSERT_TRUE(bookmarks_.save(fw::FolderItem::fromNativePath(at("Home")), "h", "pw", nullptr,
                                [&](const Reply& r) { answer = r; }));
    runQueuedEvents();
    EXPECT_EQ(bookmarkBytes("Home"), "#h#%%\n") << "the password never falls back into the file";
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, Status::Unavailable);
}

// ---------------------------------------------------------------------------

TEST(MemoryCredentialStore, KeepsTheStoreContract) {
    MemoryCredentialStore store;
    // The contract starts by reading a name that was never filed and goes on to count on exact
    // contents, so it gets a fresh store.
    checkStoreContract(store);
}

TEST(MemoryCredentialStore, UnreachableChangesNothing) {
    MemoryCredentialStore store;
    store.write("Home", "pw");
    store.setReachable(false);
    // These helpers wait for an answer from the event loop, so an unreachable store too must
    // answer later and not inside the call.
    EXPECT_EQ(writeOf(store, "Home", "new"), Status::Unavailable);
    EXPECT_EQ(removeOf(store, "Home"), Status::Unavailable);
    EXPECT_EQ(readOf(store, "Home").status, Status::Unavailable);
    EXPECT_EQ(store.passwords(), (std::map<QString, QString>{{"Home", "pw"}}));
}

}  // namespace
