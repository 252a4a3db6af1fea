// The program folder's levels (FolderLevels), the game's level source: the
// series in "Levels", the packs in "Extras", a single file by its path, with
// names matched without regard to letter case, a pack's name taken as one
// folder name and every read capped.
#include "board/level/folderlevels.h"
#include "board/level/levelfile.h"
#include "core/folderitem.h"
#include "level_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelgrove::board;

namespace {

class FolderLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fw::setProgramFolder(dir.path());
    }
    void TearDown() override { fw::setProgramFolder(QString()); }
    QString writeFile(const QString& relative, const QByteArray& bytes) {
        return testfiles::writeFile(dir.path(), relative, bytes);
    }

    QTemporaryDir dir;
    FolderLevels levels;
};

TEST_F(FolderLevelsTest, TheSeriesCountsWithTwoDigitsAndIgnoresLetterCase) {
    // The folder and the files spelled in other cases than the game asks for.
    for (int n : {1, 9, 10, 11, 100})
        writeFile(QString("levels/%1").arg(n < 10 ? QString("LEVEL 0%1").arg(n) : QString("level %1").arg(n)),
                  "L" + QByteArray::number(n));
    writeFile("levels/Level 2", "unpadded");  // never read
    for (int n : {1, 9, 10, 11, 100}) EXPECT_EQ(levels.seriesLevel(n), "L" + QByteArray::number(n)) << n;
    for (int n : {0, 2, 3, 12, 101, -1}) EXPECT_EQ(levels.seriesLevel(n), std::nullopt) << n;
}

TEST_F(FolderLevelsTest, WithoutALevelsFolderOrWithAFolderForALevelThereIsNone) {
    EXPECT_EQ(levels.seriesLevel(1), std::nullopt);
    writeFile("Levels", "a file, not a folder");
    EXPECT_EQ(levels.seriesLevel(1), std::nullopt);
    QFile::remove(dir.filePath("Levels"));
    QDir(dir.path()).mkpath("Levels/Level 01");
    EXPECT_EQ(levels.seriesLevel(1), std::nullopt) << "a folder is no level";
}

TEST_F(FolderLevelsTest, EveryReadStopsAtTheCap) {
    const QByteArray big(kMaxLevelFileBytes + 5000, '7');
    writeFile("Levels/Level 01", big);
    writeFile("Extras/Big/Level 01", big);
    const QString single = writeFile("elsewhere/big", big);
    for (const std::optional<QByteArray>& text :
         {levels.seriesLevel(1), levels.packLevel("Big", 1), levels.singleFile(single)}) {
        ASSERT_TRUE(text);
        EXPECT_EQ(text->size(), kMaxLevelFileBytes);
    }
}

TEST_F(FolderLevelsTest, APackIsOneFolderOfExtrasNeverAPath) {
    writeFile("Levels/Level 01", "Not a pack");
    writeFile("Extras/Good/Level 01", "Good one");
    writeFile("Extras/Good/Level 10", "Good ten");
    for (const QString& name : {QString(""), QString("."), QString(".."), QString("..:Levels"),
                                QString("Good:..:..:Levels"), QString("../Levels"), QString("Good/"),
                                QString("Missing")})
        EXPECT_EQ(levels.packLevel(name, 1), std::nullopt) << name.toStdString();
    EXPECT_EQ(levels.packLevel("GOOD", 1), "Good one") << "names match without regard to letter case";
    EXPECT_EQ(levels.packLevel("good", 10), "Good ten");
    EXPECT_EQ(levels.packLevel("Good", 2), std::nullopt);
}

TEST_F(FolderLevelsTest, PacksComeFromTheFolderThatThePackChooserLists) {
    // The chooser lists "Extras"; where a folder of another spelling stands
    // beside it, the pack's levels still come from "Extras" (an exact match
    // is taken first), never from a pack of the same name elsewhere.
    writeFile("extras/Twin/Level 01", "the other folder");
    EXPECT_EQ(levels.packLevel("Twin", 1), "the other folder") << "alone, any spelling is found";
    writeFile("Extras/Twin/Level 01", "the listed pack");
    EXPECT_EQ(levels.packLevel("Twin", 1), "the listed pack");
}

TEST_F(FolderLevelsTest, ASingleFileIsReadByItsPath) {
    const QString file = writeFile("elsewhere/mine", "1,2,$3$#Mine#\n");
    EXPECT_EQ(levels.singleFile(file), "1,2,$3$#Mine#\n");
    EXPECT_EQ(levels.singleFile(dir.filePath("elsewhere/gone")), std::nullopt);
    EXPECT_EQ(levels.singleFile(dir.filePath("elsewhere")), std::nullopt) << "a folder is no level";
    EXPECT_EQ(levels.singleFile(QString()), std::nullopt);
}

}  // namespace
