// The bookmark list of the multiplayer dialog: the fill when a dialog opens
// (the default entry written only when missing, the rows, no row chosen),
// choosing a bookmark (address and password, from the file or the store, and
// the Remove button's state), a row whose file is gone, Remove across its
// states and on entries that are no files, and a machine without a
// credential store.
#include "dialog_fixture.h"
#include "nonregular_files.h"

#include <QFile>
#include <vector>

using pelgrove::MultiplayerDialog;

namespace {

// Drives the dialog through the fixture's helpers, with bookmark files under `dir` and passwords
// in `store`, and reads the controls back. Files and passwords are mostly set up before
// openDialog(), because the rows show what the folder held at the last fill and do not follow
// later changes. A stored password comes in only after the choice, once events have run, so a test
// settles between choosing a row and looking at the password field. The messages and the store's
// contents are compared too, so that a step meant to be silent is seen to be silent.
class DialogBookmarksTest : public DialogFixture {
protected:
    void writeBookmark(const QString& name, const QByteArray& content) {
        testfiles::writeFile(dir.path(), "Bookmarks/" + name, content);
    }
    // Chooses the row named `name` of the open dialog's list.
    void choose(const QString& name) {
        MultiplayerDialog& w = dialog();
        // indexOf() gives -1 for a name that is not listed. The assertion then leaves this helper
        // only: the calling test goes on with whatever row was chosen before.
        const int row = static_cast<int>(rows(w.bookmarkMenu).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString() << " is listed";
        // The class name is needed because this method hides the fixture's choose(), which takes a
        // control and a row.
        DialogFixture::choose(w.bookmarkMenu, row);
        settle();
    }
};

TEST_F(DialogBookmarksTest, OpeningWritesTheDefaultEntryOnlyWhenMissingAndListsEveryEntry) {
    MultiplayerDialog& first = openDialog();
    EXPECT_EQ(readBookmark(" "), QByteArray("#127.0.0.1#%%")) << "13 bytes, no line end";
    EXPECT_EQ(rows(first.bookmarkMenu), QStringList{" "});
    EXPECT_EQ(first.bookmarkMenu->ListIndex(), -1);
    first.Close();

    writeBookmark(" ", "#10.9.9.9#%%");  // changed by hand: kept as it is
    writeBookmark("office", "#10.0.0.5#%%\n");
    writeBookmark("Attic", "#10.0.0.6#%%\n");
    // Both spellings are absent from the expected rows while .hidden is there, so the filter goes
    // by this name without regard to case and not by the leading dot.
    writeBookmark(".DS_Store", "junk");
    writeBookmark(".ds_STORE", "junk");
    writeBookmark(".hidden", "#h#%%");
    ASSERT_TRUE(QDir(dir.path()).mkpath("Bookmarks/club"));
    MultiplayerDialog& second = openDialog();
    EXPECT_EQ(readBookmark(" "), QByteArray("#10.9.9.9#%%"));
    // A sub-folder such as club makes a row like a file does. The extra parentheses keep the
    // commas of the list from splitting the macro's arguments.
    EXPECT_EQ(rows(second.bookmarkMenu), (QStringList{" ", ".hidden", "Attic", "club", "office"}));
    EXPECT_EQ(second.bookmarkMenu->ListIndex(), -1) << "no row chosen after a fill";
    EXPECT_FALSE(second.removeBookmarkButton->Enabled());
}

// A folder holding the name counts as the entry being present, so opening must not replace it, and
// it still makes a row.
TEST_F(DialogBookmarksTest, AFolderNamedLikeTheDefaultEntryIsLeftAlone) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("Bookmarks/ "));
    MultiplayerDialog& w = openDialog();
    EXPECT_TRUE(QFileInfo(bookmarkPath(" ")).isDir());
    EXPECT_EQ(rows(w.bookmarkMenu), QStringList{" "});
}

