// The lobby window's commands from the server, its user and game lists, and
// the user list's selection, from which private messages are addressed.
#include "lobbywindow.h"

#include "core/text.h"
#include "lobby/privatemessagewindow.h"
#include "protocol/commands.h"
#include "lobby/receivedmessagewindow.h"

#include <algorithm>

namespace pelgrove {

namespace cmd = protocol::cmd;

namespace {

// The fields of `text` split on `separator`, as CountFields and NthField
// count them (an empty text has none), in one pass.
QStringList fieldsOf(const QString& text, QChar separator) {
    return text.isEmpty() ? QStringList() : text.split(separator);
}

QString tab() { return QString(QChar(protocol::kFieldSeparator)); }

}  // namespace

QString commandText(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

void LobbyWindow::onCommand(const QString& command, const QString& data) {
    const auto is = [&command](std::string_view name) { return command == commandText(name); };
    if (is(cmd::welcome)) {
        welcomeTimer->setMode(fw::Timer::ModeOff);
        silenceReported_ = false;  // it answers after all
        myId = fw::toInteger(fw::Val(data));
        socket->sendCommand(commandText(cmd::hello), cutToBytes(nickname_, protocol::kMaxNicknameBytes));
    } else if (is(cmd::userList)) {
        setUserList(data);
    } else if (is(cmd::gameList)) {
        setGameList(data);
    } else if (is(cmd::chat)) {
        addTextToChat(data, chatColor());
    } else if (is(cmd::userLeft)) {
        const int id = fw::toInteger(fw::Val(data));
        addTextToChat("<< " + userName(id) + " has left>>", arrivalColor());
        removeUser(id);
    } else if (is(cmd::userIn)) {
        const QString nickname = fw::NthField(data, tab(), 1);
        appendUser(nickname, fw::NthField(data, tab(), 2));
        addTextToChat("<< " + nickname + " has joined>>", arrivalColor());
    } else if (is(cmd::privateMessage)) {
        const QString separator(QChar(protocol::kPrivateSeparator));
        showPrivateMessage(fw::toInteger(fw::Val(fw::NthField(data, separator, 1))), fw::NthField(data, separator, 2));
    } else if (is(cmd::newGameListed)) {
        addGame(data);
    } else if (is(cmd::deleteGame)) {
        removeGame(data);
    }
    // Any other command is ignored.
}

// ---- The user list

void LobbyWindow::appendUser(const QString& nickname, const QString& id) {
    if (userList->ListCount() >= kMaxUserRows) userList->RemoveRow(0);
    userList->AddRow(shownText(nickname));
    userList->setCell(userList->ListCount() - 1, 1, shownText(id));
}

void LobbyWindow::setUserList(const QString& data) {
    userList->DeleteAllRows();
    // Views, not copies, of the lines: the list may have 50,000.
    const QList<QStringView> lines =
        data.isEmpty() ? QList<QStringView>() : QStringView(data).split(QChar(protocol::kLineSeparator));
    // Only the last kMaxUserRows lines would stay.
    QList<QStringList> rows;
    rows.reserve(std::min<qsizetype>(lines.size(), kMaxUserRows));
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - kMaxUserRows); i < lines.size(); ++i) {
        // Fields 1 and 2 by tab, as NthField takes them.
        const QStringView line = lines[i];
        const qsizetype tab = line.indexOf(QChar(protocol::kFieldSeparator));
        const QStringView nickname = tab < 0 ? line : line.left(tab);
        const QStringView id = tab < 0 ? QStringView() : line.mid(tab + 1);
        const qsizetype idEnd = id.indexOf(QChar(protocol::kFieldSeparator));
        rows.append({shownText(nickname.toString()), shownText((idEnd < 0 ? id : id.left(idEnd)).toString())});
    }
    userList->addRows(rows);
}

// The user list's id column is indexed (CreateControls): no walk of the rows.
void LobbyWindow::removeUser(int id) { userList->RemoveRow(userList->findRow(fw::Str(id))); }

QString LobbyWindow::userName(int id) const { return userList->Cell(userList->findRow(fw::Str(id)), 0); }

// ---- The game list

void LobbyWindow::addGame(const QString& row) {
    if (gameList->ListCount() >= kMaxGameRows) gameList->RemoveRow(0);
    gameList->AddRow(shownText(row));
}

// The game list's rows are indexed (CreateControls): no walk of the rows.
void LobbyWindow::removeGame(const QString& row) { gameList->RemoveRow(gameList->findRow(shownText(row))); }

void LobbyWindow::setGameList(const QString& data) {
    gameList->DeleteAllRows();
    const QStringList fields = fieldsOf(data, QChar(protocol::kLineSeparator));
    // The first field is the list's heading, not a game.
    QList<QStringList> rows;
    for (qsizetype i = std::max<qsizetype>(1, fields.size() - kMaxGameRows); i < fields.size(); ++i)
        rows.append({shownText(fields[i])});
    gameList->addRows(rows);
}

// ---- The selected user and private messages

void LobbyWindow::onUserSelection() {
    const int row = userList->ListIndex();
    const bool selected = row >= 0;
    chooseUser(selected ? userList->Cell(row, 1) : QString());
    infoButton->setEnabled(selected);
    messageButton->setEnabled(selected);
    kickButton->setEnabled(selected);
}

void LobbyWindow::chooseUser(const QString& idText) {
    chosenUser_ = idText.isEmpty() ? std::nullopt : std::optional(fw::toInteger(fw::Val(idText)));
    selectedUserId->setText(idText);
}

void LobbyWindow::onUserDoubleClick() {
    const int row = userList->ListIndex();
    if (row < 0) return;
    PrivateMessageWindow::composeTo(fw::toInteger(fw::Val(userList->Cell(row, 1))), userList->Text());
}

void LobbyWindow::onMessageButton() {
    if (!chosenUser_) return;
    PrivateMessageWindow::composeTo(*chosenUser_, userName(*chosenUser_));
}

void LobbyWindow::showPrivateMessage(int id, const QString& text) {
    ReceivedMessageWindow::instance().showMessage(id, userName(id), shownText(text));
}

}  // namespace pelgrove
