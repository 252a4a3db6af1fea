/*
 * Builds the window that displays one received private message and lets the user answer it.
 * Besides showing the text, the controls act as storage: the sender's name and id sit in two
 * hidden labels, and onReply() reads them back to address the compose window. Code that puts a
 * message here must therefore set both labels along with the text, or a reply goes to the previous
 * sender.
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
    messageField->setBounds(13, 14, 280, 192);
    messageField->setReadOnly(true);

    closeButton = add(fw::newPushButton(content(), QStringLiteral("Close"), 12), "closeButton");
    closeButton->setBounds(144, 218, 69, 20);
    closeButton->Action = bind([this] { onCloseButton(); });

    replyButton = add(fw::newPushButton(content(), QStringLiteral("Replay"), 12), "replyButton");
    replyButton->setBounds(224, 218, 69, 20);
    replyButton->Action = bind([this] { onReply(); });

    senderName = add(fw::newLabel(content(), QStringLiteral("name"), 12), "senderName");
    senderName->setBounds(13, 218, 69, 20);
    senderName->setVisible(false);
    senderId = add(fw::newLabel(content(), QStringLiteral("id"), 12), "senderId");
    senderId->setBounds(94, 218, 38, 20);
    senderId->setVisible(false);
}

void ReceivedMessageWindow::onCloseButton() { Close(); }

void ReceivedMessageWindow::onReply() {
    // Target id and title are set before Show(), so the compose window appears already addressed.
    PrivateMessageWindow& compose = PrivateMessageWindow::instance();
    // The label holds the id as text, so it is parsed back to a number here.
    compose.targetId = fw::toInteger(fw::Val(senderId->Text()));
    compose.setTitle("Private Message To " + senderName->Text());
    compose.Show();
}

}  // namespace pelgrove
