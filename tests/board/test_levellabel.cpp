// The level label: every shipped level's name shows whole in it, and a name
// too long for it stays readable (never smaller than the least readable
// size, cut at its end with an ellipsis).
#include "board_fixture.h"
#include "board/level/levelfile.h"
#include "gui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFontMetrics>

using namespace pelgrove;

namespace {

class LevelLabelTest : public BoardFixture {
protected:
    // Whether the label's line, as drawn, lies within the label.
    static bool fits(const fw::StaticText& label) {
        const QFont font = fw::RectControl::systemFont(label.shownSize(), label.Bold());
        return QFontMetrics(font).horizontalAdvance(label.shownText()) <= label.width();
    }
    // Checks that the label shows its whole text at a readable size.
    static void expectWhole(const fw::StaticText& label, const QString& name) {
        EXPECT_TRUE(label.Text().endsWith(name)) << label.Text().toStdString();
        EXPECT_EQ(label.shownText(), label.Text());
        EXPECT_TRUE(fits(label)) << label.Text().toStdString();
        EXPECT_GE(label.shownSize(), fw::StaticText::kLeastReadableSize);
    }
};

TEST_F(LevelLabelTest, EveryShippedLevelShowsItsNameWhole) {
    const QString shipped = QString::fromLocal8Bit(qgetenv("PELGROVE_PROGRAM_DIR"));
    ASSERT_FALSE(shipped.isEmpty());
    fw::setProgramFolder(shipped);
    BoardWindow& w = openBoard();
    board::Board& b = w.board();
    // Level n of the series or of a pack, loaded as the game loads it: the
    // first by starting it, each later one by winning the one before.
    const auto load = [&](board::GameMode mode, const QString& pack, int n) {
        if (n > 1) {
            b.reachedGoal(board::Player::Green);
            return;
        }
        b.setMode(mode);
        b.setPackName(pack);
        mode == board::GameMode::Series ? b.startSeries() : b.startPack();
    };
    struct Group {
        board::GameMode mode;
        QString pack;
        QString folder;
    };
    std::vector<Group> groups{{board::GameMode::Series, QString(), shipped + "/Levels"}};
    for (const QString& pack : QDir(shipped + "/Extras").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        groups.push_back({board::GameMode::Pack, pack, shipped + "/Extras/" + pack});
    int levels = 0;
    for (const Group& g : groups) {
        const QStringList files = QDir(g.folder).entryList(QDir::Files);
        for (int n = 1; n <= files.size(); ++n) {
            SCOPED_TRACE((g.folder + " " + QString::number(n)).toStdString());
            load(g.mode, g.pack, n);
            ASSERT_TRUE(b.levelTitle()) << "the level loads";
            ASSERT_EQ(b.levelTitle()->number, n);
            expectWhole(*w.levelLabel, b.levelTitle()->name);
            ++levels;
        }
    }
    EXPECT_GE(levels, 35) << "the series and the three packs";
}

TEST_F(LevelLabelTest, ANameTooLongStaysReadableAndEndsInAnEllipsis) {
    BoardWindow& w = openBoard();
    const QString name = "The Very Long Way Round And Back Again Twice";
    const QString file = writeFile("long", levelText({}, 400, name.toUtf8()));
    fw::setOpenDialogHandler([&](const QString&) { return fw::FolderItem::fromNativePath(file); });
    w.onOpenLevel();
    const fw::StaticText& label = *w.levelLabel;
    EXPECT_EQ(label.Text(), "Level: " + name);
    EXPECT_EQ(label.shownSize(), fw::StaticText::kLeastReadableSize);
    EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026))) << label.shownText().toStdString();
    EXPECT_TRUE(label.Text().startsWith(label.shownText().chopped(1)));
    EXPECT_TRUE(fits(label));
}

// A name as long as a level file may hold (1 MiB) is cut to a few hundred
// characters before the label measures and draws it, and looks the same:
// the label's width ends it in an ellipsis either way. A cut never splits a
// character or a letter from its accent.
TEST_F(LevelLabelTest, AHugeNameIsCutBeforeItIsMeasuredAndLooksTheSame) {
    BoardWindow& w = openBoard();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Level 01");
    // Plays a single level file whose only field besides the goal is `name`.
    const auto show = [&](const QString& name) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("$400$#" + name.toUtf8() + "#");
        file.close();
        w.board().endGame();
        w.board().setMode(board::GameMode::SingleFile);
        w.board().loadSingleFile(path);
        return w.levelLabel->Text();
    };
    // As long as a level file may be, with the goal and the markers.
    const QString words = "A long way round the maze ";
    QString huge;
    while (huge.size() + words.size() + 8 <= board::kMaxLevelFileBytes) huge += words;

    const QString shownHuge = show(huge);
    EXPECT_LE(shownHuge.size(), 300);
    EXPECT_TRUE(shownHuge.startsWith("Level: " + huge.left(200)));
    EXPECT_TRUE(shownHuge.endsWith(QChar(0x2026)));
    const QString drawnHuge = w.levelLabel->shownText();
    EXPECT_TRUE(fits(*w.levelLabel));
    EXPECT_EQ(show(huge.left(200)), "Level: " + huge.left(200)) << "a name of 200 characters is given whole";
    EXPECT_EQ(w.levelLabel->shownText(), drawnHuge) << "and is drawn as the cut one is";

    struct Case { const char* what; QString tail; };
    const Case cases[] = {
        {"a character of two UTF-16 units", QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"a letter and its accent", QString::fromUtf8("e\xcc\x81")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int at = 250; at <= 260; ++at) {
            const QString name = QString(at, u'a') + c.tail + QString(400, u'b');
            const QString shown = show(name).mid(7);  // after "Level: "
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
            const QString kept = shown.chopped(1);
            EXPECT_TRUE(name.startsWith(kept));
            EXPECT_TRUE(kept.size() <= at || kept.size() >= at + c.tail.size()) << at << " " << kept.size();
        }
    }
}

}  // namespace
