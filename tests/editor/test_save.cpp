// Save: the level file byte for byte against golden files, the dialog, the
// cases that write nothing, atomic replacement, and the level name field.
#include "editor_fixture.h"
#include "nonregular_files.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace mapwright;

namespace {

// Reads an expected file from the folder that MAPWRIGHT_TEST_DATA names at compile time. The
// function returns a value, so it can't use an ASSERT_ macro, which returns nothing: a missing
// file is reported as a failure and the caller goes on with an empty array.
QByteArray golden(const char* name) {
    QFile f(QStringLiteral(MAPWRIGHT_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The helpers act through mouse clicks, key events and the clipboard, so a test takes the user's
// way through the editor. The fixture plays the save dialog: saveInto() or saveAs sets its answer
// beforehand, dialogs records what it was asked, and messages collects the message texts. Each
// test calls startEditor() before it uses the helpers. They are public because the lambdas in the
// case table below reach them through a Save&, which protected access would not allow from the
// class that TEST_F derives.
class Save : public EditorFixture {
public:
    GridWindow& w() { return GridWindow::instance(); }
    PropertiesPalette& props() { return PropertiesPalette::instance(); }
    // The palette's field wraps a QLineEdit. Key events go to that inner widget, while the tests
    // read the result through the wrapper's Text().
    QLineEdit* nameField() { return props().levelNameField->findChild<QLineEdit*>(); }
    // Chooses the tool again on each call, so wallAt() and goalAt() can follow one another in any
    // order.
    void wallAt(int i) {
        chooseWallTool();
        clickCell(w(), i);
    }
    void goalAt(int i) {
        chooseGoalTool();
        clickCell(w(), i);
    }
    // The click is delivered directly, so the whole save, its dialog included, has run when this
    // returns and the results can be checked on the next line.
    void pressSave() { QTest::mouseClick(props().saveButton->findChild<QPushButton*>(), Qt::LeftButton); }
    // Types each character as the keyboard would (also beyond ASCII).
    void typeName(const QString& text) {
        nameField()->setFocus();
        // With Key_unknown the line edit goes by the event's text, so no key code is needed for a
        // character such as "Œ". The text goes in one QChar at a time, and the field accepts or
        // refuses each by itself.
        for (QChar c : text) QTest::sendKeyEvent(QTest::Click, nameField(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void pasteName(const QString& text) {
        // Unlike typing, a paste hands the field the text in one piece, to be taken or refused as
        // a whole. It goes in at the cursor, which stands at the end after typing.
        QGuiApplication::clipboard()->setText(text);
        nameField()->setFocus();
        QTest::keyClick(nameField(), Qt::Key_V, Qt::ControlModifier);
    }
    // Lists folders and hidden files too, so a temporary file left behind under a dotted name
    // would show.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
};

TEST_F(Save, WritesTheLevelFileByteForByte) {
    struct Case {
        const char* what;
        std::function<void(Save&)> draw;
        const char* golden;
    };
    const Case cases[] = {
        {"the border, the goal on 200, no name", [](Save& s) { s.goalAt(200); }, "border_goal200.level"},
        {"the worked example", [](Save& s) {
             s.wallAt(47);
             s.wallAt(48);
             s.goalAt(200);
             s.typeName("Maze");
         }, "worked_example.level"},
        {"Invert, then the goal on 25", [](Save& s) {
             s.props().invertButton->push();
             s.goalAt(25);
         }, "inverted_goal25.level"},
        {"the goal moved on, from a wall", [](Save& s) {
             // Cell 100 is first a wall, then the goal, then left behind. Sharing the golden file
             // of the first case shows that neither the wall nor the earlier goals on 100 and 301
             // leave a trace.
             s.wallAt(100);
             s.goalAt(100);
             s.goalAt(301);
             s.goalAt(200);
         }, "border_goal200.level"},
        {"a name beyond ASCII, as UTF-8", [](Save& s) {
             s.goalAt(412);
             s.typeName(QString::fromUtf8("Grotte à l’ŒIL 1"));
         }, "utf8_name.level"},
    };
    startEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One editor serves all the cases. The drawing is cleared and the last file removed, so
        // that a save that writes nothing can't pass on the file of the case before. In the first
        // round there is nothing to remove, and the result is ignored.
        w().clearGrid();
        QFile::remove(dir.filePath("Level 01"));
        c.draw(*this);
        // Taken before the save, to be compared with the editor's state after it.
        const std::string grid = drawing(w());
        const int goal = w().grid().goalCell();
        const QString name = props().levelNameField->Text();
        const bool wallTool = ToolPalette::instance().wallTool->Value();
        saveInto("Level 01");
        // The record grows with each dialog, and the count of 1 below is for this case alone.
        // messages is not cleared, since no case may add to it.
        dialogs.clear();

        pressSave();
        EXPECT_EQ(fileBytes("Level 01"), golden(c.golden));
        // Fatal, because the next lines index dialogs[0].
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].filter, "KGP1");
        EXPECT_EQ(dialogs[0].proposedName, "Level 01");
        EXPECT_TRUE(messages.isEmpty()) << "no message confirms a save";
        EXPECT_EQ(entries(), QStringList{"Level 01"}) << "no extension, no stray file";
        // Save changes nothing in the editor.
        EXPECT_EQ(drawing(w()), grid);
        EXPECT_EQ(w().grid().goalCell(), goal);
        EXPECT_EQ(props().levelNameField->Text(), name);
        EXPECT_EQ(ToolPalette::instance().wallTool->Value(), wallTool);
    }
}

TEST_F(Save, WithoutAGoalAsksForTheWormAndOpensNoDialog) {
    startEditor();
    wallAt(100);
    // Gives the dialog a valid answer, so an empty folder afterwards means that the save stopped
    // before asking, not that it had nowhere to write.
    saveInto("Level 01");
    pressSave();
    EXPECT_EQ(messages, QStringList{"The worm then?"});
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(Save, CancelWritesNothingAndTheNextSaveProposesLevel01Again) {
    startEditor();
    goalAt(200);
    // A null item is the dialog's answer on Cancel. Two presses show that the first cancelled save
    // leaves the proposed name as it was.
    saveAs = fw::FolderItem();
    pressSave();
    pressSave();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].proposedName, "Level 01");
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(drawing(w()), startDrawing({{200, 'G'}}));
}

TEST_F(Save, SavingOverALongerFileLeavesExactlyTheNewBytes) {
    startEditor();
    {
        // The old content is longer than the new level, so writing over it without cutting it off
        // would leave a tail of "x". The block closes the file, and so flushes it, before the
        // save.
        QFile old(dir.filePath("Level 01"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }
    goalAt(200);
    saveInto("Level 01");
    pressSave();
    EXPECT_EQ(fileBytes("Level 01"), golden("border_goal200.level"));
    EXPECT_TRUE(messages.isEmpty());
}

// The old file stays as it was when the new one cannot be made or written.
TEST_F(Save, AFailedSaveShowsAMessageAndKeepsTheOldFile) {
    startEditor();
    goalAt(200);
    const QByteArray old = "0,1,$30$#Old#\n";
    // An ASSERT_ that fails in here leaves the lambda, not the test.
    auto writeOld = [&] {
        QFile f(dir.filePath("Level 01"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    };

    {
        SCOPED_TRACE("inside a folder that does not exist");
        // The empty folder checked below shows that the save doesn't make "gone" on its way.
        saveInto("gone/Level 01");
        pressSave();
        EXPECT_EQ(messages, QStringList{"The level could not be saved."});
        EXPECT_TRUE(entries().isEmpty());
    }
    {
        SCOPED_TRACE("a folder of that name");
        messages.clear();
        ASSERT_TRUE(QDir(dir.path()).mkdir("Level 02"));
        saveInto("Level 02");
        pressSave();
        EXPECT_EQ(messages, QStringList{"The level could not be saved."});
        EXPECT_TRUE(QFileInfo(dir.filePath("Level 02")).isDir());
        // rmdir removes nothing but an empty folder, so this also proves that no file was put
        // inside. It must go before the next block, which expects "Level 01" to be the sole entry.
        ASSERT_TRUE(QDir(dir.path()).rmdir("Level 02"));
    }
    {
        SCOPED_TRACE("the disk refuses the bytes");
        messages.clear();
        writeOld();
        saveInto("Level 01");
        // Files may not grow beyond 64 bytes for the moment: the write fails
        // part of the way, as on a full disk.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that the save can report. So it is set before the
        // limit drops and put back after the limit is lifted.
        auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Lowers the soft limit and keeps the hard one, so the process may raise it again without
        // privileges. The limit holds for any file the process writes, so nothing but the save
        // runs under it. The old file, 14 bytes long, is written beforehand.
        small.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        pressSave();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(messages, QStringList{"The level could not be saved."});
        EXPECT_EQ(fileBytes("Level 01"), old);
        EXPECT_EQ(entries(), QStringList{"Level 01"}) << "no half-written file is left";
    }
}

TEST_F(Save, AnExistingFileThatMayNotBeWrittenStaysAsItWas) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    startEditor();
    goalAt(200);
    QFile f(dir.filePath("Level 01"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\n");
    f.close();
    // Renaming a new file over an old one needs write permission on the folder, not on the file.
    // The read-only mark therefore protects the file just as far as the save heeds it.
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner));
    saveInto("Level 01");
    pressSave();
    EXPECT_EQ(messages, QStringList{"The level could not be saved."});
    EXPECT_EQ(fileBytes("Level 01"), "old\n");
}

// Only a missing or regular file is written; whatever else stands where the
// level goes gets the failure message and stays as it was.
TEST_F(Save, NothingButARegularFileIsWrittenOrReplaced) {
    startEditor();
    goalAt(200);
    special::forEachInPlaceOf("Level 01", [&](const QString& path) {
        // The lambda runs again for each thing put in the level's place, and the expected list
        // holds one message.
        messages.clear();
        saveAs = fw::FolderItem::fromNativePath(path);
        pressSave();
        EXPECT_EQ(messages, QStringList{"The level could not be saved."});
    });
}

// A link to a level file writes that file, as an editor does; the link stays.
TEST_F(Save, ThroughALinkTheFileItLeadsToIsWritten) {
    startEditor();
    goalAt(200);
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    {
        QFile f(dir.filePath("elsewhere/Level 05"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\n");
    }
    // The relative target is resolved from the link's own folder, so it leads to "elsewhere/Level
    // 05" below dir.
    ASSERT_TRUE(special::symlinkTo("elsewhere/Level 05", dir.filePath("Level 01")));
    // Noted before the save: a rename onto the link's path would replace the link itself, and the
    // comparison below would show it.
    const special::Node link = special::at(dir.filePath("Level 01"));
    saveInto("Level 01");
    pressSave();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(special::at(dir.filePath("Level 01")), link);
    EXPECT_EQ(fileBytes("elsewhere/Level 05"), golden("border_goal200.level"));
}

// ---- Where levels are saved.

TEST_F(Save, TheDialogStartsInLevelsThenWhereTheLastLevelWasSaved) {
    for (const char* folder : {"Levels", "Extras/Open Arenas"}) ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
    // This setting outlives the test, so it is put back to a null string at the end.
    fw::setProgramFolder(dir.path());
    startEditor();
    goalAt(200);
    EXPECT_EQ(fw::dialogFolder().nativePath(), dir.filePath("Levels"));
    saveInto("Extras/Open Arenas/Level 07");
    pressSave();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(fileBytes("Extras/Open Arenas/Level 07").isEmpty());
    EXPECT_EQ(fw::dialogFolder().nativePath(), dir.filePath("Extras/Open Arenas"));
    fw::setProgramFolder(QString());
}

// A pack is a folder in "Extras": a name typed as a folder path saves no
// file where a pack folder belongs, and no folder is made on the way.
TEST_F(Save, NoFileIsSavedAmongThePackFolders) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("Extras/Open Arenas"));
    fw::setProgramFolder(dir.path());
    startEditor();
    goalAt(200);
    const QString intoExtras = "A level goes into a pack folder inside Extras, not into Extras itself.";
    struct Case { const char* name; QString message; };
    // In the first case "Extras" exists, so the refusal comes from the pack rule. In the other two
    // the parent folder is missing, "extras" being a different name where case counts, and the
    // general message appears.
    const Case cases[] = {
        {"Extras/Fresh Pack", intoExtras},
        {"extras/Fresh Pack", "The level could not be saved."},           // no such folder
        {"Extras/Fresh Pack/Level 01", "The level could not be saved."},  // no such pack yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        saveInto(c.name);
        pressSave();
        EXPECT_EQ(messages, QStringList{c.message});
    }
    EXPECT_EQ(QDir(dir.filePath("Extras")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Open Arenas"});
    // No "Levels" was made here, so the dialog folder is the program folder itself, and it must
    // still be so after three refusals.
    EXPECT_EQ(fw::dialogFolder().nativePath(), fw::programFolder()) << "a refused save moves no dialog";
    fw::setProgramFolder(QString());
}

// ---- The level name field.

TEST_F(Save, TheNameFieldRefusesWhatWouldBreakTheLineOrShowAsABox) {
    startEditor();
    // Seven characters typed, of which ",", "$" and "#" are refused: "Maze" remains, with three
    // beeps.
    typeName("Ma,z$e#");
    EXPECT_EQ(props().levelNameField->Text(), "Maze");
    EXPECT_EQ(beeps, 3) << "each refused character sounds the beep";
    QTest::keyClick(nameField(), Qt::Key_Return);
    QTest::keyClick(nameField(), Qt::Key_Enter);
    EXPECT_EQ(props().levelNameField->Text(), "Maze");

    struct Paste {
        QString text;
        bool taken;
    };
    // A paste with one bad character is refused whole: "a,5" doesn't leave "a5". The 40000 letters
    // are likewise refused, not cut to a length. The one accepted paste stands last and turns
    // "Maze" into "Maze 2", its leading space kept.
    const Paste pastes[] = {
        {"Two\nlines", false},      {"cr\rhere", false},  {"a,5", false},          {"$1$", false},
        {"#cut", false},            {QString("ls") + QChar(0x2028), false},     {QString("ps") + QChar(0x2029), false},
        {QString("nel") + QChar(0x85), false}, {"tab\tand\vvt", false},         {"tab\there", false},
        {QString("nul") + QChar(0) + "here", false}, {QString("del") + QChar(0x7f), false},
        {QString("csi") + QChar(0x9b), false}, {QString("esc") + QChar(0x1b), false},
        {QString(40000, u'x'), false}, {" 2", true},
    };
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.text.left(20).toStdString());
        const QString before = props().levelNameField->Text();
        // The typing above has already sounded beeps, and each paste is counted from zero.
        beeps = 0;
        pasteName(p.text);
        EXPECT_EQ(props().levelNameField->Text(), p.taken ? before + p.text : before);
        EXPECT_EQ(nameField()->text(), props().levelNameField->Text());
        EXPECT_EQ(beeps, p.taken ? 0 : 1) << "a refused paste sounds the beep";
    }
    EXPECT_EQ(props().levelNameField->Text(), "Maze 2");
}

}  // namespace
