// The shipped levels: the series in levels/Levels and every pack in
// levels/Extras, read from the source tree with the game's own level reader.
//
// Each folder is numbered the way the game walks it (Level 01, Level 02 ...,
// stopping at the first gap). Each file is written exactly as Mapwright saves
// a board, keeps the border ring walled and the start cells free, names a
// goal inside the ring and a name the level label can show, and is playable
// and fair: both creatures reach the goal, their shortest ways differ by at
// most two steps, and no ground cell is cut off from the goal (a teleport can
// drop a creature on any ground cell). Each file is also the one its map in
// levels/maps gives, so an edited map cannot ship with a stale file.
#include "board/level/board.h"
#include "board/level/levelfile.h"
#include "core/folderitem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace pelgrove::board;

namespace {

constexpr int kMinSeriesLevels = 12;
constexpr int kMinPackLevels = 5;
constexpr int kMinPacks = 2;
// The two shortest ways to the goal may differ by this many steps at most.
constexpr int kMaxUnfairness = 2;
// The level label ("Level: 12. " and the name) has room for this much name.
constexpr int kMaxNameLength = 24;

const QString kLevelsDir = QStringLiteral(PELGROVE_LEVELS_SOURCE_DIR);


// The entries of a folder that the game and the pack chooser see (names not
// beginning with "."), in name order.
QFileInfoList visibleEntries(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

// What is wrong with the numbering of one folder of levels: every visible
// entry must be a file named as the game forms level paths, numbered from
// Level 01 without a gap (the game stops at the first missing number).
std::vector<std::string> numberingProblems(const QString& folder, int minLevels) {
    std::vector<std::string> problems;
    const QString where = QDir(kLevelsDir).relativeFilePath(folder) + QStringLiteral(": ");
    if (!QFileInfo(folder).isDir()) return {(where + QStringLiteral("no such folder")).toStdString()};

    static const QRegularExpression levelName(QStringLiteral("^Level ([0-9]{1,6})$"));
    std::set<int> numbers;
    for (const QFileInfo& entry : visibleEntries(folder)) {
        const QString name = entry.fileName();
        const QRegularExpressionMatch match = levelName.match(name);
        const int n = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (!entry.isFile()) {
            problems.push_back((where + '"' + name + QStringLiteral("\" is not a file")).toStdString());
        } else if (n < 1 || levelFileName(n) != name) {
            problems.push_back((where + '"' + name +
                                QStringLiteral("\" is not a level name the game reads "
                                               "(Level 01 ... Level 09, Level 10 ...)"))
                                   .toStdString());
        } else {
            numbers.insert(n);
        }
    }
    const int last = numbers.empty() ? 0 : *numbers.rbegin();
    for (int n = 1; n <= last; ++n) {
        if (!numbers.count(n)) {
            problems.push_back((where + levelFileName(n) +
                                QStringLiteral(" is missing: the game stops there and never plays the levels after it"))
                                   .toStdString());
        }
    }
    if (static_cast<int>(numbers.size()) < minLevels) {
        problems.push_back((where + QStringLiteral("%1 levels, at least %2 wanted").arg(numbers.size()).arg(minLevels))
                               .toStdString());
    }
    return problems;
}

QStringList packFolders() {
    QStringList packs;
    for (const QFileInfo& entry : visibleEntries(kLevelsDir + QStringLiteral("/Extras"))) {
        if (entry.isDir()) packs << entry.absoluteFilePath();
    }
    return packs;
}

// One shipped level file.
struct ShippedFile {
    QString relative;  // below levels/, as "Extras/Spirals/Level 03"
    QString path;
};

// How gtest names a file in its messages.
void PrintTo(const ShippedFile& file, std::ostream* out) { *out << file.relative.toStdString(); }

std::vector<ShippedFile> shippedFiles() {
    QStringList folders{kLevelsDir + QStringLiteral("/Levels")};
    folders << packFolders();
    std::vector<ShippedFile> files;
    for (const QString& folder : folders) {
        for (const QFileInfo& entry : visibleEntries(folder)) {
            if (!entry.isFile()) continue;
            files.push_back({QDir(kLevelsDir).relativeFilePath(entry.absoluteFilePath()), entry.absoluteFilePath()});
        }
    }
    return files;
}

std::string testName(const ::testing::TestParamInfo<ShippedFile>& info) {
    std::string name = info.param.relative.toStdString();
    for (char& ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!ok) ch = '_';
    }
    return name;
}

// Shortest step counts from `from` over the cells that are not walls
// (4-neighbour moves); -1 where it cannot go.
std::array<int, kCells> distancesFrom(int from, const std::array<bool, kCells>& wall) {
    std::array<int, kCells> dist;
    dist.fill(-1);
    if (from < 0 || from >= kCells || wall[from]) return dist;
    std::deque<int> queue{from};
    dist[from] = 0;
    while (!queue.empty()) {
        const int cell = queue.front();
        queue.pop_front();
        const int row = cell / kColumns;
        const int column = cell % kColumns;
        const int next[] = {column > 0 ? cell - 1 : -1, column < kColumns - 1 ? cell + 1 : -1,
                            row > 0 ? cell - kColumns : -1, row < kRows - 1 ? cell + kColumns : -1};
        for (int n : next) {
            if (n < 0 || wall[n] || dist[n] >= 0) continue;
            dist[n] = dist[cell] + 1;
            queue.push_back(n);
        }
    }
    return dist;
}

// A level map of levels/maps: a header of "key: value" lines, a blank line,
// then the board, one text row per board row.
struct LevelMap {
    QString source;  // as "levels/maps/series/01.map"
    QString name;
    QString file;
    QStringList rows;
};

std::vector<LevelMap> levelMaps() {
    std::vector<LevelMap> maps;
    QDir dir(kLevelsDir + QStringLiteral("/maps"));
    const QStringList groups = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& group : groups) {
        for (const QFileInfo& entry : QDir(dir.filePath(group)).entryInfoList({QStringLiteral("*.map")}, QDir::Files, QDir::Name)) {
            QFile file(entry.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly)) continue;
            LevelMap map;
            map.source = QStringLiteral("levels/") + QDir(kLevelsDir).relativeFilePath(entry.absoluteFilePath());
            bool header = true;
            for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                if (header) {
                    if (line.trimmed().isEmpty()) {
                        header = false;
                        continue;
                    }
                    const qsizetype colon = line.indexOf(u':');
                    const QString key = line.left(colon).trimmed();
                    const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
                    if (key == u"name") map.name = value;
                    if (key == u"file") map.file = value;
                } else if (!line.trimmed().isEmpty()) {
                    map.rows << line;
                }
            }
            maps.push_back(map);
        }
    }
    return maps;
}

