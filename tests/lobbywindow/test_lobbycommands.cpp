// The lobby window's commands from the server: each one's effect on the
// user list, the game list, the transcript, the message windows and what the
// client sends back; and the bounds of the lists.
#include "lobby_fixture.h"

#include "lobby/privatemessagewindow.h"
#include "lobby/receivedmessagewindow.h"

#include <QPlainTextEdit>
#include <QWindow>

using namespace pelgrove;
using namespace lobbyui;

namespace {

// Feeds the lobby window commands as the server would send them and compares its lists,
// transcript, message windows and replies with what is expected. Commands go straight into
// onCommand, so their effect can be checked on the next line; the scripted server serves to log in
// and to collect what the client sends. The table tests on the lists build a server and a window
// for each row and close the window at the end, so that no row sees the lists of another. In the
// data a line break separates rows, a tab a nickname from its id, and a NUL an id from a private
// text.
const QString tab(QChar(9)), cr(QChar(13)), nul(QChar(0));

using LobbyCommandsTest = LobbyFixture;

TEST_F(LobbyCommandsTest, EachCommandChangesWhatItShould) {
    // The expected lists and entries describe the whole state at the end, including what the
    // frames in before have left there.
    struct Case {
        const char* name;
        std::vector<Frame> before;  // handled first
        Frame command;
        QStringList users, games, entries;
        std::vector<Frame> sent;
    };
    const std::vector<Frame> twoUsers = {{"UserList", "anna" + tab + "3" + cr + "bo" + tab + "7"}};
    const std::vector<Frame> twoGames = {{"gamelist", "Games" + cr + "g1" + cr + "g2"}};
    // Ids are compared as numbers but shown as sent: userleft with 007 removes the user with id 7,
    // while userin with 007 lists "007". Game rows are compared as exact text, so "g1 " does not
    // remove "g1". The first field of a gamelist is not a game, so "x", "g1", "g2" list two games.
    // Notices about users are red (255,0,0), chat lines black.
    const Case cases[] = {
        {"welcome answers Hello with the nickname", {}, {"welcome", "12"}, {}, {}, {}, {{"Hello", "anna"}}},
        {"UserList replaces every row", {{"userin", "old" + tab + "1"}}, twoUsers[0],
         {"anna/3", "bo/7"}, {}, {"255,0,0 << old has joined>>"}, {}},
        {"UserList line without a tab", {}, {"UserList", "x"}, {"x/"}, {}, {}, {}},
        {"UserList empty", twoUsers, {"UserList", ""}, {}, {}, {}, {}},
        {"gamelist drops its first field", {{"Newgame", "old"}}, {"gamelist", "x" + cr + "g1" + cr + "g2"},
         {}, {"g1", "g2"}, {}, {}},
        {"gamelist without a line break", twoGames, {"gamelist", "x"}, {}, {}, {}, {}},
        {"gamelist empty", twoGames, {"gamelist", ""}, {}, {}, {}, {}},
        {"chat in black, unchanged", {}, {"chat", " bo: welcome "}, {}, {}, {"0,0,0  bo: welcome "}, {}},
        {"chat with markup stays text", {}, {"chat", "<i>x</i> &lt;"}, {}, {}, {"0,0,0 <i>x</i> &lt;"}, {}},
        {"userleft names the user, then removes the row", twoUsers, {"userleft", "7"},
         {"anna/3"}, {}, {"255,0,0 << bo has left>>"}, {}},
        {"userleft removes only the upper of two rows",
         {{"UserList", "bo" + tab + "7" + cr + "bob" + tab + "7"}}, {"userleft", "7"},
         {"bob/7"}, {}, {"255,0,0 << bo has left>>"}, {}},
        {"userleft reads 007 as 7", twoUsers, {"userleft", "007"}, {"anna/3"}, {}, {"255,0,0 << bo has left>>"}, {}},
        {"userleft of nobody", twoUsers, {"userleft", "8"}, {"anna/3", "bo/7"}, {}, {"255,0,0 <<  has left>>"}, {}},
        {"userin appends", twoUsers, {"userin", "cy" + tab + "9"},
         {"anna/3", "bo/7", "cy/9"}, {}, {"255,0,0 << cy has joined>>"}, {}},
        {"userin twice", {{"userin", "cy" + tab + "9"}}, {"userin", "cy" + tab + "9"},
         {"cy/9", "cy/9"}, {}, {"255,0,0 << cy has joined>>", "255,0,0 << cy has joined>>"}, {}},
        {"userin keeps an id as sent", {}, {"userin", "dee" + tab + "007"}, {"dee/007"}, {}, {"255,0,0 << dee has joined>>"}, {}},
        {"Newgame appends, also a row already listed", twoGames, {"Newgame", "g1"}, {}, {"g1", "g2", "g1"}, {}, {}},
        {"deletegame removes the first equal row", {{"gamelist", "h" + cr + "g1" + cr + "g2" + cr + "g1"}},
         {"deletegame", "g1"}, {}, {"g2", "g1"}, {}, {}},
        {"deletegame needs every character", twoGames, {"deletegame", "g1 "}, {}, {"g1", "g2"}, {}, {}},
        {"newgame is not a command from the server", twoGames, {"newgame", "g3"}, {}, {"g1", "g2"}, {}, {}},
        {"a name in other letter case is not one", twoUsers, {"Chat", "x"}, {"anna/3", "bo/7"}, {}, {}, {}},
        {"an empty command", twoUsers, {"", ""}, {"anna/3", "bo/7"}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLobby server;
        LobbyWindow& w = enter(server);
        // These calls bypass the socket and work at once, so no wait is needed between the
        // commands.
        for (const Frame& f : c.before) w.onCommand(f.command, f.data);
        w.onCommand(c.command.command, c.command.data);
        EXPECT_EQ(users(w), c.users);
        EXPECT_EQ(rows(w.gameList), c.games);
        EXPECT_EQ(styledEntries(w), c.entries);
        // enter() has already taken the Hello of the login, so a Hello found here answers the
        // case's own welcome.
        EXPECT_EQ(sentSoFar(server, w), c.sent);
        EXPECT_EQ(ReceivedMessageWindow::openWindow(), nullptr);
        // mayClose is set before Close(), and pending deferred deletes run at once, so that a
        // window deleted that way is gone before the next round asks for its instance.
        w.mayClose = true;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LobbyCommandsTest, WelcomeSetsTheIdAndSendsOneHelloEvenWithAnEmptyNickname) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    // Changed after the login, so the next welcome has to be answered with the nickname as it is
    // then.
    w.setNickname("");
    w.onCommand("welcome", "99");
    EXPECT_EQ(w.myId, 99);
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"Hello", ""}}));
    // U+00C5 takes two bytes in UTF-8, so these 100 characters are 200 bytes, and the limit of 32
    // bytes leaves 16 of them.
    w.setNickname(QString(100, QChar(0x00C5)));
    // An id that is no number reads as 0, and the Hello is sent all the same.
    w.onCommand("welcome", "x");
    EXPECT_EQ(w.myId, 0) << "not a number";
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"Hello", QString(16, QChar(0x00C5))}}))
        << "the nickname as the server keeps it, cut between characters";
}

