#pragma once
// The window of a received private message: the sender (by nickname and id,
// kept in members and shown in two hidden labels) and the text. Each new
// message replaces the one shown; Replay opens the compose window addressed
// to the sender.

#include "gui/editfield.h"
#include "gui/window.h"

namespace pelgrove {

class ReceivedMessageWindow : public fw::Window {
public:
    // The open window, or a new, empty one.
    static ReceivedMessageWindow& instance();
    static ReceivedMessageWindow* openWindow();

    // Shows `text` from the user `id`, known as `nickname` ("" for a user
    // whom the user list does not hold), in place of the message shown.
    void showMessage(int id, const QString& nickname, const QString& text);
    int senderId() const { return senderId_; }
    QString senderName() const { return senderName_; }

    fw::EditField* messageField = nullptr;
    fw::PushButton* closeButton = nullptr;
    fw::PushButton* replyButton = nullptr;
    fw::StaticText* senderNameLabel = nullptr;  // hidden: senderName(), once a message is shown
    fw::StaticText* senderIdLabel = nullptr;    // hidden: senderId(), once a message is shown

    virtual void onCloseButton();
    virtual void onReply();

protected:
    void Layout() override;
    void CreateControls() override;

private:
    int senderId_ = 0;
    QString senderName_;
};

}  // namespace pelgrove
