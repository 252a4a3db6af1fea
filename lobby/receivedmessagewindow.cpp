/*
 * Shows one private message at a time and hands replies to the compose window. showMessage stores
 * the sender and fills the controls, and onReply later reads the stored pair, not the labels.
 */
#include "receivedmessagewindow.h"

#include "core/text.h"
#include "lobby/privatemessagewindow.h"

namespace pelgrove {

ReceivedMessageWindow& ReceivedMessageWindow::instance() { return fw::implicitInstance<ReceivedMessageWindow>(); }
ReceivedMessageWindow* ReceivedMessageWindow::openWindow() { return fw::openInstance<ReceivedMessageWindow>(); }

void ReceivedMessageWindow::Layout() { applySettings(messageWindowSettings(320, 250)); }

void ReceivedMessageWindow::CreateControls() {
    messageField = add(new fw::EditField(content(), true), "messageField");
    // The field's right edge, 13 + 280 = 293, is also that of the reply button (224 + 69).
    messageField->setBounds(13, 14, 280, 192);
    messageField->setReadOnly(true);

    closeButton = add(fw::newPushButton(content(), QStringLiteral("Close"), 12), "closeButton");
    closeButton->setBounds(144, 218, 69, 20);
    closeButton->Action = bind([this] { onCloseButton(); });

    replyButton = add(fw::newPushButton(content(), QStringLiteral("Replay"), 12), "replyButton");
    replyButton->setBounds(224, 218, 69, 20);
    replyButton->Action = bind([this] { onReply(); });

    senderNameLabel = add(fw::newLabel(content(), QStringLiteral("name"), 12), "senderNameLabel");
    senderNameLabel->setBounds(13, 218, 69, 20);
    senderNameLabel->setVisible(false);
    senderIdLabel = add(fw::newLabel(content(), QStringLiteral("id"), 12), "senderIdLabel");
    senderIdLabel->setBounds(94, 218, 38, 20);
    senderIdLabel->setVisible(false);
}

// The controls must exist before this call, because labels and field are written ahead of Show.
void ReceivedMessageWindow::showMessage(int id, const QString& nickname, const QString& text) {
    senderId_ = id;
    senderName_ = nickname;
    setTitle("Private message from " + nickname);
    senderNameLabel->setText(nickname);
    senderIdLabel->setText(fw::Str(id));
    messageField->setText(text);
    Show();
}

void ReceivedMessageWindow::onCloseButton() { Close(); }

// Goes to the sender of the message shown last, even if an earlier one was being read when it
// arrived. This window stays open, so its text can be read while answering.
void ReceivedMessageWindow::onReply() { PrivateMessageWindow::composeTo(senderId_, senderName_); }

}  // namespace pelgrove
