// The lobby server, black-box: the real pelgrove-lobby on loopback and
// scripted clients: what a lobby client relies on of its server.
#include "lobby_harness.h"

#include "protocol/limits.h"

#include <algorithm>
#include <set>

using namespace lobbytest;
namespace proto = pelgrove::protocol;
using namespace std::string_literals;

namespace {

std::size_t count(const std::vector<Got>& frames, std::string_view command) {
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const Got& g) { return g.command == command; }));
}

std::string row(std::string_view name, std::string_view address) {
    return std::string(name) + std::string(17, ' ') + "-" + std::string(address);
}

// The form an id must have: one to ten digits with no leading zero, so "0" and "07" both fail.
// Checking this before std::stol also keeps that call from throwing on text that is not a number.
bool isCanonicalId(const std::string& s) {
    return !s.empty() && s.size() <= 10 && s[0] != '0' && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(LobbyServer, WelcomesEachConnectionWithAFreshId) {
    LobbyServer server;
    std::set<long> seen;
    long last = 0;
    // Both clients close at the end of a round, while seen and last live on. A server that handed
    // a freed id out again would fail in the second or third round.
    for (int round = 0; round < 3; ++round) {
        Client a(server.port()), b(server.port());
        // Client a is looked at first because it connected first: ids must rise in the order of
        // connecting, within a round and from one round to the next.
        for (Client* c : {&a, &b}) {
            const std::string id = c->expect("welcome");
            ASSERT_TRUE(isCanonicalId(id)) << id;
            EXPECT_TRUE(seen.insert(std::stol(id)).second) << "id " << id << " given twice";
            EXPECT_GT(std::stol(id), last);
            last = std::stol(id);
        }
    }  // closed and connected again: ids are not reused
}

TEST(LobbyServer, HelloBringsTheUserListWithItselfAndTheGameList) {
    LobbyServer server;
    Client anna(server.port());
    anna.join("anna");
    EXPECT_EQ(anna.userList, "anna\t" + anna.id);
    EXPECT_EQ(anna.gameList, "Games");  // the header field, no game

    Client bo(server.port());
    bo.join("bo");
    // A tab parts name from id and a carriage return parts the rows; the newcomer's own row comes
    // last.
    EXPECT_EQ(bo.userList, "anna\t" + anna.id + "\rbo\t" + bo.id);
    // "userin" goes to the others, not to the new user itself.
    EXPECT_EQ(anna.expect("userin"), "bo\t" + bo.id);
    EXPECT_EQ(count(bo.fence(), "userin"), 0u);
}

TEST(LobbyServer, ReadsCommandsSplitAnyhowAndManyInOneWrite) {
    LobbyServer server;
    Client watcher(server.port());
    watcher.join("watcher");
    Client c(server.port());
    c.id = c.expect("welcome");
    // Three whole frames in one string. The first 12 bytes end inside the Hello frame, so the
    // server must hold a partial frame across reads; the remainder completes it and brings both
    // chats in a single write.
    const std::string bytes = proto::encodeFrame("Hello", "cy") + proto::encodeFrame("chat", "one") +
                              proto::encodeFrame("chat", "two");
    for (char b : bytes.substr(0, 12)) c.sendRaw(std::string(1, b));  // byte by byte
    c.sendRaw(bytes.substr(12));                                      // then the rest at once
    // The watcher's view proves all three frames were understood, and in the order sent.
    EXPECT_EQ(watcher.expect("userin"), "cy\t" + c.id);
    EXPECT_EQ(watcher.expect("chat"), "cy: one");
    EXPECT_EQ(watcher.expect("chat"), "cy: two");
}

TEST(LobbyServer, ChatComesBackToEveryUserSenderIncluded) {
    LobbyServer server;
    Client anna(server.port()), bo(server.port());
    anna.join("anna");
    bo.join("bo");
    // Takes bo's arrival out of anna's stream, where it stands before the chat.
    anna.expect("userin");
    anna.send("chat", "hi all");
    EXPECT_EQ(anna.expect("chat"), "anna: hi all");
    EXPECT_EQ(bo.expect("chat"), "anna: hi all");
}

TEST(LobbyServer, PrivateReachesOnlyTheAddresseeWithTheSendersId) {
    LobbyServer server;
    Client anna(server.port()), bo(server.port()), cy(server.port());
    anna.join("anna");
    bo.join("bo");
    cy.join("cy");
    bo.expect("userin");
    // The recipient's id is replaced by the sender's, the text unchanged
    // (line breaks of a multi-line message included).
    anna.send("private", bo.id + "\0hi\rthere"s);
    // The s suffix matters: a plain literal would end at the NUL that parts the id from the text,
    // and the comparison would miss the message.
    EXPECT_EQ(bo.expect("private"), anna.id + "\0hi\rthere"s);
    // An id that no user has: dropped.
    anna.send("private", "999999\0lost"s);
    anna.send("private", "0\0lost"s);
    // Ids are matched in their canonical form: if bo is 2, "02" names nobody, although it has the
    // same value as a number.
    anna.send("private", "0" + bo.id + "\0lost"s);
    auto seen = cy.fence();
    EXPECT_EQ(count(seen, "private"), 0u);
    seen = bo.fence();
    EXPECT_EQ(count(seen, "private"), 0u);
    // The sender gets no copy and no private reply for a message that was dropped.
    EXPECT_EQ(count(anna.fence(), "private"), 0u);
}

TEST(LobbyServer, GamesAreEchoedToAllAndWithdrawnOnlyByTheirAnnouncer) {
    LobbyServer server;
    Client host(server.port()), other(server.port());
    host.join("host");
    other.join("other");
    host.expect("userin");
    const std::string game = row("My Game", "10.0.0.5");
    host.send("newgame", game);
    // The command is sent as "newgame" but comes back as "Newgame"; the row itself is unchanged.
    EXPECT_EQ(host.expect("Newgame"), game);  // back to the announcer too
    EXPECT_EQ(other.expect("Newgame"), game);

    // A newcomer's gamelist holds the row.
    Client late(server.port());
    late.join("late");
    EXPECT_EQ(late.gameList, "Games\r" + game);

    // Another client's deletegame of that row is ignored.
    other.send("deletegame", game);
    // The client that asked is fenced first, so its request has been dealt with by the time host's
    // frames are examined for a withdrawal.
    EXPECT_EQ(count(other.fence(), "deletegame"), 0u);
    EXPECT_EQ(count(host.fence(), "deletegame"), 0u);

    // The announcer's goes to every user.
    host.send("deletegame", game);
    EXPECT_EQ(host.expect("deletegame"), game);
    auto seen = other.fence();
    // Counted, not just expected, so that a withdrawal told twice would fail as well.
    ASSERT_EQ(count(seen, "deletegame"), 1u);
    Client later(server.port());
    later.join("later");
    EXPECT_EQ(later.gameList, "Games");
}

TEST(LobbyServer, AConnectionHasAtMostItsCapOfGames) {
    LobbyServer server;
    Client host(server.port());
    host.join("host");
    std::vector<std::string> rows;
    // The bound is inclusive, so one row more than the cap is announced. The number in each title
    // makes the rows distinct, which lets the check below tell which one was withdrawn.
    for (std::size_t i = 0; i <= proto::kMaxGamesPerClient; ++i) {
        rows.push_back(row("game " + std::to_string(i), "10.0.0.5"));
        host.send("newgame", rows.back());
    }
    // The one above the cap withdraws the oldest first.
    auto seen = host.fence();
    // Every row is echoed, the one above the cap included: a full list makes room for a new game
    // and does not refuse it.
    ASSERT_EQ(count(seen, "Newgame"), rows.size());
    ASSERT_EQ(count(seen, "deletegame"), 1u);
    auto del = std::find_if(seen.begin(), seen.end(), [](const Got& g) { return g.command == "deletegame"; });
    EXPECT_EQ(del->data, rows.front());
}

TEST(LobbyServer, AClosedConnectionLeavesAndWithdrawsItsGames) {
    LobbyServer server;
    Client stay(server.port());
    stay.join("stay");
    const std::string game = row("Left behind", "10.0.0.9");
    std::string goneId;
    {
        Client gone(server.port());
        gone.join("gone");
        goneId = gone.id;
        gone.send("newgame", game);
        gone.expect("Newgame");
        // Reading these two here, while the other client is still connected, leaves the frames of
        // its departure as the next ones for stay.
        stay.expect("userin");
        stay.expect("Newgame");
    }
    // The order is part of what is checked: the games go first, then the user who announced them.
    EXPECT_EQ(stay.expect("deletegame"), game);
    EXPECT_EQ(stay.expect("userleft"), goneId);
    // Joins after userleft has been read, so its lists show the state after the clean-up.
    Client next(server.port());
    next.join("next");
    EXPECT_EQ(next.userList, "stay\t" + stay.id + "\rnext\t" + next.id);
    EXPECT_EQ(next.gameList, "Games");
}

TEST(LobbyServer, SeparatorsCannotForgeRows) {
    LobbyServer server;
    Client watcher(server.port());
    watcher.join("watcher");
    Client evil(server.port());
    // Carriage return, tab, line feed and NUL each become one space: "ev\ril\t99\nx\0y" turns into
    // "ev il 99 x y". Left as they were, they would read as further rows or fields of the user
    // list.
    evil.join("ev\ril\t99\nx\0y"s);
    const std::string in = watcher.expect("userin");
    // The one tab left is the server's own, between name and id.
    EXPECT_EQ(std::count(in.begin(), in.end(), '\t'), 1);
    // The set is a std::string so that NUL is among the characters searched for; a plain literal
    // would stop before it.
    EXPECT_EQ(in.find_first_of("\r\n\0"s), std::string::npos);
    EXPECT_EQ(in, "ev il 99 x y\t" + evil.id);
    EXPECT_EQ(evil.userList, "watcher\t" + watcher.id + "\rev il 99 x y\t" + evil.id);

    evil.send("newgame", "fake\rrow\t1" + std::string(17, ' ') + "-1.2.3.4");
    const std::string listed = watcher.expect("Newgame");
    EXPECT_EQ(listed, "fake row 1" + std::string(17, ' ') + "-1.2.3.4");
    // It is withdrawn by the row as listed.
    evil.send("deletegame", listed);
    EXPECT_EQ(watcher.expect("deletegame"), listed);

    evil.send("chat", "line\rwatcher: forged\x01");
    // In chat a carriage return becomes a space, and so does the control character \x01, hence the
    // blank at the end.
    EXPECT_EQ(watcher.expect("chat"), "ev il 99 x y: line watcher: forged ");
    // A private message keeps its line breaks; a NUL cannot cut it short.
    evil.send("private", watcher.id + "\0a\0b\r\nc"s);
    // The first NUL ends the id and is kept; the second belongs to the text and becomes a space,
    // while "\r\n" passes unchanged.
    EXPECT_EQ(watcher.expect("private"), evil.id + "\0a b\r\nc"s);
    // Text that is not UTF-8 is mended.
    evil.send("chat", "caf\xC3\xA9 \xFF\xC3");
    // The valid two-byte character stays. The byte \xFF and the \xC3 with nothing after it become
    // one question mark each.
    EXPECT_EQ(watcher.expect("chat"), "ev il 99 x y: caf\xC3\xA9 ??");
}

TEST(LobbyServer, CapsTheLengthsOfTexts) {
    LobbyServer server;
    Client watcher(server.port());
    watcher.join("watcher");
    Client talker(server.port());
    talker.join(std::string(100, 'n'));
    const std::string nick(proto::kMaxNicknameBytes, 'n');
    EXPECT_EQ(watcher.expect("userin"), nick + "\t" + talker.id);

    Client nameless(server.port());
    nameless.join("");
    // An empty name is replaced by one made from the id: connection 3 would be listed as "Guest
    // 3".
    EXPECT_EQ(watcher.expect("userin"), "Guest " + nameless.id + "\t" + nameless.id);

    talker.send("chat", std::string(3000, 'c'));
    // The cap holds for the text alone; the nickname and ": " come on top of it. For private
    // messages, likewise, the id and the NUL are not counted.
    EXPECT_EQ(watcher.expect("chat"), nick + ": " + std::string(proto::kMaxChatTextBytes, 'c'));
    talker.send("private", watcher.id + "\0"s + std::string(5000, 'p'));
    EXPECT_EQ(watcher.expect("private"), talker.id + "\0"s + std::string(proto::kMaxPrivateTextBytes, 'p'));
    // Cut at a character boundary: no half of a two-byte character.
    talker.send("chat", std::string(proto::kMaxChatTextBytes - 1, 'c') + "\xC3\xA9");
    // The text sent is one byte above the cap. Cutting exactly at the cap would keep \xC3 without
    // its second byte, so the whole character goes and one byte less than the cap arrives.
    EXPECT_EQ(watcher.expect("chat"), nick + ": " + std::string(proto::kMaxChatTextBytes - 1, 'c'));

    // A row above its cap is not listed (cutting it would cut the address).
    talker.send("newgame", std::string(proto::kMaxGameRowBytes + 1, 'g'));
    talker.send("newgame", "");
    auto told = talker.fence();
    EXPECT_EQ(count(told, "Newgame"), 0u);
    // Must stop the test when it fails: with fewer than two frames, size() - 2 would wrap around
    // and index far outside the vector.
    ASSERT_GE(told.size(), 2u);  // told why, after the echoes of its own chat
    EXPECT_EQ(told[told.size() - 2].data, "* The game was not listed: its row is empty or too long.");
    EXPECT_EQ(told[told.size() - 1].data, "* The game was not listed: its row is empty or too long.");
    EXPECT_EQ(count(watcher.fence(), "Newgame"), 0u);
}

TEST(LobbyServer, BeforeHelloOnlyHelloIsReadAndUnknownCommandsAreIgnored) {
    LobbyServer server;
    Client watcher(server.port());
    watcher.join("watcher");
    Client early(server.port());
    early.id = early.expect("welcome");
    early.send("chat", "too early");
    early.send("newgame", row("early", "1.1.1.1"));
    early.send("private", watcher.id + "\0early"s);
    early.send("frobnicate", "x");
    early.send("Hello", "early");
    // The lists are the next frames after welcome, so the commands sent before Hello brought
    // neither a reply nor a disconnection.
    EXPECT_EQ(early.expect("UserList"), "watcher\t" + watcher.id + "\rearly\t" + early.id);
    early.expect("gamelist");
    early.send("frobnicate", "x");
    early.send("", "");
    // Command names are matched by case: in capitals this is one more unknown command, and the row
    // is not listed.
    early.send("NEWGAME", row("caps", "1.1.1.1"));
    early.send("Hello", "again");  // a second Hello changes nothing
    auto seen = watcher.fence();
    // A single frame in all this time covers several cases at once: the early chat, row and
    // private message, the unknown commands and the second Hello all left no trace with the
    // watcher.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "userin");
    EXPECT_EQ(seen[0].data, "early\t" + early.id);
    EXPECT_TRUE(early.fence().empty());
}

TEST(LobbyServer, ARefusedFrameClosesTheConnectionWithTheUsualCleanUp) {
    // The literals are split after \xFC because a hex escape takes in every hex digit that
    // follows; joined up, the digits of the header would become part of it. The two oversized
    // frames are one byte above their caps.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"digit count above 10", "\xFC" "011001" "1"},
        {"length not decimal", "\xFC" "001001" "x1"},
        {"data above its cap", proto::encodeFrame("chat", std::string(proto::kMaxClientDataBytes + 1, 'x'))},
        {"command above its cap", proto::encodeFrame(std::string(proto::kMaxCommandBytes + 1, 'c'), "")},
    };
    LobbyServer server;
    Client stay(server.port());
    stay.join("stay");
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        // Hides the vector of the same name inside the body; the loop goes on over the vector,
        // which it bound before the first pass.
        Client bad(server.port());
        bad.join("bad");
        stay.expect("userin");
        const std::string game = row("bad game", "1.2.3.4");
        bad.send("newgame", game);
        // Waiting for the row makes sure there is a game to withdraw before the refused bytes are
        // sent.
        stay.expect("Newgame");
        bad.sendRaw(bytes);
        EXPECT_TRUE(bad.waitClosed());
        EXPECT_EQ(stay.expect("deletegame"), game);
        EXPECT_EQ(stay.expect("userleft"), bad.id);
    }
    EXPECT_TRUE(server.process().waitForOutput("protocol error from connection"));
}

