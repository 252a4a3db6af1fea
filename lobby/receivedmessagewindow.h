#pragma once
// The window of a received private message: the sender (by nickname and id,
// kept in two hidden labels) and the text. Each new message replaces the one
// shown; Replay opens the compose window addressed to the sender.

#include "gui/editfield.h"
#include "gui/window.h"

namespace pelgrove {

class ReceivedMessageWindow : public fw::Window {
public:
    // The open window, or a new, empty one.
    static ReceivedMessageWindow& instance();
    static ReceivedMessageWindow* openWindow();

    fw::EditField* messageField = nullptr;
    fw::PushButton* closeButton = nullptr;
    fw::PushButton* replyButton = nullptr;
    fw::StaticText* senderName = nullptr;  // hidden
    fw::StaticText* senderId = nullptr;    // hidden

    virtual void onCloseButton();
    virtual void onReply();

protected:
    void Layout() override;
    void CreateControls() override;
};

}  // namespace pelgrove
