/*
 * Resolves colon-separated paths to items inside a program folder, then lists, reads, saves and
 * launches through those items. Each test works on a fresh temporary tree that the fixture builds
 * and installs as the program folder; lookups depend on that global setting, so it is put back
 * afterwards. Expected results are native paths built from the same root. Refusals show as null
 * items, null streams, empty paths or false, and the tests check that such results can be used
 * further without harm. The save tests add links, pipes and other special nodes to see what a
 * write may replace.
 */
#include "core/folderitem.h"
#include "nonregular_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace fw;

namespace {

// A program folder "prog" inside a temporary folder, with a file beside it
// ("secret.txt") that no lookup may reach.
class FolderItemTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. One made inside write() only
    // leaves write(), but still marks the test as failed.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        prog_ = tmp_.filePath("prog");
        write(tmp_.filePath("secret.txt"), "outside");
        write(at("Levels/Level 01"), "first");
        write(at("Levels/Level 02"), "second");
        write(at("Levels/.hidden"), "");
        // Two folders whose names differ only in case, for the exact-match rule. This needs a
        // case-sensitive file system; elsewhere the second write would land in the first file.
        write(at("Mixed/Data/inner.txt"), "upper");
        write(at("Mixed/data/inner.txt"), "lower");
        // A colon inside a file name can't be spelled in a colon path; only Child reaches this
        // file.
        write(at("Extras/Pack:One"), "colon");
        write(at("readme.txt"), "readme");
        setProgramFolder(prog_);
    }
    void TearDown() override {
        // Both settings outlive the fixture. An empty folder brings back the executable's own
        // folder, and a null launcher the built-in one.
        setProgramFolder({});
        setLauncher(nullptr);
    }

    // The native path of `rel` inside the program folder ("" is the folder).
    QString at(const QString& rel) const { return rel.isEmpty() ? prog_ : prog_ + "/" + rel; }

    // Creates missing parent folders and replaces an existing file. The QFile closes on return, so
    // the bytes are in the file before a test reads it. It returns void because the ASSERT macros
    // need that.
    static void write(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Deletes the whole tree when the fixture is destroyed, which is after TearDown.
    QTemporaryDir tmp_;
    QString prog_;
};

TEST_F(FolderItemTest, ResolvesColonPathsWithoutRegardToCaseExactMatchFirst) {
    // The expected path is relative to the program folder and goes through at(), so "" stands for
    // the folder itself.
    struct Case { const char* path; const char* expected; bool exists; };
    // Each name is matched by itself. In ":mixed:dAtA:INNER.txt" the first finds "Mixed"; "dAtA"
    // equals neither "Data" nor "data", so the first in name order, "Data", is taken; the last
    // finds "inner.txt". In ":levels:New Name" the folder takes its real spelling "Levels", while
    // the missing last name stays as given.
    const Case cases[] = {
        {":Levels:Level 01", "Levels/Level 01", true},
        {"Levels:Level 01", "Levels/Level 01", true},    // the leading ":" is optional
        {":levels:LEVEL 01", "Levels/Level 01", true},
        {":Levels:", "Levels", true},                    // a trailing ":" names the folder
        {"Levels:", "Levels", true},
        {":", "", true},                                 // the program folder itself
        {":README.TXT", "readme.txt", true},
        {":Mixed:Data:inner.txt", "Mixed/Data/inner.txt", true},
        {":Mixed:data:inner.txt", "Mixed/data/inner.txt", true},  // exact wins over "Data"
        {":MIXED:DATA", "Mixed/Data", true},                      // first in name order
        {":mixed:dAtA:INNER.txt", "Mixed/Data/inner.txt", true},
        {":Levels:Level 99", "Levels/Level 99", false},  // missing last name: an item
        {":levels:New Name", "Levels/New Name", false},  // keeps the spelling it was given
        {":Levels:New Folder:", "Levels/New Folder", false},
    };
    for (const auto& c : cases) {
        const FolderItem item = GetFolderItem(QString::fromUtf8(c.path));
        ASSERT_FALSE(item.isNull()) << c.path;
        EXPECT_EQ(item.nativePath(), at(QString::fromUtf8(c.expected))) << c.path;
        EXPECT_EQ(item.Exists(), c.exists) << c.path;
    }
}