TEST(LobbyServer, ClosesAConnectionThatSaysNoHelloInTime) {
    LobbyServer server({"--hello-timeout", "1"});
    Client silent(server.port());
    Client talker(server.port());
    silent.expect("welcome");
    talker.join("talker");
    EXPECT_TRUE(silent.waitClosed());
    // The one that said Hello in time stays.
    EXPECT_TRUE(talker.fence().empty());
    EXPECT_FALSE(talker.closed());
    EXPECT_TRUE(server.process().waitForOutput("no Hello within the time allowed"));
}

TEST(LobbyServer, DisconnectsAReaderTooSlowInsteadOfBufferingWithoutBound) {
    // Helpers each send a burst of long private messages to a client that
    // reads nothing, well beyond the output queue cap and the kernel buffers.
    constexpr int kHelpers = 48;
    // The slow client and its 48 helpers make 49 connections from one address, so the limit per
    // address is set above that.
    LobbyServer server({"--max-per-address", "64"});
    Client slow(server.port(), 4096);
    // Only the welcome is read, for the id; Hello is then sent by hand, as join() would go on to
    // read the lists.
    slow.id = slow.expect("welcome");
    slow.send("Hello", "slow");
    std::vector<std::unique_ptr<Client>> helpers;
    for (int i = 0; i < kHelpers; ++i) {
        helpers.push_back(std::make_unique<Client>(server.port()));
        helpers.back()->join("helper" + std::to_string(i));
    }
    // Each helper stays within its own message burst, so the volume has to come from the number of
    // helpers and the full length of each text.
    const std::string message = slow.id + "\0"s + std::string(proto::kMaxPrivateTextBytes, 'm');
    for (auto& h : helpers)
        for (int k = 0; k < static_cast<int>(proto::kMessageBurst); ++k) h->send("private", message);
    // Not a byte read by the slow client: it is closed and the others are told.
    EXPECT_TRUE(helpers.front()->until("userleft", slow.id, 4 * kWait));
    EXPECT_TRUE(server.process().waitForOutput("reads too slowly"));
}