class ShippedLevel : public ::testing::TestWithParam<ShippedFile> {
protected:
    void SetUp() override {
        file_ = GetParam();
        ASSERT_TRUE(readLevelFile(fw::FolderItem::fromNativePath(file_.path), &text_))
            << where() << "the game cannot read it";
        level_ = parseLevel(text_);
        for (int cell : level_.walls) wall_[cell] = true;
    }

    std::string where() const { return file_.relative.toStdString() + ": "; }

    ShippedFile file_;
    QByteArray text_;
    LevelData level_;
    std::array<bool, kCells> wall_{};
};

TEST_P(ShippedLevel, HasTheByteFormMapwrightWrites) {
    // What Mapwright would save for these walls, goal and name: every wall in
    // ascending order, each followed by ",", then "$goal$#name#" and one LF.
    // (The reader also takes the goal-and-name tail as a field: it reads as
    // cell 0, a ring wall that the list names anyway.)
    const std::set<int> walls(level_.walls.begin(), level_.walls.end());
    QByteArray expected;
    for (int cell : walls) expected += QByteArray::number(cell) + ',';
    expected += '$' + QByteArray::number(level_.goal) + "$#" + level_.name + "#\n";
    if (text_ == expected) return;
    qsizetype at = 0;
    while (at < text_.size() && at < expected.size() && text_[at] == expected[at]) ++at;
    ADD_FAILURE() << where() << "not in the form Mapwright writes; first difference at byte " << at << ": the file has \""
                  << text_.mid(std::max<qsizetype>(0, at - 12), 28).toStdString() << "\", Mapwright would write \""
                  << expected.mid(std::max<qsizetype>(0, at - 12), 28).toStdString() << '"';
}

