#pragma once
// The bookmark editor: gives the address of the multiplayer dialog a name
// and saves it as a bookmark file, with its password in the credential
// store. Add on the dialog opens it; Save and Cancel bring the dialog back.

#include "gui/editfield.h"
#include "gui/window.h"

namespace pelgrove {

class BookmarkEditor : public fw::Window {
public:
    // The open editor, or a new one (shown at once).
    static BookmarkEditor& instance();
    // The open editor or nullptr; never makes one.
    static BookmarkEditor* openWindow();

    // The controls, in creation order.
    fw::EditField* nameField = nullptr;
    fw::EditField* addressField = nullptr;
    fw::EditField* passwordField = nullptr;  // masked; shows the password it is given, never edited
    fw::StaticText* nameLabel = nullptr;
    fw::StaticText* addressLabel = nullptr;
    fw::StaticText* passwordLabel = nullptr;
    fw::PushButton* saveButton = nullptr;
    fw::PushButton* cancelButton = nullptr;

    // Asks where to save the bookmark and writes it there; then a fresh
    // dialog comes back and the editor closes. A bookmark that cannot be
    // written, or whose address no bookmark file can keep (one with "#"),
    // shows a message and the editor stays as it is.
    virtual void onSave();
    // Brings the dialog back with this address and password; writes nothing.
    virtual void onCancel();

protected:
    void Layout() override;
    void CreateControls() override;
};

}  // namespace pelgrove