TEST(LobbyServer, HoldsAChatFloodToItsBucket) {
    LobbyServer server;
    Client watcher(server.port()), flooder(server.port());
    watcher.join("watcher");
    flooder.join("flooder");
    watcher.expect("userin");
    for (int i = 0; i < 60; ++i) flooder.send("chat", "spam " + std::to_string(i));
    const std::string fence = row("fence", "1.1.1.1");
    // Sent last on the same connection, the row marks the end of the flood: once a client sees it,
    // the chat that passed has already come.
    flooder.send("newgame", fence);  // another bucket: it passes, after all the chat
    auto seen = watcher.until("Newgame", fence);
    ASSERT_TRUE(seen);
    const std::size_t passed = count(*seen, "chat");
    EXPECT_GE(passed, static_cast<std::size_t>(proto::kMessageBurst));
    EXPECT_LE(passed, static_cast<std::size_t>(proto::kMessageBurst) + 4);  // + refills while it ran
    // The flooder is told once and stays connected.
    auto own = flooder.until("Newgame", fence);
    ASSERT_TRUE(own);
    // The extra one is the notice, which also comes as a chat frame: if 20 messages pass, the
    // flooder sees 21.
    EXPECT_EQ(count(*own, "chat"), passed + 1);
    EXPECT_FALSE(flooder.closed());
}