TEST_P(ShippedLevel, KeepsTheBorderRingWalled) {
    std::vector<int> open;
    for (int cell = 0; cell < kCells; ++cell) {
        if (isBorderCell(cell) && !wall_[cell]) open.push_back(cell);
    }
    EXPECT_TRUE(open.empty()) << where() << open.size() << " ring cells are not walls, the first is " << open.front();
}

TEST_P(ShippedLevel, LeavesTheStartCellsFree) {
    for (const auto& [cell, who] : {std::pair{kGreenStart, "green"}, std::pair{kRedStart, "red"}}) {
        EXPECT_FALSE(wall_[cell]) << where() << "a wall on " << who << "'s start cell " << cell;
        EXPECT_NE(level_.goal, cell) << where() << "the goal on " << who << "'s start cell";
    }
}

TEST_P(ShippedLevel, PutsTheGoalOnGroundInsideTheRing) {
    ASSERT_GE(level_.goal, 0) << where() << "no goal on the board";
    EXPECT_FALSE(isBorderCell(level_.goal)) << where() << "the goal " << level_.goal << " is on the border ring";
    EXPECT_FALSE(wall_[level_.goal]) << where() << "the goal " << level_.goal << " is also a wall";
}

TEST_P(ShippedLevel, HasANameTheLevelLabelShows) {
    const QByteArray& name = level_.name;
    EXPECT_FALSE(name.isEmpty()) << where() << "no name";
    // Exactly the two "$" around the goal and the two "#" around the name:
    // a "$" or "#" in the name would cut it, a "," would add a wall field.
    EXPECT_EQ(text_.count('$'), 2) << where() << "a \"$\" in the name";
    EXPECT_EQ(text_.count('#'), 2) << where() << "a \"#\" in the name";
    EXPECT_FALSE(name.contains(',')) << where() << "a \",\" in the name \"" << name.toStdString() << '"';
    EXPECT_EQ(text_.indexOf('\n'), text_.size() - 1) << where() << "more than one line";
    EXPECT_FALSE(text_.contains('\r')) << where() << "a carriage return";
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString shown = utf8(name);
    EXPECT_FALSE(utf8.hasError()) << where() << "the name is not UTF-8";
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](QChar ch) {
        return ch.category() == QChar::Other_Control || ch.category() == QChar::Separator_Line ||
               ch.category() == QChar::Separator_Paragraph;
    })) << where() << "a control character or line break in the name";
    EXPECT_LE(shown.size(), kMaxNameLength) << where() << "the name \"" << name.toStdString()
                                            << "\" is too long for the level label";
}

TEST_P(ShippedLevel, LetsBothCreaturesReachTheGoal) {
    ASSERT_GE(level_.goal, 0) << where() << "no goal on the board";
    const auto dist = distancesFrom(level_.goal, wall_);
    EXPECT_GE(dist[kGreenStart], 0) << where() << "green cannot reach the goal";
    EXPECT_GE(dist[kRedStart], 0) << where() << "red cannot reach the goal";
}

TEST_P(ShippedLevel, FavoursNeitherStart) {
    ASSERT_GE(level_.goal, 0) << where() << "no goal on the board";
    const auto dist = distancesFrom(level_.goal, wall_);
    ASSERT_TRUE(dist[kGreenStart] >= 0 && dist[kRedStart] >= 0) << where() << "a creature cannot reach the goal";
    EXPECT_LE(std::abs(dist[kGreenStart] - dist[kRedStart]), kMaxUnfairness)
        << where() << "unfair: green needs " << dist[kGreenStart] << " steps, red " << dist[kRedStart];
}

TEST_P(ShippedLevel, CutsNoGroundOffFromTheGoal) {
    // A black or white dot sends a creature to any ground cell; from none of
    // them may the goal be out of reach.
    ASSERT_GE(level_.goal, 0) << where() << "no goal on the board";
    const auto dist = distancesFrom(level_.goal, wall_);
    std::vector<int> cutOff;
    for (int cell = 0; cell < kCells; ++cell) {
        if (!wall_[cell] && dist[cell] < 0) cutOff.push_back(cell);
    }
    EXPECT_TRUE(cutOff.empty()) << where() << cutOff.size()
                                << " ground cells cannot reach the goal, a teleport could strand a creature there; the "
                                   "first is "
                                << cutOff.front();
}

