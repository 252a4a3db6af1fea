// The bookmark editor: its window and controls, Add on the dialog, Save
// through a scripted save dialog (into "Bookmarks", elsewhere, cancelled,
// failing, an address no file can keep), the password filed in the store and
// never in the file, Cancel, the close box, and a fresh dialog listing a
// saved bookmark and loading it as it was saved.
#include "dialog_fixture.h"
#include "nonregular_files.h"

#include <QFile>
#include <QFileInfo>
#include <map>

using pelgrove::BookmarkEditor;
using pelgrove::MultiplayerDialog;

namespace {

// Drives the bookmark editor through its controls and checks what each way out leaves on disk, in
// the password store and on screen. A bookmark chosen in the dialog supplies an address and
// password, Add moves them into the editor, and Save, Cancel or the close box ends the editor. The
// bookmark file keeps the address between "#" marks and leaves its "%%" part blank, while the
// password goes to the store under the name of the saved file. A save that succeeds or is
// cancelled brings up a fresh dialog, and a save that fails keeps the editor open. Input has to be
// followed by settle() before results that arrive later are read.
class BookmarkEditorTest : public DialogFixture {
protected:
    // The dialog with a bookmark loaded (its password from the store), then Add.
    BookmarkEditor& addFromBookmark() {
        // The "%%" part is blank, so the "secret" expected below can only have come from the
        // store.
        testfiles::writeFile(dir.path(), "Bookmarks/home", "#10.0.0.5#%%\n");
        store.write("home", "secret");
        settle();
        MultiplayerDialog& w = openDialog();
        // Looked up by name because the list also holds the default " " entry, which sorts ahead
        // of "home".
        choose(w.bookmarkMenu, static_cast<int>(rows(w.bookmarkMenu).indexOf("home")));
        settle();
        // Checked before Add, which passes on whatever the field holds at that moment: a password
        // arriving later would not reach the editor.
        EXPECT_EQ(w.passwordField->Text(), "secret");
        click(w.addBookmarkButton);
        settle();
        BookmarkEditor* editor = BookmarkEditor::openWindow();
        EXPECT_NE(editor, nullptr);
        return *editor;
    }
    // A successful or cancelled save ends the editor, so afterwards the tests look at the files,
    // the store and the new dialog. Only after a failed save do they go on using the same editor.
    static void save(BookmarkEditor& e) {
        click(e.saveButton);
        settle();
    }
};

TEST_F(BookmarkEditorTest, TheWindowAndItsControls) {
    // Opened directly rather than through Add, so nothing has been carried in and the three fields
    // are expected empty.
    BookmarkEditor& e = BookmarkEditor::instance();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.Title(), "Untitled");
    EXPECT_EQ(e.content()->size(), QSize(275, 179));
    EXPECT_EQ(e.Frame(), 8);
    EXPECT_FALSE(e.HasBackColor());
    EXPECT_EQ(e.minimumSize(), QSize(64, 64));
    for (auto hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_TRUE(e.windowFlags() & hint);
    struct Row {
        fw::RectControl* control;
        const char* name;
        QRect bounds;
        QString text;
        bool enabled;
    };
    // The order of the rows matters: each one is compared with the control at the same index in
    // controls().
    const Row rows[] = {
        {e.nameField, "nameField", {68, 27, 173, 22}, "", true},
        {e.addressField, "addressField", {68, 61, 173, 22}, "", true},
        {e.passwordField, "passwordField", {68, 95, 173, 22}, "", false},
        {e.nameLabel, "nameLabel", {2, 28, 46, 20}, "Name:", true},
        {e.addressLabel, "addressLabel", {2, 62, 46, 20}, "Adress:", true},
        {e.passwordLabel, "passwordLabel", {2, 96, 62, 20}, "Password:", true},
        {e.saveButton, "saveButton", {186, 147, 69, 20}, "Save", true},
        {e.cancelButton, "cancelButton", {110, 147, 69, 20}, "Cancel", true},
    };
    // Stops the test on a different count, since the loop below indexes controls() by the size of
    // this table.
    ASSERT_EQ(e.controls().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(e.controls()[i], r.control) << "creation order";
        EXPECT_EQ(r.control->Name(), r.name);
        EXPECT_EQ(r.control->geometry(), r.bounds);
        EXPECT_EQ(r.control->Enabled(), r.enabled);
        EXPECT_EQ(textOf(r.control), r.text);
        EXPECT_EQ(sizeOf(r.control), 12);
        // Expects true for the password field and false for the other seven rows, so a masked
        // address field would fail as well.
        EXPECT_EQ(masked(r.control), r.control == e.passwordField);
    }
    EXPECT_FALSE(e.saveButton->Default());
    EXPECT_FALSE(e.cancelButton->Cancel());
}

TEST_F(BookmarkEditorTest, AddCarriesTheAddressAndPasswordAndClosesTheDialog) {
    BookmarkEditor& e = addFromBookmark();
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.addressField->Text(), "10.0.0.5");
    EXPECT_EQ(e.passwordField->Text(), "secret");
    // The name of the chosen bookmark, "home", is not carried over; only the address and the
    // password are.
    EXPECT_EQ(e.nameField->Text(), "");