TEST_F(FolderItemTest, MissingOrNonFolderOnTheWayAndBadNamesNameNothing) {
    // Only the last name may be missing, and every earlier one must be a folder. A trailing colon
    // asks for a folder, so ":readme.txt:" fails on an existing file. Empty names, "." and ".."
    // and anything with a slash are refused even where the native path would exist, as
    // ":Levels:.:Level 01" shows.
    const char* const paths[] = {
        ":Nothing:Level 01", ":Levels:Level 01:x", ":readme.txt:",
        "", "::", ":::", ":Levels::Level 01", ":Levels::",
        ".", ":.", ":.:readme.txt", "..", ":..", ":..:secret.txt", "::secret.txt",
        ":Levels:..:..:secret.txt", ":Levels:.:Level 01",
        "a/b", ":Levels/Level 01", "../secret.txt", ":Levels:../../secret.txt",
        "/", "/etc/passwd", ":/etc", ":Levels:/",
    };
    for (const char* p : paths) {
        const FolderItem item = GetFolderItem(QString::fromUtf8(p));
        EXPECT_TRUE(item.isNull()) << p << " -> " << item.nativePath().toStdString();
    }
    // Built with QChar because a C string would stop at the NUL. A lookup that stopped there too
    // would see ":Level", a missing last name, and return an item instead of null.
    const QString nul = QStringLiteral(":Level") + QChar(0) + QStringLiteral("s");
    EXPECT_TRUE(GetFolderItem(nul).isNull());
}

TEST_F(FolderItemTest, ChildTakesOneWholeNameAndRefusesBadOnes) {
    const FolderItem extras = GetFolderItem(":Extras");
    // Case is disregarded here as in paths, and the result carries the spelling on disk.
    const FolderItem pack = extras.Child("pack:one");  // never split on ":"
    EXPECT_EQ(pack.nativePath(), at("Extras/Pack:One"));
    EXPECT_TRUE(pack.Exists());
    EXPECT_EQ(extras.Child("New").nativePath(), at("Extras/New"));
    EXPECT_FALSE(extras.Child("New").Exists());

    for (const char* bad : {"", ".", "..", "a/b", "/", "../secret.txt"})
        EXPECT_TRUE(extras.Child(QString::fromUtf8(bad)).isNull()) << bad;
    // Refused at the root as well, so Child can't climb to the folder that holds "secret.txt".
    EXPECT_TRUE(GetFolderItem(":").Child("..").isNull());
    // Only a folder has children.
    EXPECT_TRUE(GetFolderItem(":readme.txt").Child("x").isNull());
    // ":Nothing" itself gives an item, since only its last name is missing, but something that
    // doesn't exist has no children.
    EXPECT_TRUE(GetFolderItem(":Nothing").Child("x").isNull());
}

TEST_F(FolderItemTest, CountsAndNumbersEntriesInNameOrderWithHiddenOnes) {
    for (const char* name : {"b", "a10", "C", "a2", ".h"}) write(at(QString("Order/") + name), "");
    ASSERT_TRUE(QDir().mkpath(at("Order/sub")));
    const FolderItem order = GetFolderItem(":Order");
    // Order goes by character code: "." before capitals, capitals before small letters, and "a10"
    // before "a2" because "1" precedes "2". Folders are not grouped apart from files.
    const QStringList expected = {".h", "C", "a10", "a2", "b", "sub"};
    // Must stop the test on a mismatch, since the loop indexes expected by the item count.
    ASSERT_EQ(order.Count(), expected.size());
    // Items are numbered from 1, so Item(1) is ".h" and Item(6) is "sub"; 0 and 7 already lie
    // outside.
    for (int n = 1; n <= order.Count(); ++n) {
        EXPECT_EQ(order.Item(n).Name(), expected[n - 1]) << n;
        EXPECT_EQ(order.Item(n), order.Child(expected[n - 1])) << n;
    }
    EXPECT_TRUE(order.Item(6).Directory());
    for (int n : {0, -1, 7, 1 << 30}) EXPECT_TRUE(order.Item(n).isNull()) << n;

    // The two levels and ".hidden".
    EXPECT_EQ(GetFolderItem(":Levels").Count(), 3);
    EXPECT_EQ(GetFolderItem(":readme.txt").Count(), 0);
    EXPECT_TRUE(GetFolderItem(":readme.txt").Item(1).isNull());
    EXPECT_EQ(GetFolderItem(":Levels:Level 99").Count(), 0);
}