TEST_F(LobbyCommandsTest, PrivateShowsTheMessageFromItsSender) {
    // Title, nickname, id and text are what the received-message window has to show for data.
    struct Case {
        const char* name;
        QString data;
        QString title, nickname, id, text;
    };
    // The data is split at its NULs and only the first two parts count: "7", "a", "b" gives id 7
    // and text "a". Without a NUL the whole data is the id and the text is empty. An unknown id
    // still shows the message, with an empty nickname.
    const Case cases[] = {
        {"a listed sender", "3" + nul + "hi", "Private message from anna", "anna", "3", "hi"},
        {"an unknown sender", "5" + nul + "hi", "Private message from ", "", "5", "hi"},
        {"a text cut at a second NUL", "7" + nul + "a" + nul + "b", "Private message from bo", "bo", "7", "a"},
        {"no NUL", "7", "Private message from bo", "bo", "7", ""},
        {"markup is text", "3" + nul + "<b>x</b>" + cr + "line", "Private message from anna", "anna", "3",
         "<b>x</b>" + cr + "line"},
        {"a nickname that looks like markup", "8" + nul + "x", "Private message from <i>[*]</i>", "<i>[*]</i>", "8",
         "x"},
    };
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    w.onCommand("UserList", "anna" + tab + "3" + cr + "bo" + tab + "7" + cr + "<i>[*]</i>" + tab + "8");
    // The window stays open from case to case, so each message must also replace all of the one
    // before: the unknown sender has to blank the name anna, and the case without a NUL the text
    // "a".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.onCommand("private", c.data);
        ReceivedMessageWindow* r = ReceivedMessageWindow::openWindow();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->Visible());
        EXPECT_EQ(r->Title(), c.title);
        // Qt treats [*] in a window title as the place of its modified mark, so the title of the
        // native window is checked as well as the one the framework reports.
        EXPECT_EQ(r->windowHandle()->title(), c.title) << "shown as written";
        EXPECT_EQ(r->senderName(), c.nickname);
        EXPECT_EQ(r->senderNameLabel->Text(), c.nickname);
        EXPECT_EQ(QString::number(r->senderId()), c.id);
        EXPECT_EQ(r->senderIdLabel->Text(), c.id);
        EXPECT_EQ(r->messageField->Text(), c.text);
        // Text() gives line breaks as carriage returns, the Qt editor gives them as newlines. The
        // replacement works on a copy, as it changes the string in place.
        EXPECT_EQ(r->findChild<QPlainTextEdit*>()->toPlainText(), QString(c.text).replace(cr, "\n"));
    }
    EXPECT_EQ(fw::openWindows().size(), 3u) << "one received-message window for every message";
}