    // A second Add while the editor is open: the same editor, its name kept.
    retype(e.nameField, "Lan party");
    // No bookmark is chosen in this second dialog, so its password field is empty when Add is
    // clicked.
    MultiplayerDialog& again = openDialog();
    retype(again.addressField, "10.0.0.99");
    click(again.addBookmarkButton);
    settle();
    // Comparing addresses shows that Add reused the open window instead of making another.
    EXPECT_EQ(BookmarkEditor::openWindow(), &e);
    EXPECT_EQ(e.addressField->Text(), "10.0.0.99");
    // Add copies an empty password too, so the earlier "secret" does not stay behind and get filed
    // with the new address.
    EXPECT_EQ(e.passwordField->Text(), "");
    EXPECT_EQ(e.nameField->Text(), "Lan party");
}

TEST_F(BookmarkEditorTest, SaveIntoBookmarksListsTheBookmarkInAFreshDialogWithItsPasswordInTheStore) {
    BookmarkEditor& e = addFromBookmark();
    retype(e.nameField, "office");
    retype(e.addressField, "192.0.2.7");
    saveDialog.answer = "Bookmarks/office";
    save(e);
    EXPECT_EQ(saveDialog.shown, 1);
    EXPECT_EQ(saveDialog.filter, "KGBm");
    // The name field only proposes a name. The path answered in the save dialog decides the file,
    // and its last part is the name the password is filed under.
    EXPECT_EQ(saveDialog.proposedName, "office");
    EXPECT_EQ(readBookmark("office"), QByteArray("#192.0.2.7#%%\n")) << "the password never goes into the file";
    EXPECT_EQ(store.passwords().at("office"), "secret");
    EXPECT_EQ(BookmarkEditor::openWindow(), nullptr);

    MultiplayerDialog& w = dialog();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(rows(w.bookmarkMenu), (QStringList{" ", "home", "office"}));
    EXPECT_EQ(w.addressField->Text(), "127.0.0.1") << "a fresh dialog: the saved address is not copied back";
    EXPECT_EQ(w.passwordField->Text(), "");

    // Row 2 is "office" in the order just checked: " " is 0 and "home" is 1.
    choose(w.bookmarkMenu, 2);
    settle();
    EXPECT_EQ(w.addressField->Text(), "192.0.2.7");
    EXPECT_EQ(w.passwordField->Text(), "secret");
}

TEST_F(BookmarkEditorTest, SaveOverAnExistingBookmarkReplacesItAndAnEmptyPasswordDeletesTheStoredOne) {
    // This bookmark has a password in the file and another in the store. Both must go: a password
    // left in the file would be used on the next load, ahead of the store.
    testfiles::writeFile(dir.path(), "Bookmarks/office", "#old.example#%old%\n");
    store.write("office", "stale");
    MultiplayerDialog& w = openDialog();
    retype(w.addressField, "10.2.2.2");
    click(w.addBookmarkButton);
    BookmarkEditor& e = *BookmarkEditor::openWindow();
    saveDialog.answer = "Bookmarks/office";
    save(e);
    EXPECT_EQ(readBookmark("office"), QByteArray("#10.2.2.2#%%\n"));
    EXPECT_FALSE(store.passwords().contains("office"));
    // Overwriting must leave one row for the name, not add a second.
    EXPECT_EQ(rows(dialog().bookmarkMenu).count("office"), 1);
}