TEST_F(FolderItemTest, TextStreamReadsUtf8UpToTheCapAndKeepsLineBreaks) {
    // Mixes a two-byte and a three-byte character with a lone CR and a CR LF pair, which must all
    // come back unchanged.
    write(at("text"), QByteArray("caf\xc3\xa9\r\xe2\x80\xb0 end\r\n"));
    auto in = GetFolderItem(":TEXT").OpenAsTextFile();
    ASSERT_NE(in, nullptr);
    // The cap falls just before the accented letter, and the next call carries on from there.
    EXPECT_EQ(in->ReadAll(3), "caf");
    EXPECT_EQ(in->ReadAll(), QString::fromUtf8("\xc3\xa9\r\xe2\x80\xb0 end\r\n"));
    EXPECT_EQ(in->ReadAll(), "");
    in->Close();
    EXPECT_EQ(in->ReadAll(), "");

    // The default cap is 1 MiB.
    write(at("big"), QByteArray((1 << 20) + 100, 'x'));
    auto big = GetFolderItem(":big").OpenAsTextFile();
    ASSERT_NE(big, nullptr);
    // Of 1,048,676 bytes the first call returns 1,048,576. The calls with 0 and -5 consume
    // nothing, so exactly 100 are left for the last one.
    EXPECT_EQ(big->ReadAll().size(), 1 << 20);
    EXPECT_EQ(big->ReadAll(0), "");
    EXPECT_EQ(big->ReadAll(-5), "");
    EXPECT_EQ(big->ReadAll(1000).size(), 100);
}

TEST_F(FolderItemTest, BinaryStreamReadsUpToWhatIsLeft) {
    // The length is given because the data starts with a NUL byte, at which a plain C string would
    // end.
    write(at("bin"), QByteArray("\x00\x01\x02\xfc\x04", 5));
    auto in = GetFolderItem(":bin").OpenAsBinaryFile();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->Length(), 5);
    EXPECT_FALSE(in->EOF_());
    EXPECT_EQ(in->Read(2), QByteArray("\x00\x01", 2));
    EXPECT_EQ(in->Read(0), QByteArray());
    EXPECT_EQ(in->Read(-1), QByteArray());
    // Asks for far more than remains and gets the last three bytes; the reads of 0 and -1 before
    // it did not move the position. The cast keeps the shift in 64 bits.
    EXPECT_EQ(in->Read(int64_t(1) << 40), QByteArray("\x02\xfc\x04", 3));
    EXPECT_TRUE(in->EOF_());
    in->Close();
    // A closed stream reports its end and reads nothing, so a read loop that tests EOF_ stops. The
    // second Close below must be harmless.
    EXPECT_TRUE(in->EOF_());
    EXPECT_EQ(in->Read(1), QByteArray());
    in->Close();

    // Only an existing plain file opens.
    for (const char* path : {":Levels", ":Levels:Level 99", ":"}) {
        EXPECT_EQ(GetFolderItem(path).OpenAsBinaryFile(), nullptr) << path;
        EXPECT_EQ(GetFolderItem(path).OpenAsTextFile(), nullptr) << path;
    }
}

// ---- Where a save writes.

