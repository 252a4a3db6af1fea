// The lobby window while a scripted server floods it: the event loop keeps
// its turns (a timer fires and keys typed meanwhile reach the chat line, in
// order), and every frame of the flood takes effect, in order.
#include "lobby_fixture.h"

#include <QTimer>

using namespace pelgrove;
using namespace lobbyui;

namespace {

using LobbyFloodTest = LobbyFixture;

TEST_F(LobbyFloodTest, KeysTypedDuringAFloodReachTheChatLineInOrder) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    constexpr int kUsers = 20000;
    QByteArray flood;
    for (int id = 1; id <= kUsers; ++id) flood += frameBytes("userin", "player " + QString::number(id) + "\t" + QString::number(id));
    for (int id = kUsers; id >= 1; --id) flood += frameBytes("userleft", QString::number(id));  // the newest first
    flood += frameBytes("chat", "the last line");

    // While the users are listed (the flood is under way), a timer types the
    // next letter into the chat line each time it gets its turn.
    const QString letters = "typed while the server floods";
    int typed = 0, peakUsers = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        peakUsers = std::max(peakUsers, w.userList->ListCount());
        if (w.userList->ListCount() == 0 || typed == letters.size()) return;
        lineOf(w.chatField)->setFocus();
        QTest::keyClick(lineOf(w.chatField), letters[typed++].toLatin1());
    });
    typist.start(1);
    server.sendBytes(flood);
    const QTextDocument* shown = w.transcript->findChild<QPlainTextEdit*>()->document();
    constexpr int kFloodPatience = 60000;  // ms: slow builds (sanitizers) take their time
    ASSERT_TRUE(waitFor([&] { return shown->lastBlock().text() == "the last line"; }, kFloodPatience));
    typist.stop();

    EXPECT_GT(typed, 0) << "no timer ran during the flood";
    EXPECT_EQ(w.chatField->Text(), letters.left(typed)) << "keys lost or out of order";
    EXPECT_EQ(w.userList->ListCount(), 0);
    EXPECT_GT(peakUsers, 0);
    // The transcript's latest lines, in the order of their frames (full, so
    // its first line is an entry too).
    const QStringList lines = w.transcript->Text().split(QChar(13));
    ASSERT_EQ(lines.size(), LobbyWindow::kMaxTranscriptLines);
    EXPECT_EQ(lines.back(), "the last line");
    EXPECT_EQ(lines.value(lines.size() - 2), "<< player 1 has left>>");
    EXPECT_EQ(lines.value(lines.size() - 3), "<< player 2 has left>>");
    EXPECT_EQ(lines.value(0), "<< player " + QString::number(LobbyWindow::kMaxTranscriptLines - 1) + " has left>>");
    EXPECT_TRUE(sentSoFar(server, w).empty()) << "a flood makes the client send nothing";
}

}  // namespace