TEST_F(BookmarkEditorTest, SaveElsewhereWritesThereAndTheListDoesNotShowIt) {
    BookmarkEditor& e = addFromBookmark();
    // A relative answer is resolved against the test folder, so this file lands beside "Bookmarks"
    // and not in it.
    saveDialog.answer = "elsewhere";
    save(e);
    QFile f(dir.filePath("elsewhere"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("#10.0.0.5#%%\n"));
    EXPECT_EQ(rows(dialog().bookmarkMenu), (QStringList{" ", "home"}));
}

TEST_F(BookmarkEditorTest, ACancelledSaveDialogWritesNothingAndTheDialogComesBack) {
    BookmarkEditor& e = addFromBookmark();
    retype(e.nameField, "office");
    // An answer without a value stands for the user cancelling the save dialog.
    saveDialog.answer.reset();
    save(e);
    // Shows that the save dialog did come up, so nothing was written because of the cancel and not
    // because Save stopped earlier.
    EXPECT_EQ(saveDialog.shown, 1);
    EXPECT_EQ(QDir(dir.filePath("Bookmarks")).entryList(QDir::Files), (QStringList{" ", "home"}));
    EXPECT_FALSE(store.passwords().contains("office"));
    EXPECT_EQ(BookmarkEditor::openWindow(), nullptr);
    // The fresh dialog has its default address, not the editor's 10.0.0.5. The editor's own Cancel
    // button differs here: it hands the fields back.
    EXPECT_EQ(dialog().addressField->Text(), "127.0.0.1");
}

TEST_F(BookmarkEditorTest, AFailedSaveSaysSoAndLosesNothing) {
    struct Case {
        const char* name;
        const char* answer;
    };
    const Case cases[] = {
        {"a missing folder", "no such folder/office"},
        {"a folder of that name", "Bookmarks/club"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkpath("Bookmarks/club"));
    BookmarkEditor& e = addFromBookmark();
    retype(e.nameField, "office");
    // One editor serves both cases, because a failed save must leave it open and filled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        saveDialog.answer = c.answer;
        save(e);
        EXPECT_EQ(messages, QStringList{"The bookmark could not be saved."});
        EXPECT_EQ(BookmarkEditor::openWindow(), &e) << "the editor stays, with all it holds";
        EXPECT_EQ(e.nameField->Text(), "office");
        EXPECT_EQ(e.addressField->Text(), "10.0.0.5");
        EXPECT_EQ(e.passwordField->Text(), "secret");
        EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);
        // The password may be filed only once the file is written. Otherwise "office" or "club"
        // would now have an entry in the store with no bookmark behind it.
        EXPECT_TRUE(store.passwords().size() == 1 && store.passwords().count("home"));
    }
    EXPECT_TRUE(QFileInfo(bookmarkPath("club")).isDir());
    // A failed save must not create the missing parent folder on the way.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no such folder")));

    // Saved into the right place at last.
    saveDialog.answer = "Bookmarks/office";
    save(e);
    EXPECT_EQ(readBookmark("office"), QByteArray("#10.0.0.5#%%\n"));
}

