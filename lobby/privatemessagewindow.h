#pragma once
// The compose window of a private message: the text to one lobby user,
// sent on the lobby window's connection by Send. Opening it for another
// user retargets an open window and keeps the text typed so far.

#include "gui/editfield.h"
#include "gui/window.h"

namespace pelgrove {

class PrivateMessageWindow : public fw::Window {
public:
    // The open compose window, or a new, empty one.
    static PrivateMessageWindow& instance();
    static PrivateMessageWindow* openWindow();
    // Shows the compose window (the open one, keeping its text, or a new
    // one) addressed to the user `id`, titled with `nickname`.
    static void composeTo(int id, const QString& nickname);

    // The lobby user id the message goes to.
    int targetId = 0;

    fw::EditField* messageField = nullptr;
    fw::PushButton* sendButton = nullptr;
    fw::PushButton* cancelButton = nullptr;

    // Sends the text to targetId and closes; without a lobby window there is
    // no connection to send on: it beeps and closes.
    virtual void onSend();
    virtual void onCancel();

protected:
    void Layout() override;
    void CreateControls() override;
};

// The settings of the two message windows: floating, of a fixed size,
// titled "Private Message" until a message is addressed or shown.
fw::WindowSettings messageWindowSettings(int width, int height);

}  // namespace pelgrove