TEST_F(LobbyCommandsTest, TheListsKeepTheirLatestRows) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    // Three rows more than fit. Ids count from 1, so the rows 1, 2 and 3 are dropped and the first
    // one kept is 4.
    const int users = LobbyWindow::kMaxUserRows + 3, games = LobbyWindow::kMaxGameRows + 3;
    // The games begin with a field that gamelist drops, so g1 is the first real row.
    QStringList lines, fields{"Games"};
    for (int i = 1; i <= users; ++i) lines << "u" + QString::number(i) + tab + QString::number(i);
    for (int i = 1; i <= games; ++i) fields << "g" + QString::number(i);
    w.onCommand("UserList", lines.join(cr));
    w.onCommand("gamelist", fields.join(cr));
    ASSERT_EQ(w.userList->ListCount(), LobbyWindow::kMaxUserRows);
    EXPECT_EQ(w.userList->Cell(0, 1), "4") << "the oldest go first";
    EXPECT_EQ(w.userList->Cell(LobbyWindow::kMaxUserRows - 1, 1), QString::number(users));
    ASSERT_EQ(w.gameList->ListCount(), LobbyWindow::kMaxGameRows);
    EXPECT_EQ(w.gameList->List(0), "g4");

    // Both lists are full now, so one row more pushes out the first: id 5 and g5 move up to row 0.
    w.onCommand("userin", "late" + tab + "0");
    w.onCommand("Newgame", "late");
    EXPECT_EQ(w.userList->ListCount(), LobbyWindow::kMaxUserRows);
    EXPECT_EQ(w.userList->Cell(0, 1), "5");
    EXPECT_EQ(w.userList->Cell(LobbyWindow::kMaxUserRows - 1, 0), "late");
    EXPECT_EQ(w.gameList->ListCount(), LobbyWindow::kMaxGameRows);
    EXPECT_EQ(w.gameList->List(0), "g5");

    // The ids stay found after the oldest rows went.
    w.onCommand("userleft", "4");
    EXPECT_EQ(w.userList->ListCount(), LobbyWindow::kMaxUserRows) << "id 4 went with the oldest rows";
    // Nobody has id 4 any more, so the name between the two spaces is empty.
    EXPECT_EQ(w.transcript->Text().split(cr).back(), "<<  has left>>");
    w.onCommand("userleft", "25000");
    EXPECT_EQ(w.transcript->Text().split(cr).back(), "<< u25000 has left>>");
    EXPECT_EQ(w.userList->ListCount(), LobbyWindow::kMaxUserRows - 1);
    // Row 0 holds id 5, so id n stands in row n - 5. User 25000 was in row 24995, and once it is
    // gone 25001 has moved up there.
    EXPECT_EQ(w.userList->Cell(25000 - 5, 1), "25001") << "the row of 25000 went, and only it";
    // The last user is still found by id after rows were removed both at the top and in the
    // middle.
    EXPECT_EQ(w.userName(users), "u" + QString::number(users));
    w.onCommand("deletegame", "g5");
    EXPECT_EQ(w.gameList->List(0), "g6");

    // Removing g5 has left one place free, so this row is added without pushing out another. Its
    // characters take one byte each, so its size in characters can be compared with the limit in
    // bytes.
    const QString huge(LobbyWindow::kMaxShownText * 3, QChar('n'));
    w.onCommand("Newgame", huge);
    EXPECT_EQ(w.gameList->List(w.gameList->ListCount() - 1).size(), qsizetype(pelgrove::protocol::kMaxGameRowBytes))
        << "cut to the protocol's limit";
    // The text arrives uncut while the list holds the cut row, so it has to be cut in the same way
    // before the two are compared, or the game would stay listed.
    w.onCommand("deletegame", huge);
    EXPECT_EQ(w.gameList->List(w.gameList->ListCount() - 1), "late") << "the row withdrawn as it was sent";
}