// An address with "#" cannot be kept by a bookmark file (it would read back
// cut short): Save refuses it with the failure message before asking for a
// name, and writes nothing, neither a file nor a password.
TEST_F(BookmarkEditorTest, AnAddressThatNoBookmarkFileCanKeepIsRefused) {
    BookmarkEditor& e = addFromBookmark();
    retype(e.nameField, "office");
    saveDialog.answer = "Bookmarks/office";
    for (const QString& address : QStringList{"#", "10.0.0.5#2", "#fe80::1%eth0", "host#"}) {
        SCOPED_TRACE(address.toStdString());
        messages.clear();
        retype(e.addressField, address);
        save(e);
        EXPECT_EQ(messages, QStringList{"The bookmark could not be saved."});
        // The count runs on through the loop, so 0 holds for the addresses tried so far, and the
        // accepted save below brings it to 1.
        EXPECT_EQ(saveDialog.shown, 0) << "no name is asked for";
        // Hidden entries and folders are listed too, so a leftover temporary file would show up
        // here.
        EXPECT_EQ(QDir(dir.filePath("Bookmarks")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{" ", "home"}));
        EXPECT_EQ(store.passwords(), (std::map<QString, QString>{{"home", "secret"}}));
        EXPECT_EQ(BookmarkEditor::openWindow(), &e) << "the editor stays, with all it holds";
        EXPECT_EQ(e.addressField->Text(), address);
        EXPECT_EQ(e.nameField->Text(), "office");
        EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);
    }
    messages.clear();
    // The last refused zone address without its leading "#": "%" alone is no reason to refuse,
    // because the address ends at "#".
    retype(e.addressField, "fe80::1%eth0");
    save(e);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(saveDialog.shown, 1);
    EXPECT_EQ(readBookmark("office"), QByteArray("#fe80::1%eth0#%%\n"));
}

// A bookmark saved by the editor comes back, when chosen in the dialog, with
// the address as it was typed ("%", ":" and blanks among it) and the password
// that went to the store.
TEST_F(BookmarkEditorTest, ASavedAddressComesBackAsTypedWithItsPassword) {
    struct Case {
        const char* name;
        const char* address;
    };
    const Case cases[] = {
        {"zone", "fe80::1%eth0"}, {"zone in brackets", "[fe80::1%eth0]"}, {"blank", "my host"},
        {"percent signs", "a%b%c"}, {"a password's look", "%pw%"},          {"port", "host:4021"},
    };
    testfiles::writeFile(dir.path(), "Bookmarks/home", "#10.0.0.5#%%\n");
    store.write("home", "secret");
    settle();
    openDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiplayerDialog& w = dialog();
        // Choosing "home" again in each round puts "secret" back in the password field; retyping
        // the address afterwards leaves it there.
        choose(w.bookmarkMenu, static_cast<int>(rows(w.bookmarkMenu).indexOf("home")));
        settle();
        retype(w.addressField, c.address);
        click(w.addBookmarkButton);
        settle();
        BookmarkEditor& e = *BookmarkEditor::openWindow();
        retype(e.nameField, c.name);
        saveDialog.answer = QString("Bookmarks/") + c.name;
        save(e);
        ASSERT_TRUE(messages.isEmpty());
        // For "%pw%" the file reads "#%pw%#%%": the percent signs before the second "#" belong to
        // the address and must not be taken for the password part.
        EXPECT_EQ(readBookmark(c.name), "#" + QByteArray(c.address) + "#%%\n");

        MultiplayerDialog& fresh = dialog();
        choose(fresh.bookmarkMenu, static_cast<int>(rows(fresh.bookmarkMenu).indexOf(c.name)));
        settle();
        EXPECT_EQ(fresh.addressField->Text(), c.address);
        // This password was filed under the new bookmark's name, since the file just checked has
        // none.
        EXPECT_EQ(fresh.passwordField->Text(), "secret");
        EXPECT_TRUE(fresh.removeBookmarkButton->Enabled());
    }
}