TEST_F(DialogBookmarksTest, WithoutABookmarksFolderTheListIsEmptyAndTheDialogWorks) {
    // Without the folder there is nowhere to put the default entry. Opening has to pass over that
    // with no message and an empty list.
    ASSERT_TRUE(QDir(dir.filePath("Bookmarks")).removeRecursively());
    MultiplayerDialog& w = openDialog();
    EXPECT_EQ(w.bookmarkMenu->ListCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Bookmarks"))) << "the program never makes the folder";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DialogBookmarksTest, ChoosingABookmarkFillsTheAddressAndThePassword) {
    struct Case {
        const char* name;
        QByteArray content;  // nothing: a sub-folder
        const char* stored;  // the password filed under the name, if any
        const char* address;
        const char* password;
        bool removable;
    };
    const Case cases[] = {
        {" ", "#127.0.0.1#%%", nullptr, "127.0.0.1", "", false},
        {"home", "#10.0.0.5#%%\n", "secret", "10.0.0.5", "secret", true},
        {"no store entry", "#10.0.0.8#%%\r\n", nullptr, "10.0.0.8", "", true},
        {"password in the file", "#h.example#%filepw%", "stored", "h.example", "filepw", true},
        {"no percent", "#10.0.0.9#", "secret", "10.0.0.9", "secret", true},
        {"percent in the address", "#10%0#%%", nullptr, "10%0", "", true},
        {"an address with its zone", "#fe80::1%eth0#%%\n", "secret", "fe80::1%eth0", "secret", true},
        {"zone and password field", "#[fe80::1%eth0]#%filepw%", "stored", "[fe80::1%eth0]", "filepw", true},
        {"empty file", "", nullptr, "", "", true},
        {"club", {}, nullptr, "", "", false},
    };
    for (const Case& c : cases) {
        if (c.content.isNull())
            ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Bookmarks/") + c.name));
        else
            writeBookmark(c.name, c.content);
        if (c.stored) store.write(c.name, c.stored);
    }
    settle();
    MultiplayerDialog& w = openDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.name);
        EXPECT_EQ(w.addressField->Text(), c.address);
        EXPECT_EQ(w.passwordField->Text(), c.password);
        EXPECT_FALSE(w.passwordField->Enabled()) << "never enabled";
        EXPECT_EQ(w.removeBookmarkButton->Enabled(), c.removable);
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(w.statusArea->Text().contains("secret")) << "a password is never shown as a line";
}

TEST_F(DialogBookmarksTest, AStoredPasswordArrivingLateNeverLandsOnAnotherBookmark) {
    writeBookmark("home", "#10.0.0.5#%%\n");
    writeBookmark("work", "#10.0.0.6#%%\n");
    store.write("home", "secret");
    settle();
    MultiplayerDialog& w = openDialog();
    // The fixture's choose() is used because it does not settle. The one of this class would let
    // the password of home arrive before work is chosen.
    DialogFixture::choose(w.bookmarkMenu, static_cast<int>(rows(w.bookmarkMenu).indexOf("home")));
    DialogFixture::choose(w.bookmarkMenu, static_cast<int>(rows(w.bookmarkMenu).indexOf("work")));
    settle();  // the store answers only now, for both
    EXPECT_EQ(w.addressField->Text(), "10.0.0.6");
    // Nothing is stored for work, so "secret" here could only be the late answer for home.
    EXPECT_EQ(w.passwordField->Text(), "");
}

TEST_F(DialogBookmarksTest, ARowWhoseFileIsGoneSaysSoAndChangesNothing) {
    writeBookmark("home", "#10.0.0.5#%%\n");
    writeBookmark("gone", "#10.0.0.6#%%\n");
    MultiplayerDialog& w = openDialog();
    // Gives the fields and the button values of their own, so that the failed choice below can be
    // seen to leave them alone.
    choose("home");
    ASSERT_TRUE(w.removeBookmarkButton->Enabled());
    ASSERT_TRUE(QFile::remove(bookmarkPath("gone")));
    choose("gone");
    EXPECT_EQ(messages, QStringList{"error cant find file"});
    EXPECT_EQ(w.addressField->Text(), "10.0.0.5");
    EXPECT_TRUE(w.removeBookmarkButton->Enabled()) << "unchanged";
    EXPECT_TRUE(rows(w.bookmarkMenu).contains("gone")) << "the stale row stays until the next fill";
}

