/*
 * Builds a small form of name, address and password and turns it into a bookmark. Both buttons end
 * by showing the multiplayer dialog and closing this window, but only Cancel copies the address
 * and password back into it. A failed save leaves the window open with its fields untouched, so
 * the user can try again.
 */
#include "bookmarkeditor.h"

#include "core/folderitem.h"
#include "gui/dialogs.h"
#include "lobby/bookmarks/bookmarks.h"
#include "lobby/multiplayerdialog.h"

namespace pelgrove {

namespace {

fw::EditField* field(QWidget* parent) {
    auto* f = new fw::EditField(parent, false);
    f->setBorder(true);
    f->setTextFont(12);
    return f;
}

QString notSaved() { return QStringLiteral("The bookmark could not be saved."); }

}  // namespace

BookmarkEditor& BookmarkEditor::instance() { return fw::implicitInstance<BookmarkEditor>(); }
BookmarkEditor* BookmarkEditor::openWindow() { return fw::openInstance<BookmarkEditor>(); }

void BookmarkEditor::Layout() {
    applySettings({.width = 275, .height = 179, .frame = 8, .title = QStringLiteral("Untitled")});
}

void BookmarkEditor::CreateControls() {
    // Rows step by 34 (27, 61, 95), and each label sits one lower than its field (28, 62, 96).
    nameField = add(field(content()), "nameField");
    nameField->setBounds(68, 27, 173, 22);
    addressField = add(field(content()), "addressField");
    addressField->setBounds(68, 61, 173, 22);
    passwordField = add(field(content()), "passwordField");
    passwordField->setBounds(68, 95, 173, 22);
    passwordField->setPassword(true);
    // Disabling blocks typing only: onSave and onCancel still read this text, so code has to fill
    // it.
    passwordField->setEnabled(false);

    nameLabel = add(fw::newLabel(content(), QStringLiteral("Name:"), 12), "nameLabel");
    nameLabel->setBounds(2, 28, 46, 20);
    addressLabel = add(fw::newLabel(content(), QStringLiteral("Adress:"), 12), "addressLabel");
    addressLabel->setBounds(2, 62, 46, 20);
    passwordLabel = add(fw::newLabel(content(), QStringLiteral("Password:"), 12), "passwordLabel");
    passwordLabel->setBounds(2, 96, 62, 20);

    saveButton = add(fw::newPushButton(content(), QStringLiteral("Save"), 12), "saveButton");
    saveButton->setBounds(186, 147, 69, 20);
    saveButton->Action = bind([this] { onSave(); });
    cancelButton = add(fw::newPushButton(content(), QStringLiteral("Cancel"), 12), "cancelButton");
    cancelButton->setBounds(110, 147, 69, 20);
    cancelButton->Action = bind([this] { onCancel(); });
}

// The save dialog starts in "Bookmarks", where a bookmark must go to be
// listed; the password goes to the store, never into the file. An address
// that no bookmark file can keep (one with "#") is refused before a name is
// asked for.
void BookmarkEditor::onSave() {
    // For example, "host#1" would be written as "#host#1#%%" and read back as just "host".
    if (!BookmarkFile::canHold(addressField->Text())) {
        fw::MsgBox(notSaved());
        return;
    }
    const fw::FolderItem file = fw::GetSaveFolderItem(QStringLiteral("KGBm"), nameField->Text(),
                                                      fw::GetFolderItem(QStringLiteral(":Bookmarks")));
    // With a null file nothing is written, yet the dialog still returns and the editor closes.
    if (!file.isNull()) {
        Bookmarks bookmarks;
        // The null context lets the store's answer arrive after Close() has run; tied to this
        // window, it could be dropped.
        const bool saved = bookmarks.save(file, addressField->Text(), passwordField->Text(), nullptr,
                                          [](const CredentialStore::Reply& reply) {
                                              // Looked up when the answer comes, because the
                                              // dialog open then may be another one, or none.
                                              if (MultiplayerDialog* dialog = MultiplayerDialog::openWindow())
                                                  dialog->noteCredentialStore(reply);
                                          });
        // False covers the address and the file only; a store failure arrives later through the
        // callback, with the file already written.
        if (!saved) {
            fw::MsgBox(notSaved());
            return;
        }
    }
    MultiplayerDialog::instance().Show();
    Close();
}

void BookmarkEditor::onCancel() {
    MultiplayerDialog& dialog = MultiplayerDialog::instance();
    dialog.Show();
    dialog.addressField->setText(addressField->Text());
    dialog.passwordField->setText(passwordField->Text());
    Close();
}

}  // namespace pelgrove