// Only a missing or regular file is written: whatever else has the chosen
// name gets the failure message, stays as it was, and no password is filed
// under its name.
TEST_F(BookmarkEditorTest, ASaveOverAnythingButARegularFileFailsAndWritesNothing) {
    BookmarkEditor& e = addFromBookmark();
    for (const special::Case& c : special::kCases) {
        SCOPED_TRACE(c.what);
        const QString name = QString("special %1").arg(static_cast<int>(c.kind));
        // A kind of entry that cannot be made on this machine is skipped rather than failed.
        if (!special::make(c.kind, bookmarkPath(name))) continue;
        // Taken after the special entry is made, so the comparison below covers that entry as well
        // as its neighbours.
        const auto before = special::folder(dir.filePath("Bookmarks"));
        messages.clear();
        saveDialog.answer = "Bookmarks/" + name;
        save(e);
        EXPECT_EQ(messages, QStringList{"The bookmark could not be saved."});
        EXPECT_EQ(special::folder(dir.filePath("Bookmarks")), before);
        EXPECT_FALSE(store.passwords().contains(name));
        EXPECT_EQ(BookmarkEditor::openWindow(), &e);
    }
}

// A bookmark that is a link to a file writes that file; the link stays.
TEST_F(BookmarkEditorTest, ThroughALinkTheFileItLeadsToIsWritten) {
    testfiles::writeFile(dir.path(), "shared/office", "#old.example#%%\n");
    ASSERT_TRUE(special::symlinkTo(dir.filePath("shared/office"), bookmarkPath("office")));
    // Describes the link itself. Comparing it again after the save catches a save that puts a
    // regular file in the link's place, which reading the content alone would not show.
    const special::Node link = special::at(bookmarkPath("office"));
    BookmarkEditor& e = addFromBookmark();
    saveDialog.answer = "Bookmarks/office";
    save(e);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(special::at(bookmarkPath("office")), link);
    EXPECT_EQ(readBookmark("office"), QByteArray("#10.0.0.5#%%\n"));
    EXPECT_EQ(store.passwords().at("office"), "secret");
}

TEST_F(BookmarkEditorTest, CancelBringsTheDialogBackWithTheEditorsAddressAndPassword) {
    BookmarkEditor& e = addFromBookmark();
    retype(e.addressField, "198.51.100.4");
    click(e.cancelButton);
    settle();
    EXPECT_EQ(BookmarkEditor::openWindow(), nullptr);
    EXPECT_EQ(saveDialog.shown, 0);
    MultiplayerDialog& w = dialog();
    EXPECT_EQ(w.addressField->Text(), "198.51.100.4");
    EXPECT_EQ(w.passwordField->Text(), "secret");
    EXPECT_EQ(rows(w.bookmarkMenu), (QStringList{" ", "home"})) << "filled before the fields were set";
    // The fields hold the editor's values, which match no saved bookmark, so no row is chosen.
    EXPECT_EQ(w.bookmarkMenu->ListIndex(), -1);
}

TEST_F(BookmarkEditorTest, TheCloseBoxWritesNothingAndShowsNoDialog) {
    BookmarkEditor& e = addFromBookmark();
    retype(e.nameField, "office");
    // Closing the window is not the same as Cancel: the dialog does not come back and the typed
    // values are dropped.
    e.close();
    settle();
    EXPECT_EQ(BookmarkEditor::openWindow(), nullptr);
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);
    EXPECT_EQ(saveDialog.shown, 0);
    EXPECT_FALSE(QFileInfo::exists(bookmarkPath("office")));
}

TEST_F(BookmarkEditorTest, WithoutACredentialStoreTheFileIsSavedAndTheDialogSaysSo) {
    // Here the password is in the file itself, so there is one to load and save without the store.
    testfiles::writeFile(dir.path(), "Bookmarks/home", "#10.0.0.5#%pw%\n");
    MultiplayerDialog& w = openDialog();
    // Row 1 is "home", after the default " " entry.
    choose(w.bookmarkMenu, 1);
    store.setReachable(false);
    click(w.addBookmarkButton);
    saveDialog.answer = "Bookmarks/office";
    save(*BookmarkEditor::openWindow());
    // The password is not written into the file as a fallback: "%%" stays blank even when the
    // store cannot take it.
    EXPECT_EQ(readBookmark("office"), QByteArray("#10.0.0.5#%%\n"));
    // The note appears in the dialog that opens after the save, and the missing store does not
    // stop the file from being written.
    EXPECT_EQ(dialog().statusArea->Text(), "No password store found: bookmarks work without passwords.\r");
}

}  // namespace