// A link whose target is gone is an entry like any other that is no file:
// it loads as an empty bookmark, and Remove deletes the link itself.
TEST_F(DialogBookmarksTest, ALinkWhoseTargetIsGoneCanBeChosenAndRemoved) {
    writeBookmark("home", "#10.0.0.5#%%\n");
    const QString target = dir.filePath("gone");
    ASSERT_TRUE(QFile::link(target, bookmarkPath("dangling")));
    store.write("dangling", "old");
    settle();
    MultiplayerDialog& w = openDialog();
    choose("home");
    choose("dangling");
    settle();
    EXPECT_TRUE(messages.isEmpty()) << "no \"error cant find file\"";
    EXPECT_EQ(w.addressField->Text(), "");
    EXPECT_EQ(w.passwordField->Text(), "old");
    ASSERT_TRUE(w.removeBookmarkButton->Enabled());

    click(w.removeBookmarkButton);
    settle();
    EXPECT_FALSE(QFileInfo(bookmarkPath("dangling")).isSymLink()) << "the link is gone";
    EXPECT_FALSE(QFileInfo::exists(target)) << "and nothing was made where it pointed";
    EXPECT_FALSE(store.passwords().contains("dangling"));
    EXPECT_EQ(rows(w.bookmarkMenu), (QStringList{" ", "home"}));
    EXPECT_EQ(w.addressField->Text(), "127.0.0.1");
    EXPECT_FALSE(w.removeBookmarkButton->Enabled());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DialogBookmarksTest, RemoveAcrossItsStates) {
    writeBookmark("home", "#10.0.0.5#%%\n");
    writeBookmark("gone", "#10.0.0.6#%%\n");
    ASSERT_TRUE(QDir(dir.path()).mkpath("Bookmarks/club"));
    store.write("home", "secret");
    store.write("club", "kept");
    settle();
    MultiplayerDialog& w = openDialog();

    // The default entry chosen: Remove cannot be pressed.
    choose(" ");
    EXPECT_FALSE(w.removeBookmarkButton->Enabled());

    // A bookmark removed: its file and its password go, the fields reset.
    choose("home");
    ASSERT_TRUE(w.removeBookmarkButton->Enabled());
    click(w.removeBookmarkButton);
    settle();
    EXPECT_FALSE(QFileInfo::exists(bookmarkPath("home")));
    EXPECT_FALSE(store.passwords().contains("home"));
    EXPECT_EQ(rows(w.bookmarkMenu), (QStringList{" ", "club", "gone"}));
    EXPECT_EQ(w.bookmarkMenu->ListIndex(), -1);
    EXPECT_EQ(w.addressField->Text(), "127.0.0.1");
    EXPECT_EQ(w.passwordField->Text(), "");
    EXPECT_FALSE(w.removeBookmarkButton->Enabled());

    // An entry that went away meanwhile: nothing at all.
    choose("gone");
    ASSERT_TRUE(QFile::remove(bookmarkPath("gone")));
    click(w.removeBookmarkButton);
    EXPECT_EQ(w.addressField->Text(), "10.0.0.6");
    EXPECT_TRUE(w.removeBookmarkButton->Enabled());
    EXPECT_TRUE(rows(w.bookmarkMenu).contains("gone"));

    // A folder is never deleted, so Remove cannot be pressed: nothing changes.
    choose("club");
    EXPECT_FALSE(w.removeBookmarkButton->Enabled());
    click(w.removeBookmarkButton);
    settle();
    EXPECT_TRUE(QFileInfo(bookmarkPath("club")).isDir());
    EXPECT_EQ(store.passwords().at("club"), "kept");
    EXPECT_EQ(rows(w.bookmarkMenu), (QStringList{" ", "club", "gone"})) << "not refilled";
    EXPECT_EQ(w.bookmarkMenu->Text(), "club");
    EXPECT_EQ(readBookmark(" "), QByteArray("#127.0.0.1#%%"));
    EXPECT_TRUE(messages.isEmpty());
}