// A field as the lists keep it: valid UTF-8 of at most `limit` bytes, the
// text sent cut between two of its characters.
void expectCutOf(const QString& kept, const QString& sent, std::size_t limit) {
    const QByteArray bytes = kept.toUtf8();
    // Only an upper bound: an empty string would pass here. That the cut keeps as much as fits is
    // shown by the exact texts in the tables.
    EXPECT_LE(std::size_t(bytes.size()), limit);
    EXPECT_TRUE(kept.isValidUtf16()) << "never half of a surrogate pair";
    // Half a character would come back from the conversion as a replacement character and differ.
    EXPECT_EQ(QString::fromUtf8(bytes), kept);
    EXPECT_TRUE(sent.startsWith(kept)) << "a head of the text sent";
}

// Texts of a hostile server, and what a real one would have sent of them.
const QString e(QChar(0x00E9)), euro(QChar(0x20AC)), smile = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString n8k(8192, QChar('n'));

TEST_F(LobbyCommandsTest, UserFieldsAreKeptToTheProtocolsLimitsWhereverTheyShow) {
    // The last user line is the one checked, so a UserList frame can have another user ahead of
    // it.
    struct Case {
        const char* name;
        Frame frame;     // its last user line is the user below
        QString sentNickname, nickname, id;  // sent, and as kept
    };
    const QString longestId = "2147483647";  // kMaxUserId, kMaxUserIdDigits digits
    // The cut falls on the last character that ends within 32 bytes. For accents that is 1 + 15 *
    // 2 = 31 bytes, for euros 10 * 3 = 30, for smiles 2 + 7 * 4 = 30; one character more would end
    // at 33, 33 and 34. A smile is also two UTF-16 units, so a cut counted in those could split
    // it.
    const QString accents = "a" + e.repeated(4000), euros = euro.repeated(3000), smiles = "ab" + smile.repeated(2000);
    const QString fits = "x" + e.repeated(15) + "y";  // 32 bytes
    // An id is cut to its first ten digits, so "2147483647" followed by 8,000 sevens is kept as
    // 2147483647 and still fits an int.
    const Case cases[] = {
        {"userin: 8 KB of nickname and of id", {"userin", n8k + tab + longestId + QString(8000, '7')}, n8k,
         QString(32, 'n'), longestId},
        {"userin: two-byte characters at the cut", {"userin", accents + tab + "5"}, accents,
         "a" + e.repeated(15), "5"},  // 31 bytes: the next would end at byte 33
        {"userin: a nickname of 32 bytes stays whole", {"userin", fits + tab + "8"}, fits, fits, "8"},
        {"UserList: three-byte characters at the cut", {"UserList", "bo" + tab + "3" + cr + euros + tab + "6"},
         euros, euro.repeated(10), "6"},
        {"UserList: four-byte characters at the cut, an id of 5,010 digits",
         {"UserList", "bo" + tab + "3" + cr + smiles + tab + "1234567890" + QString(5000, '1')}, smiles,
         "ab" + smile.repeated(7), "1234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLobby server;
        LobbyWindow& w = enter(server);
        w.onCommand(c.frame.command, c.frame.data);
        const int row = w.userList->ListCount() - 1;
        ASSERT_GE(row, 0);
        EXPECT_EQ(w.userList->Cell(row, 0), c.nickname);
        EXPECT_EQ(w.userList->Cell(row, 1), c.id);
        expectCutOf(w.userList->Cell(row, 0), c.sentNickname, pelgrove::protocol::kMaxNicknameBytes);
        // The user checked is last in the frame, so what follows the last tab is its id as sent.
        expectCutOf(w.userList->Cell(row, 1), c.frame.data.split(tab).back(), pelgrove::protocol::kMaxUserIdDigits);
        // UserList fills the list without a word in the transcript; only userin announces the
        // user.
        if (c.frame.command == "userin") {
            EXPECT_EQ(entries(w), QStringList{"<< " + c.nickname + " has joined>>"});
        }

        // The nickname shown wherever it shows, the user found by id.
        const int id = c.id.toInt();
        EXPECT_EQ(w.userName(id), c.nickname);
        // From here on the kept id is used, as the messages must find the user by it and show the
        // cut nickname, never the long one.
        w.onCommand("private", c.id + nul + "hi");
        ReceivedMessageWindow* received = ReceivedMessageWindow::openWindow();
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(received->Title(), "Private message from " + c.nickname);
        EXPECT_EQ(received->senderName(), c.nickname);
        w.userList->setListIndex(row);
        EXPECT_EQ(w.chosenUser(), id);
        w.onMessageButton();
        ASSERT_NE(PrivateMessageWindow::openWindow(), nullptr);
        EXPECT_EQ(PrivateMessageWindow::openWindow()->Title(), "Private Message To " + c.nickname);
        EXPECT_EQ(PrivateMessageWindow::openWindow()->targetId, id);
        // Both message windows are closed before the next round, which would otherwise find them
        // still open with this user in them.
        PrivateMessageWindow::openWindow()->Close();
        received->Close();

        w.onCommand("userleft", c.id);
        EXPECT_EQ(entries(w).back(), "<< " + c.nickname + " has left>>");
        // The user was in the last row, so after its removal the count equals that row's index.
        EXPECT_EQ(w.userList->ListCount(), row) << "the row went";
        EXPECT_EQ(w.userName(id), "");
        w.mayClose = true;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LobbyCommandsTest, GameRowsAreKeptToTheProtocolsLimit) {
    struct Case {
        const char* name;
        QString command;  // "Newgame", or "gamelist" with a row before the game's
        QString sent, row;  // sent, and as kept
    };
    // With a limit of 128 bytes, umlauts keeps 6 + 61 * 2 = 128 and fills it exactly. euros keeps
    // 1 + 42 * 3 = 127 and smiles 5 + 30 * 4 = 125, as their next character would end at 130 and
    // 129.
    const QString g8k(8192, QChar('g')), umlauts = "Spiel " + QString(QChar(0x00FC)).repeated(4000);
    const QString euros = "G" + euro.repeated(100), smiles = "Spiel" + smile.repeated(100), fits(128, QChar('r'));
    const Case cases[] = {
        {"Newgame: 8 KB", "Newgame", g8k, QString(128, 'g')},
        {"Newgame: two-byte characters, cut at the limit itself", "Newgame", umlauts,
         "Spiel " + QString(QChar(0x00FC)).repeated(61)},
        {"Newgame: a row of 128 bytes stays whole", "Newgame", fits, fits},
        {"gamelist: three-byte characters at the cut", "gamelist", euros, "G" + euro.repeated(42)},  // 127 bytes
        {"gamelist: four-byte characters at the cut", "gamelist", smiles, "Spiel" + smile.repeated(30)},  // 125
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLobby server;
        LobbyWindow& w = enter(server);
        // Either way g1 is listed first, so the row under test is row 1, and g1 shows that a
        // withdrawal takes no other row.
        if (c.command == "gamelist") {
            w.onCommand("gamelist", "Games" + cr + "g1" + cr + c.sent);
        } else {
            w.onCommand("Newgame", "g1");
            w.onCommand("Newgame", c.sent);
        }
        ASSERT_EQ(rows(w.gameList), (QStringList{"g1", c.row}));
        expectCutOf(w.gameList->List(1), c.sent, pelgrove::protocol::kMaxGameRowBytes);
        w.gameList->setListIndex(1);
        // The chosen game is the row as kept, not the longer text sent.
        EXPECT_EQ(w.chosenGame(), c.row);
        w.onCommand("deletegame", c.sent);
        EXPECT_EQ(rows(w.gameList), QStringList{"g1"}) << "withdrawn by the row as it was sent";
        // Listed once more, so that the second withdrawal, by the kept text, has a row to remove.
        w.onCommand("Newgame", c.sent);
        w.onCommand("deletegame", c.row);
        EXPECT_EQ(rows(w.gameList), QStringList{"g1"}) << "and by the row as it is kept";
        w.mayClose = true;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LobbyCommandsTest, RemovingTheSelectedUserClearsTheSelection) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    w.onCommand("UserList", "anna" + tab + "3" + cr + "bo" + tab + "7" + cr + "cy" + tab + "9");
    // bo is in the middle, so a row above can go and a row below can move into its place.
    w.userList->setListIndex(1);
    EXPECT_EQ(w.chosenUser(), 7);
    EXPECT_EQ(w.selectedUserId->Text(), "7");
    EXPECT_TRUE(w.messageButton->Enabled());

    w.onCommand("userleft", "3");
    // The index falls from 1 to 0 because anna's row is gone, but it still means bo.
    EXPECT_EQ(w.userList->ListIndex(), 0) << "a row above goes; the selection stays on bo";
    EXPECT_EQ(w.chosenUser(), 7);
    EXPECT_EQ(w.selectedUserId->Text(), "7");

    w.onCommand("userleft", "7");
    // cy now has row 0, the index that was selected. Were the index kept, the buttons would act on
    // cy, whom nobody chose.
    EXPECT_EQ(w.userList->ListIndex(), -1) << "never a neighbour selected in its place";
    EXPECT_EQ(w.chosenUser(), std::nullopt);
    EXPECT_EQ(w.selectedUserId->Text(), "");
    EXPECT_FALSE(w.messageButton->Enabled());
    EXPECT_FALSE(w.kickButton->Enabled());
    EXPECT_FALSE(w.infoButton->Enabled());

    // Selects cy, so that the new list below has a selection to clear.
    w.userList->setListIndex(0);
    EXPECT_EQ(w.chosenUser(), 9);
    EXPECT_EQ(w.selectedUserId->Text(), "9");
    w.onCommand("UserList", "dee" + tab + "4");
    // dee takes row 0, where cy was selected, and must not inherit the selection.
    EXPECT_EQ(w.chosenUser(), std::nullopt) << "a new list selects nobody";
    EXPECT_EQ(w.selectedUserId->Text(), "");
    EXPECT_FALSE(w.messageButton->Enabled());
}

}  // namespace
