// Start-up and shutdown of the shell: the file types from start to exit, the
// menu bar, the open dialog's folder, and what the finalisation leaves
// behind.
#include "core/folderitem.h"
#include "game_fixture.h"
#include "gui/dialogs.h"
#include "gui/menu.h"
#include "shell/catalogue.h"
#include "shell/filetypes.h"

#include <QDir>

using namespace pelgrove;

namespace {

// Starts the program through startApp() and reads what start-up leaves in shared places: the
// FileTypes slots, the menu bar, the dialog folder and the catalogue. Two of the tests go on to
// call finalise() and expect the slots they look at to be empty. The program folder has to be set
// before startApp(), and what is checked after finalise() is read anew from the slots, not from
// pointers kept from before.
class StartupTest : public GameFixture {};

TEST_F(StartupTest, FileTypesExistFromStartToExit) {
    startApp();
    struct Row { fw::FileType* type; const char* name; const char* macType; const char* creator; };
    // The table copies plain pointers out of the slots, so it has to be built after startApp(),
    // and its rows must not be followed once finalise() has run.
    const Row rows[] = {
        {FileTypes::level.get(), "kesm", "KGP1", "KGP1"},
        {FileTypes::text.get(), "filtyp", "ttxt", "TEXT"},
        {FileTypes::bookmark.get(), "bkmark", "KGBm", "KGP1"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.type, nullptr) << r.name;
        EXPECT_EQ(r.type->Name(), r.name);
        EXPECT_EQ(r.type->MacType(), r.macType);
        EXPECT_EQ(r.type->MacCreator(), r.creator);
        EXPECT_TRUE(r.type->Extensions().isEmpty());
    }
    program().finalise();
    EXPECT_EQ(FileTypes::level, nullptr);
    EXPECT_EQ(FileTypes::text, nullptr);
    EXPECT_EQ(FileTypes::bookmark, nullptr);
}

TEST_F(StartupTest, TheMenuBarHoldsFileWithQuitAndEditWithItsSixItems) {
    App& app = startApp();
    fw::MenuBar* bar = program().menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(app.menuBar(), bar);
    ASSERT_EQ(bar->Count(), 2);
    // The numbers in the names do not follow the position in the bar: UntitledMenu2 comes first,
    // UntitledMenu0 second, and UntitledMenu1 is the separator inside Edit.
    EXPECT_EQ(bar->Item(0)->Name(), "UntitledMenu2");
    EXPECT_EQ(bar->Item(0)->Text(), "File");
    EXPECT_EQ(bar->Item(1)->Name(), "UntitledMenu0");
    EXPECT_EQ(bar->Item(1)->Text(), "Edit");
    for (int m = 0; m < 2; ++m) {
        EXPECT_FALSE(bar->Item(m)->AutoEnable());
        EXPECT_TRUE(bar->Item(m)->KeyboardShortcut().isEmpty());
    }
    const fw::MenuItem* file = bar->Child("UntitledMenu2");
    ASSERT_EQ(file->Count(), 1);
    EXPECT_TRUE(file->Item(0)->isQuitItem());
    EXPECT_EQ(file->Item(0)->Name(), "FileQuit");
    EXPECT_EQ(file->Item(0)->Text(), "Quit");
    EXPECT_EQ(file->Item(0)->KeyboardShortcut(), "Cmd+Q");
    EXPECT_TRUE(file->Item(0)->AutoEnable());
    struct Row { const char* name; const char* text; const char* shortcut; };
    const Row edit[] = {{"EditUndo", "Undo", "Cmd+Z"}, {"UntitledMenu1", "-", ""}, {"EditCut", "Cut", "Cmd+X"},
                        {"EditCopy", "Copy", "Cmd+C"}, {"EditPaste", "Paste", "Cmd+V"}, {"EditClear", "Clear", ""}};
    const fw::MenuItem* editMenu = bar->Child("UntitledMenu0");
    ASSERT_EQ(editMenu->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(editMenu->Item(i)->Name(), edit[i].name);
        EXPECT_EQ(editMenu->Item(i)->Text(), edit[i].text);
        EXPECT_EQ(editMenu->Item(i)->KeyboardShortcut(), edit[i].shortcut);
        EXPECT_FALSE(editMenu->Item(i)->AutoEnable());
        EXPECT_FALSE(editMenu->Item(i)->isQuitItem());
    }
}

TEST_F(StartupTest, TheOpenDialogStartsInTheLevelsFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("levels"));
    fw::setProgramFolder(dir.path());
    startApp();
    EXPECT_EQ(fw::dialogFolder().nativePath(), QDir(dir.path()).filePath("levels")) << "found without regard to case";
    // The setting outlives the test; left in place it would point later tests at a temporary
    // folder that is gone.
    fw::setProgramFolder(QString());
}

TEST_F(StartupTest, TheFinalisationEmptiesEverySlot) {
    startApp();
    // Something has to be loaded first, or the loop below could pass on slots that were never
    // filled.
    catalogue::picture(catalogue::Entry::Ground);
    catalogue::levelMusic();
    program().finalise();
    // Count stands after the last entry, so the loop visits the values 0 to Count - 1.
    for (int e = 0; e < static_cast<int>(catalogue::Entry::Count); ++e) {
        const auto entry = static_cast<catalogue::Entry>(e);
        EXPECT_FALSE(catalogue::isLoaded(entry)) << catalogue::entryInfo(entry).name;
    }
    EXPECT_EQ(program().menuBar(), nullptr);
    EXPECT_EQ(fw::application(), nullptr);
}

}  // namespace