// Remove is offered for what it can delete: a file, or a link of any kind
// (the link itself goes). For an entry that it would keep (a folder, a FIFO,
// a socket, a device) it stays disabled, and a click leaves the list, the
// chosen row and the fields as they were.
TEST_F(DialogBookmarksTest, RemoveIsOfferedOnlyForWhatItCanDelete) {
    struct Entry {
        QString name;
        bool removable;
    };
    std::vector<Entry> entries;
    for (const special::Case& c : special::kCases) {
        const QString name = c.what;
        if (!special::make(c.kind, bookmarkPath(name))) continue;
        const bool link = c.kind == special::Kind::LinkToDevice || c.kind == special::Kind::LinkToFolder ||
                          c.kind == special::Kind::DanglingLink;
        entries.push_back({name, link});
    }
    writeBookmark("home", "#10.0.0.5#%%\n");
    store.write("a FIFO", "kept");
    settle();
    MultiplayerDialog& w = openDialog();
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name.toStdString());
        choose("home");
        ASSERT_TRUE(w.removeBookmarkButton->Enabled());
        choose(e.name);
        EXPECT_EQ(w.addressField->Text(), "") << "loaded as an empty bookmark";
        EXPECT_EQ(w.removeBookmarkButton->Enabled(), e.removable);
        const QStringList before = rows(w.bookmarkMenu);
        const special::Node node = special::at(bookmarkPath(e.name));
        retype(w.addressField, "10.1.1.1");
        click(w.removeBookmarkButton);
        settle();
        if (e.removable) {
            EXPECT_FALSE(special::at(bookmarkPath(e.name)).exists) << "the link is gone";
            EXPECT_FALSE(rows(w.bookmarkMenu).contains(e.name));
            EXPECT_EQ(w.bookmarkMenu->ListIndex(), -1);
            EXPECT_EQ(w.addressField->Text(), "127.0.0.1");
            EXPECT_FALSE(w.removeBookmarkButton->Enabled());
        } else {
            EXPECT_EQ(special::at(bookmarkPath(e.name)), node) << "kept as it was";
            EXPECT_EQ(rows(w.bookmarkMenu), before) << "not refilled";
            EXPECT_EQ(w.bookmarkMenu->Text(), e.name) << "still chosen";
            EXPECT_EQ(w.addressField->Text(), "10.1.1.1") << "not reset";
        }
    }
    EXPECT_EQ(store.passwords().at("a FIFO"), "kept");
    EXPECT_TRUE(QFileInfo::exists(bookmarkPath("home")));
    EXPECT_TRUE(messages.isEmpty());
}

// A file that cannot be deleted (its folder is read-only) is a bookmark like
// any other until Remove fails: then the list is refilled, still showing it,
// and the fields reset all the same; its password stays with it.
TEST_F(DialogBookmarksTest, AFileThatCannotBeDeletedStaysListedAndTheFieldsReset) {
    writeBookmark("home", "#10.0.0.5#%%\n");
    store.write("home", "secret");
    settle();
    MultiplayerDialog& w = openDialog();
    const special::PermissionsBind bind;
    const QString folder = dir.filePath("Bookmarks");
    const QFile::Permissions writable = QFileInfo(folder).permissions();
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    choose("home");
    EXPECT_EQ(w.passwordField->Text(), "secret");
    ASSERT_TRUE(w.removeBookmarkButton->Enabled()) << "a file, which Remove deletes where it may";
    click(w.removeBookmarkButton);
    settle();
    QFile::setPermissions(folder, writable);
    EXPECT_EQ(readBookmark("home"), QByteArray("#10.0.0.5#%%\n"));
    EXPECT_EQ(store.passwords().at("home"), "secret");
    EXPECT_EQ(rows(w.bookmarkMenu), (QStringList{" ", "home"}));
    EXPECT_EQ(w.bookmarkMenu->ListIndex(), -1);
    EXPECT_EQ(w.addressField->Text(), "127.0.0.1");
    EXPECT_EQ(w.passwordField->Text(), "");
    EXPECT_FALSE(w.removeBookmarkButton->Enabled());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DialogBookmarksTest, WithoutACredentialStoreBookmarksWorkAndTheDialogSaysSoOnce) {
    writeBookmark("home", "#10.0.0.5#%%\n");
    writeBookmark("work", "#10.0.0.6#%%\n");
    store.setReachable(false);
    MultiplayerDialog& w = openDialog();
    EXPECT_EQ(w.statusArea->Text(), "") << "nothing is said before the store is asked";
    choose("home");
    EXPECT_EQ(w.addressField->Text(), "10.0.0.5");
    EXPECT_EQ(w.passwordField->Text(), "");
    const QString note = "No password store found: bookmarks work without passwords.\r";
    EXPECT_EQ(w.statusArea->Text(), note);
    // A second choice and a Remove give the dialog two more occasions to speak of the store; the
    // text must still be the single note.
    choose("work");
    click(w.removeBookmarkButton);
    settle();
    EXPECT_FALSE(QFileInfo::exists(bookmarkPath("work")));
    EXPECT_EQ(w.statusArea->Text(), note) << "said once";
}

}  // namespace