TEST(LobbyServer, RefusesConnectionsBeyondItsLimits) {
    // With two clients connected the total still has room for a third, so the refusal can come
    // only from the limit per address.
    LobbyServer server({"--max-per-address", "2", "--max-clients", "3"});
    auto a = std::make_unique<Client>(server.port());
    Client b(server.port());
    a->join("a");
    b.join("b");
    Client refused(server.port());
    // The reason comes as a chat frame in place of the welcome.
    EXPECT_EQ(refused.expect("chat"), "Too many connections from your address.");
    EXPECT_TRUE(refused.waitClosed());
    // Once one has gone, another is welcome.
    const std::string aId = a->id;
    a.reset();
    // Waits until the server has noticed the departure; connecting sooner could still meet the
    // full limit.
    b.until("userleft", aId);
    Client c(server.port());
    c.join("c");
    EXPECT_TRUE(server.process().waitForOutput("refused a connection from 127.0.0.1"));
}

TEST(LobbyServer, RefusesConnectionsBeyondItsMaximum) {
    LobbyServer server({"--max-clients", "2"});
    Client a(server.port()), b(server.port());
    a.join("a");
    b.join("b");
    Client refused(server.port());
    EXPECT_EQ(refused.expect("chat"), "The lobby is full. Please try again later.");
    EXPECT_TRUE(refused.waitClosed());
}

