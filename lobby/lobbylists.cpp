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

// What the lists keep of the fields that arrive: each is cut to the
// protocol's limit as it arrives. No real server sends more, so a row costs
// what a real server's rows cost whatever a server sends; a text that finds a
// row ("deletegame") is cut alike, so that it still finds it.

// A user line's row: its fields 1 and 2 by tab, as NthField takes them (the
// nickname and the id text).
QStringList userRow(QStringView line) {
    const qsizetype tab = line.indexOf(QChar(protocol::kFieldSeparator));
    const QStringView nickname = tab < 0 ? line : line.left(tab);
    QStringView id = tab < 0 ? QStringView() : line.mid(tab + 1);
    if (const qsizetype idEnd = id.indexOf(QChar(protocol::kFieldSeparator)); idEnd >= 0) id = id.left(idEnd);
    return {cutToBytes(nickname, protocol::kMaxNicknameBytes), cutToBytes(id, protocol::kMaxUserIdDigits)};
}

QString gameRowKept(QStringView row) { return cutToBytes(row, protocol::kMaxGameRowBytes); }

// Views, not copies, of the lines of list data (a "UserList" may have
// 50,000); an empty text has none, as CountFields counts them.
QList<QStringView> linesOf(const QString& data) {
    return data.isEmpty() ? QList<QStringView>() : QStringView(data).split(QChar(protocol::kLineSeparator));
}

}  // namespace

QString commandText(std::string_view name) {
    // The length is passed because a string_view need not end in a zero byte.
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
        const QStringList row = userRow(data);
        appendUser(row);
        addTextToChat("<< " + row[0] + " has joined>>", arrivalColor());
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

void LobbyWindow::appendUser(const QStringList& row) {
    if (userList->ListCount() >= kMaxUserRows) userList->RemoveRow(0);
    userList->AddRow(row[0]);
    userList->setCell(userList->ListCount() - 1, 1, row[1]);
}

void LobbyWindow::setUserList(const QString& data) {
    userList->DeleteAllRows();
    const QList<QStringView> lines = linesOf(data);
    // Only the last kMaxUserRows lines would stay.
    QList<QStringList> rows;
    rows.reserve(std::min<qsizetype>(lines.size(), kMaxUserRows));
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - kMaxUserRows); i < lines.size(); ++i)
        rows.append(userRow(lines[i]));
    userList->addRows(rows);
}

// The user list's id column is indexed (CreateControls): no walk of the rows.
void LobbyWindow::removeUser(int id) { userList->RemoveRow(userList->findRow(fw::Str(id))); }

QString LobbyWindow::userName(int id) const { return userList->Cell(userList->findRow(fw::Str(id)), 0); }

// ---- The game list

void LobbyWindow::addGame(const QString& row) {
    if (gameList->ListCount() >= kMaxGameRows) gameList->RemoveRow(0);
    gameList->AddRow(gameRowKept(row));
}

// The game list's rows are indexed (CreateControls): no walk of the rows.
void LobbyWindow::removeGame(const QString& row) { gameList->RemoveRow(gameList->findRow(gameRowKept(row))); }

void LobbyWindow::setGameList(const QString& data) {
    gameList->DeleteAllRows();
    const QList<QStringView> fields = linesOf(data);
    // The first field is the list's heading, not a game.
    QList<QStringList> rows;
    for (qsizetype i = std::max<qsizetype>(1, fields.size() - kMaxGameRows); i < fields.size(); ++i)
        rows.append({gameRowKept(fields[i])});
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
