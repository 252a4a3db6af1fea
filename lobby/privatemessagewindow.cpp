/*
 * Builds the compose window and turns its text into one private-message command. composeTo stores
 * the target id before Show, and onSend reads that id, the field and the lobby's socket at the
 * moment of the click. A reply from the received-message window enters through composeTo too, and
 * that window also shares messageWindowSettings.
 */
#include "privatemessagewindow.h"

#include "core/text.h"
#include "gui/dialogs.h"
#include "lobby/lobbywindow.h"
#include "protocol/commands.h"

namespace pelgrove {

PrivateMessageWindow& PrivateMessageWindow::instance() { return fw::implicitInstance<PrivateMessageWindow>(); }
PrivateMessageWindow* PrivateMessageWindow::openWindow() { return fw::openInstance<PrivateMessageWindow>(); }

void PrivateMessageWindow::composeTo(int id, const QString& nickname) {
    PrivateMessageWindow& compose = instance();
    compose.targetId = id;
    compose.setTitle("Private Message To " + nickname);
    compose.Show();
}

fw::WindowSettings messageWindowSettings(int width, int height) {
    return {.width = width,
            .height = height,
            .frame = 3,
            .title = QStringLiteral("Private Message"),
            .resizeable = false,
            .maximizeButton = false,
            .minimizeButton = false};
}

void PrivateMessageWindow::Layout() { applySettings(messageWindowSettings(357, 220)); }

void PrivateMessageWindow::CreateControls() {
    messageField = add(new fw::EditField(content(), true), "messageField");
    // The field ends at x 20 + 323 = 343, the same edge as Send (274 + 69). The size is fixed, so
    // these bounds need no resize handling.
    messageField->setBounds(20, 14, 323, 160);

    sendButton = add(fw::newPushButton(content(), QStringLiteral("Send"), 12), "sendButton");
    sendButton->setBounds(274, 186, 69, 20);
    sendButton->setDefault(true);
    sendButton->Action = bind([this] { onSend(); });

    cancelButton = add(fw::newPushButton(content(), QStringLiteral("Cancel"), 12), "cancelButton");
    cancelButton->setBounds(186, 186, 69, 20);
    cancelButton->setCancel(true);
    cancelButton->Action = bind([this] { onCancel(); });
}

void PrivateMessageWindow::onSend() {
    // Looked up on each click and not kept, so no pointer to a closed lobby window is held here.
    LobbyWindow* lobby = LobbyWindow::openWindow();
    if (!lobby) {
        fw::Beep();
    } else {
        // The cut applies to the text alone, so id and separator stay whole.
        const QString text = cutToBytes(messageField->Text(), protocol::kMaxPrivateTextBytes);
        lobby->socket->sendCommand(commandText(protocol::cmd::privateMessage),
                                   fw::Str(targetId) + QChar(protocol::kPrivateSeparator) + text);
    }
    Close();
}

void PrivateMessageWindow::onCancel() { Close(); }

}  // namespace pelgrove