TEST(LobbyServer, StopsCleanlyOnSigtermAndSigint) {
    for (int sig : {SIGTERM, SIGINT}) {
        // Port 0 lets the system choose a free port, which is then read from the output.
        Process process({lobbyPath(), "--port", "0", "--bind", "127.0.0.1"});
        auto line = process.waitForOutput("listening on port ");
        ASSERT_TRUE(line);
        // "listening on port " is 18 characters long, so the number starts at index 18.
        Client c(static_cast<std::uint16_t>(std::stoi(line->substr(18))));
        c.join("c");
        process.signal(sig);
        EXPECT_TRUE(c.waitClosed());
        const auto status = process.waitExit();
        ASSERT_TRUE(status);
        // An exit status means something only if the process ended by itself; one killed by the
        // signal would fail the first half.
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << process.output();
        EXPECT_NE(process.output().find(sig == SIGTERM ? "stopping on SIGTERM" : "stopping on SIGINT"), std::string::npos);
        EXPECT_NE(process.output().find("stopped (connections served: 1,"), std::string::npos) << process.output();
    }
}

TEST(LobbyServer, ExplainsItsOptionsAndRefusesUnknownOnes) {
    {
        Process help({lobbyPath(), "--help"});
        const auto status = help.waitExit();
        ASSERT_TRUE(status);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        for (const char* option : {"--port", "--bind", "--max-clients", "--max-per-address", "--hello-timeout", "4021"})
            EXPECT_NE(help.output().find(option), std::string::npos) << option;
    }
    // In turn: an unknown option, a port above 65535, a limit of zero, an option without its
    // value, and a negative time.
    for (std::vector<std::string> args : {std::vector<std::string>{"--frob"}, {"--port", "70000"}, {"--max-clients", "0"},
                                          {"--port"}, {"--hello-timeout", "-1"}}) {
        // The program's path goes in front, so args[1] in the failure message is the option being
        // refused.
        args.insert(args.begin(), lobbyPath());
        Process bad(args);
        const auto status = bad.waitExit();
        ASSERT_TRUE(status);
        EXPECT_EQ(WEXITSTATUS(*status), 2) << args[1];
        EXPECT_NE(bad.output().find("Usage"), std::string::npos);
    }
    Process badBind({lobbyPath(), "--port", "0", "--bind", "not-an-address"});
    const auto status = badBind.waitExit();
    ASSERT_TRUE(status);
    // A well-formed command line with an address that cannot be used ends with status 1, apart
    // from the 2 for wrong usage.
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_NE(badBind.output().find("not a numeric"), std::string::npos) << badBind.output();
}

}  // namespace
