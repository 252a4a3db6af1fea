#pragma once
// The multiplayer dialog: hosts (Create) or joins (Join) a direct game on the
// board window's direct link, keeps the bookmarks of the hosts a player joins,
// stores the port preference, and leads to the online lobby (Login). Its
// status area shows the lines of the status log.

#include "gui/groupbox.h"
#include "gui/editfield.h"
#include "gui/popupmenu.h"
#include "gui/radiobutton.h"
#include "gui/window.h"
#include "lobby/bookmarks/bookmarks.h"

#include <functional>

namespace pelgrove {

class MultiplayerDialog : public fw::Window {
public:
    // The open dialog, or a new one (shown at once).
    static MultiplayerDialog& instance();
    // The open dialog or nullptr; never makes one.
    static MultiplayerDialog* openWindow();
    // Links the dialog into the program: it becomes the view of the status
    // log (a line goes to the open dialog's status area, or to a new
    // dialog's), and the board window's Multiplayer button and its direct
    // connections reach it.
    static void registerLinks();
    // What Login does: the lobby's code sets it when the program starts.
    // While it is unset, Login does nothing.
    static void setLoginAction(std::function<void()> action);

    enum Tab { Join, Start, Preferences, Help, Online };

    // The controls, in creation order.
    fw::TabPanel* tabs = nullptr;
    fw::PushButton* createButton = nullptr;
    fw::PushButton* joinButton = nullptr;
    fw::EditField* addressField = nullptr;
    fw::StaticText* addressLabel = nullptr;
    fw::EditField* statusArea = nullptr;
    fw::PushButton* yourIpButton = nullptr;
    fw::PushButton* closeButton = nullptr;
    fw::StaticText* statusHeading = nullptr;
    fw::EditField* serverNameField = nullptr;  // the "Start" tab's controls do nothing
    fw::StaticText* serverNameLabel = nullptr;
    fw::Canvas* networkPicture = nullptr;
    fw::EditField* passwordField = nullptr;  // the chosen bookmark's password; never enabled
    fw::StaticText* mapLabel = nullptr;
    fw::PushButton* browseButton = nullptr;
    fw::EditField* portField = nullptr;
    fw::StaticText* portLabel = nullptr;
    fw::StaticText* helpText = nullptr;
    fw::RadioButton* standardMapButton = nullptr;
    fw::RadioButton* customMapButton = nullptr;
    fw::PushButton* addBookmarkButton = nullptr;
    fw::PopupMenu* bookmarkMenu = nullptr;
    fw::StaticText* passwordLabel = nullptr;
    fw::GroupBox* bookmarkGroup = nullptr;
    fw::PushButton* removeBookmarkButton = nullptr;
    fw::StaticText* serverPasswordLabel = nullptr;
    fw::EditField* serverPasswordField = nullptr;
    fw::PushButton* savePortButton = nullptr;
    fw::PushButton* defaultPortButton = nullptr;
    fw::StaticText* nicknamePrompt = nullptr;
    fw::EditField* nicknameField = nullptr;
    fw::EditField* lobbyPasswordField = nullptr;  // hidden; never read
    fw::PushButton* loginButton = nullptr;
    fw::PushButton* getAccountButton = nullptr;
    fw::StaticText* nicknameLabel = nullptr;
    fw::StaticText* lobbyPasswordLabel = nullptr;

    // Handlers of the controls' events.
    virtual void onCreate();
    virtual void onJoin();
    virtual void onYourIp();
    virtual void onClose();
    virtual void onAddBookmark();
    virtual void onBookmarkChosen();
    virtual void onRemoveBookmark();
    virtual void onSavePort();
    virtual void onDefaultPort();
    virtual void onLogin();

    // A reply of the credential store: where no store can be reached, the
    // status area says once that bookmarks work without passwords.
    void noteCredentialStore(const CredentialStore::Reply& reply);

protected:
    void Layout() override;
    void CreateControls() override;
    void onOpen() override;

private:
    // Adds a control under `name` at its place, on `tab` (window: none).
    template <class T>
    T* place(T* control, const QString& name, int left, int top, int width, int height, int tab);
    fw::StaticText* label(const QString& name, int left, int top, int width, int height, const QString& text,
                          int size, int tab);
    fw::PushButton* button(const QString& name, int left, int top, int width, int height, const QString& caption,
                           int size, int tab, void (MultiplayerDialog::*action)());
    fw::EditField* field(const QString& name, int left, int top, int width, int height, int tab,
                         bool masked = false);
    // The bookmark pop-up's Open event: the default entry, then the list.
    void onBookmarksOpen();
    // Fills the pop-up from the "Bookmarks" folder; no row is chosen.
    void fillBookmarks();
    // The store's answer to the lookup of a chosen bookmark's password.
    void onStoredPassword(const CredentialStore::Reply& reply);
    // The store's answers, for this dialog while it is open.
    CredentialStore::Done storeReply(std::function<void(const CredentialStore::Reply&)> handle);

    Bookmarks bookmarks_;
    bool toldStoreUnavailable_ = false;
};

}  // namespace pelgrove
