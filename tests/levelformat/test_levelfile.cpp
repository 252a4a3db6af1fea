// The level file as the game reads it: walls, goal and name from one text,
// and the capped, failure-safe read of a file.
#include "board/level/levelfile.h"
#include "core/folderitem.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelgrove::board;

namespace {

struct ParseCase {
    const char* what;
    QByteArray text;
    std::vector<int> walls;
    int goal;
    QByteArray name;
};

TEST(LevelText, IsSplitIntoWallsGoalAndName) {
    // Walls are the comma-separated fields of the whole text, so the part after the last comma,
    // goal and name included, is a field too and reads as 0. That is why "5,$30$" gives the walls
    // 5 and 0. Cells run from 0 to 436; a goal outside them becomes -1, while missing goal marks
    // give 0.
    const ParseCase cases[] = {
        {"as Mapwright writes it", "0,1,2,$200$#Level 01#\n", {0, 1, 2, 0}, 200, "Level 01"},
        {"no goal marks: the goal reads as cell 0", "5,6,#Open#\n", {5, 6, 0}, 0, "Open"},
        {"no name marks: an empty name", "5,$30$\n", {5, 0}, 30, ""},
        {"a comma in the name adds the wall its part begins with", "1,$30$#Ten,12 ways#\n", {1, 0, 12}, 30, "Ten,12 ways"},
        {"a hash inside the name ends it there", "1,$30$#Half#way#\n", {1, 0}, 30, "Half"},
        {"a dollar inside the name leaves the goal", "1,$30$#A$99$B#\n", {1, 0}, 30, "A$99$B"},
        {"cells outside the board are skipped", "-1,437,436,99999999999,$437$#Far#", {436, 0}, -1, "Far"},
        {"a negative goal means no goal", "$-3$", {0}, -1, ""},
        {"fractions are cut toward zero", "7.9,$8.99$", {7, 0}, 8, ""},
        {"blanks before a number are skipped", " 3,\t4,$ 9$", {3, 4, 0}, 9, ""},
        {"an empty text has no walls", "", {}, 0, ""},
        {"garbage reads as cell 0", "hello world", {0}, 0, ""},
        {"UTF-8 names are kept as bytes", "$50$#Fj\xc3\xa4ll#\n", {0}, 50, "Fj\xc3\xa4ll"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelData level = parseLevel(c.text);
        EXPECT_EQ(level.walls, c.walls);
        EXPECT_EQ(level.goal, c.goal);
        EXPECT_EQ(level.name, c.name);
    }
}

TEST(LevelText, AHugeTextIsReadWithoutTrouble) {
    QByteArray text;
    for (int i = 0; i < 200000; ++i) text += QByteArray::number(i % 500) + ',';
    text += "$60$#" + QByteArray(100000, 'x') + "#";
    const LevelData level = parseLevel(text);
    // The loop writes 400 rounds of 0 to 499, and 437 numbers of each round are cells, which makes
    // 174800 walls. The name has no comma and so adds no further field.
    EXPECT_EQ(level.walls.size(), 200000u * 437 / 500 + 1);  // the tail field reads as 0
    EXPECT_EQ(level.goal, 60);
    EXPECT_EQ(level.name.size(), 100000);
}

class LevelFileRead : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is flushed and closed when f goes out of scope, before the caller reads it
        // through the returned path.
        return f.fileName();
    }
    QTemporaryDir dir;
};

TEST_F(LevelFileRead, ReadsTheWholeFileUpToItsCap) {
    QByteArray text;
    EXPECT_TRUE(readLevelFile(fw::FolderItem::fromNativePath(write("small", "1,2,$3$#x#\n")), &text));
    EXPECT_EQ(text, "1,2,$3$#x#\n");

    // 5000 bytes over the cap: the read still succeeds, but the text is cut to the cap.
    const QByteArray big(kMaxLevelFileBytes + 5000, '7');
    EXPECT_TRUE(readLevelFile(fw::FolderItem::fromNativePath(write("big", big)), &text));
    EXPECT_EQ(text.size(), kMaxLevelFileBytes);
}

TEST_F(LevelFileRead, AFileThatCannotBeReadCountsAsMissing) {
    // Old content shows that a failed read empties the text instead of leaving the last file in
    // it.
    QByteArray text = "stale";
    EXPECT_FALSE(readLevelFile(fw::FolderItem(), &text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(readLevelFile(fw::FolderItem::fromNativePath(dir.filePath("absent")), &text));
    EXPECT_FALSE(readLevelFile(fw::FolderItem::fromNativePath(dir.path()), &text)) << "a folder is no level";
    const QString locked = write("locked", "1,$2$");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Some accounts, such as root, can open a file without any permissions. The last check would
    // then fail for no fault of the reader, so it is skipped; those above have already run.
    if (QFile(locked).open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(readLevelFile(fw::FolderItem::fromNativePath(locked), &text));
}

}  // namespace