TEST_P(ShippedLevel, IsTheFileItsMapGives) {
    const std::vector<LevelMap> maps = levelMaps();
    const auto map = std::find_if(maps.begin(), maps.end(), [&](const LevelMap& m) { return m.file == file_.relative; });
    ASSERT_TRUE(map != maps.end()) << where() << "no map in levels/maps names this file";
    const std::string stale =
        " (run python3 levels/tools/build_levels.py after editing " + map->source.toStdString() + ")";
    ASSERT_EQ(map->rows.size(), kRows) << map->source.toStdString() << ": not " << kRows << " rows";
    std::set<int> mapWalls;
    int mapGoal = -1;
    for (int row = 0; row < kRows; ++row) {
        ASSERT_EQ(map->rows[row].size(), kColumns) << map->source.toStdString() << ": row " << row << " is not "
                                                   << kColumns << " characters";
        for (int column = 0; column < kColumns; ++column) {
            const QChar ch = map->rows[row][column];
            if (ch == u'#') mapWalls.insert(row * kColumns + column);
            if (ch == u'G') mapGoal = row * kColumns + column;
        }
    }
    const std::set<int> walls(level_.walls.begin(), level_.walls.end());
    EXPECT_TRUE(walls == mapWalls) << where() << "the walls differ from its map" << stale;
    EXPECT_EQ(level_.goal, mapGoal) << where() << "the goal differs from its map" << stale;
    EXPECT_EQ(level_.name.toStdString(), map->name.toStdString()) << where() << "the name differs from its map" << stale;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::ValuesIn(shippedFiles()), testName);

TEST(ShippedSeries, IsNumberedFromLevel01WithoutGaps) {
    const auto problems = numberingProblems(kLevelsDir + QStringLiteral("/Levels"), kMinSeriesLevels);
    EXPECT_TRUE(problems.empty()) << joinLines(problems);
}

TEST(ShippedPacks, AreFoldersOfLevelsNumberedWithoutGaps) {
    const QString extras = kLevelsDir + QStringLiteral("/Extras");
    std::vector<std::string> problems;
    std::set<QString> seen;
    for (const QFileInfo& entry : visibleEntries(extras)) {
        const QString name = entry.fileName();
        if (!entry.isDir()) {
            problems.push_back(("Extras: \"" + name + "\" is not a pack folder, yet the pack chooser would list it")
                                   .toStdString());
            continue;
        }
        // A pack name is one path component, matched without regard to case.
        if (name.contains(u':') || name.trimmed() != name) {
            problems.push_back(("Extras: the pack name \"" + name + "\" holds a \":\" or outer blanks").toStdString());
        }
        if (!seen.insert(name.toCaseFolded()).second) {
            problems.push_back(("Extras: two packs named \"" + name + "\" but for letter case").toStdString());
        }
        const auto folderProblems = numberingProblems(entry.absoluteFilePath(), kMinPackLevels);
        problems.insert(problems.end(), folderProblems.begin(), folderProblems.end());
    }
    EXPECT_GE(static_cast<int>(seen.size()), kMinPacks) << "Extras holds " << seen.size() << " packs";
    EXPECT_TRUE(problems.empty()) << joinLines(problems);
}

TEST(LevelMaps, EachNamesOneShippedFile) {
    std::map<QString, QString> owners;
    for (const LevelMap& map : levelMaps()) {
        EXPECT_FALSE(map.file.isEmpty()) << map.source.toStdString() << ": no \"file:\" line";
        EXPECT_TRUE(QFileInfo(kLevelsDir + '/' + map.file).isFile())
            << map.source.toStdString() << ": its level file \"" << map.file.toStdString() << "\" is not shipped";
        const auto [it, fresh] = owners.emplace(map.file, map.source);
        EXPECT_TRUE(fresh) << map.source.toStdString() << " and " << it->second.toStdString() << " both make "
                           << map.file.toStdString();
    }
}

}  // namespace