TEST_F(FolderItemTest, ASaveGoesToAMissingOrRegularFileOrWhereALinkLeads) {
    // Lies beside the program folder, so following the link leads out of it.
    write(tmp_.filePath("elsewhere/real"), "real");
    ASSERT_TRUE(special::symlinkTo(tmp_.filePath("elsewhere/real"), at("link")));
    ASSERT_TRUE(special::symlinkTo("link", at("link to link")));  // relative, and a chain
    // An empty target means that no save may go to that path.
    struct Case { const char* what; QString path; QString target; };
    const Case cases[] = {
        {"nothing there", at("new"), at("new")},
        {"a regular file", at("readme.txt"), at("readme.txt")},
        {"a link to a file in another folder", at("link"), tmp_.filePath("elsewhere/real")},
        {"a chain of links", at("link to link"), tmp_.filePath("elsewhere/real")},
        {"a file on the way", at("readme.txt/new"), QString()},
        {"no path", QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(saveTarget(c.path), c.target) << c.what;
    for (const special::Case& c : special::kCases) {
        // The name is made from the kind, so no two special nodes share a path.
        const QString path = at(QString("special %1").arg(static_cast<int>(c.kind)));
        // Kinds that can't be made where the test runs are skipped, not counted as failures.
        if (!special::make(c.kind, path)) continue;
        EXPECT_EQ(saveTarget(path), QString()) << c.what;
    }
    // The real device itself, which no test may write.
    EXPECT_EQ(saveTarget("/dev/null"), QString());
}

TEST_F(FolderItemTest, ATextFileIsWrittenThroughALinkAndTheLinkStays) {
    write(tmp_.filePath("elsewhere/real"), "old");
    ASSERT_TRUE(special::symlinkTo(tmp_.filePath("elsewhere/real"), at("link")));
    // Recorded before the save to compare afterwards; a save that put a new file in the link's
    // place would change it.
    const special::Node link = special::at(at("link"));
    auto out = GetFolderItem(":link").CreateTextFile();
    ASSERT_NE(out, nullptr);
    out->WriteLine("new");
    ASSERT_TRUE(out->Close());
    EXPECT_EQ(special::at(at("link")), link) << "the link itself is not replaced";
    QFile real(tmp_.filePath("elsewhere/real"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    EXPECT_EQ(real.readAll(), "new\n");
    // Lists hidden entries too, so a temporary file left beside the real one would show up.
    EXPECT_EQ(QDir(tmp_.filePath("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"real"});
}

TEST_F(FolderItemTest, NoTextFileReplacesAnythingButARegularFile) {
    // The refusal comes as soon as the stream is asked for, before any text is written.
    special::forEachInPlaceOf("target", [](const QString& path) {
        EXPECT_EQ(FolderItem::fromNativePath(path).CreateTextFile(), nullptr);
    });
}

// A pipe put where the file goes, after the stream was made, stays a pipe.
TEST_F(FolderItemTest, WhatAppearsInTheFilesPlaceMeanwhileIsNotReplaced) {
    auto out = GetFolderItem(":new").CreateTextFile();
    ASSERT_NE(out, nullptr);
    out->WriteLine("text");
    ASSERT_TRUE(special::make(special::Kind::Fifo, at("new")));
    // The place was free when the stream was made, so Close has to look again before it puts the
    // file there. False tells the caller that the text was not saved.
    EXPECT_FALSE(out->Close());
    EXPECT_EQ(special::at(at("new")).type, mode_t(S_IFIFO));
}

TEST_F(FolderItemTest, NoItemIsSafeToUse) {
    int launches = 0;
    // Answers true, so a false from Launch shows that the null item never got as far as the
    // launcher; the count of 0 confirms it.
    setLauncher([&](const QString&) { ++launches; return true; });
    // Three ways to get a null item: default construction, a refused path and an empty native
    // path.
    for (const FolderItem& none : {FolderItem(), GetFolderItem(":.."), FolderItem::fromNativePath("")}) {
        EXPECT_TRUE(none.isNull());
        EXPECT_FALSE(none.Exists());
        EXPECT_FALSE(none.Directory());
        EXPECT_EQ(none.Name(), "");
        EXPECT_EQ(none.Count(), 0);
        EXPECT_TRUE(none.Item(1).isNull());
        EXPECT_TRUE(none.Child("Levels").isNull());
        EXPECT_EQ(none.OpenAsBinaryFile(), nullptr);
        EXPECT_EQ(none.OpenAsBinaryFile(true), nullptr);
        EXPECT_EQ(none.OpenAsTextFile(), nullptr);
        EXPECT_FALSE(none.Launch());
    }
    EXPECT_EQ(launches, 0);
}

TEST_F(FolderItemTest, LaunchGoesThroughTheLauncher) {
    // Optional, so that a launcher never called differs from one called with an empty path.
    std::optional<QString> launched;
    bool answer = true;
    setLauncher([&](const QString& path) { launched = path; return answer; });
    const FolderItem readme = GetFolderItem(":readme.txt");
    EXPECT_TRUE(readme.Launch());
    EXPECT_EQ(launched, readme.nativePath());
    answer = false;
    // An installed launcher is handed folders too, and its answer becomes the result of Launch.
    EXPECT_FALSE(GetFolderItem(":Levels").Launch(false));
    EXPECT_EQ(launched, at("Levels"));

    // The built-in launcher starts only an executable file.
    setLauncher(nullptr);
    write(at("tool"), "#!/bin/sh\nexit 0\n");
    // write() leaves the file without execute permission, so it is granted here; "readme.txt"
    // lacks it and is refused below. A folder is refused as well, though it usually has execute
    // bits of its own.
    ASSERT_TRUE(QFile::setPermissions(at("tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(GetFolderItem(":tool").Launch());
    EXPECT_FALSE(readme.Launch());
    EXPECT_FALSE(GetFolderItem(":Levels").Launch());
    EXPECT_FALSE(GetFolderItem(":Levels:Level 99").Launch());
}

TEST_F(FolderItemTest, ProgramFolderIsTheExecutablesFolderUnlessReplaced) {
    EXPECT_EQ(programFolder(), prog_);
    // The redundant "/./" is cleaned away, so both spellings compare equal.
    EXPECT_EQ(GetFolderItem(":"), FolderItem::fromNativePath(prog_ + "/./"));
    setProgramFolder({});
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(GetFolderItem(":").nativePath(), QCoreApplication::applicationDirPath());
}

}  // namespace
