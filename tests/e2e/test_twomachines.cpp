// Two real Pelgrove processes on loopback playing one game: the host presses
// Multiplayer and Create, the joiner Multiplayer and Join, both count down, each steers its creature
// with real key presses, dots and wins on each side, to the final result;
// after every key the other machine's board is the same (the creatures'
// facings aside: a blocked move turns the creature on the other board only).
// End game on one machine ends the game on the other with "Disconnected.".
// Each machine's random source is seeded, so that every run draws the same
// teleports.
#include "board/level/geometry.h"
#include "level_files.h"
#include "../board/walk.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using pelgrove::board::Facing;

constexpr int kWait = 10000;  // ms: the longest wait on one report
// The machines' random seeds.
constexpr unsigned long long kHostSeed = 1, kJoinerSeed = 2;

// One report line of a machine: its event and its fields.
struct Report {
    std::string event;
    std::map<std::string, std::string> fields;
    const std::string& operator[](const std::string& key) const {
        static const std::string none;
        const auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
    int number(const std::string& key) const { return std::stoi((*this)[key]); }
    // The board with both creatures' facings left out.
    std::string boardWithoutFacings() const {
        std::string b = (*this)["board"];
        for (char& c : b) {
            if (c == 'l' || c == 'r' || c == 'u' || c == 'd') c = 'g';
            if (c == 'L' || c == 'R' || c == 'U' || c == 'D') c = 'G';
        }
        return b;
    }
    // What both machines must agree on.
    std::string game() const {
        return boardWithoutFacings() + " green " + (*this)["green"] + " red " + (*this)["red"] + " score " +
               (*this)["score"] + " level " + (*this)["level"] + " running " + (*this)["running"] + " result " +
               (*this)["result"];
    }
};

Report parse(const std::string& line) {
    Report r;
    std::size_t at = 0;
    for (std::size_t end; at <= line.size(); at = end + 1) {
        end = line.find('\t', at);
        if (end == std::string::npos) end = line.size();
        const std::string part = line.substr(at, end - at);
        if (r.event.empty()) {
            r.event = part;
            continue;
        }
        const std::size_t eq = part.find('=');
        r.fields[part.substr(0, eq)] = eq == std::string::npos ? "" : part.substr(eq + 1);
    }
    return r;
}

// A Pelgrove process steered through its stdin (tests/e2e/peer.cpp).
class Machine {
public:
    Machine(const QString& name, const QString& programFolder, const QString& home, unsigned long long seed)
        : name_(name) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home + "/" + name + "/config");
        env.insert("XDG_RUNTIME_DIR", home + "/" + name + "/runtime");
        QDir().mkpath(home + "/" + name + "/runtime");
        QFile::setPermissions(home + "/" + name + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(PELGROVE_PEER, {programFolder, QString::number(seed)});
        EXPECT_TRUE(process_.waitForStarted(kWait)) << name.toStdString();
        waitFor("ready");
        command("speed 20");  // the countdown's ticks 75 ms apart, the joiner's reset after 50 ms
    }
    ~Machine() {
        process_.write("quit\n");
        if (!process_.waitForFinished(kWait)) process_.kill();
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit) << name_.toStdString();
        EXPECT_EQ(process_.exitCode(), 0) << name_.toStdString();
    }

    // The next report that `pred` accepts; every report read on the way
    // becomes last().
    Report waitFor(const std::function<bool(const Report&)>& pred, const std::string& what) {
        QDeadlineTimer deadline(kWait);
        for (;;) {
            while (process_.canReadLine()) {
                last_ = parse(process_.readLine().trimmed().toStdString());
                if (pred(last_)) return last_;
            }
            if (deadline.hasExpired() || !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                ADD_FAILURE() << name_.toStdString() << ": no report " << what << "; the last was " << last_.event
                              << " " << last_.game() << " status " << last_["status"];
                return last_;
            }
        }
    }
    Report waitFor(const std::string& event) {
        return waitFor([&](const Report& r) { return r.event == event; }, event);
    }
    // Sends a command and returns its answer.
    Report command(const std::string& line) {
        process_.write((line + "\n").c_str());
        const std::string name = line.substr(0, line.find(' '));
        return waitFor(name == "create" ? "listening" : name);
    }
    const Report& last() const { return last_; }

private:
    QString name_;
    QProcess process_;
    Report last_;
};

std::string keyName(Facing f) {
    static const char* const names[] = {"left", "right", "up", "down"};
    return names[static_cast<int>(f)];
}

class TwoMachines : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    void start(const QString& programFolder) {
        host = std::make_unique<Machine>("host", programFolder, home.path(), kHostSeed);
        joiner = std::make_unique<Machine>("joiner", programFolder, home.path(), kJoinerSeed);
        const Report listening = host->command("create");
        EXPECT_EQ(listening["status"], "Waiting for player...|");
        EXPECT_EQ(joiner->command("join " + listening["port"])["status"], "Looking for a server.|");
        for (Machine* m : {host.get(), joiner.get()})
            EXPECT_EQ(m->waitFor("connected")["dialog"], "closed") << "the link closes the dialog";
    }
    // Both countdowns run through; returns whether a level runs.
    bool countDown() {
        const std::vector<std::string> labels = {"2", "1", "0", "-"};
        for (Machine* m : {host.get(), joiner.get()}) {
            std::vector<std::string> seen;
            const Report end = m->waitFor(
                [&](const Report& r) {
                    if (r.event == "tick") seen.push_back(r["countdown"]);
                    return r.event == "tick" && r["live"] == "1";
                },
                "of the countdown's end");
            EXPECT_EQ(seen, labels);
        }
        EXPECT_EQ(host->last().game(), joiner->last().game()) << "both load the same level";
        return host->last()["running"] == "1";
    }
    // A real key press on `mover`; then the other machine reads what it sent
    // until its board is the mover's.
    Report press(Machine& mover, Facing f) {
        Machine& other = &mover == host.get() ? *joiner : *host;
        const Report after = mover.command("key " + keyName(f));
        other.waitFor([&](const Report& r) { return r.event == "data" && r.game() == after.game(); },
                      "of the same board as " + after.game());
        return after;
    }
    // Steers `mover`'s creature onto the goal, over ground where it can and
    // through dots where it must (a black dot's teleport makes it find a new
    // way). When the other creature bars every way, it eats a white dot to
    // throw it off, or, with none in reach, the other machine steps aside.
    void walkToGoal(Machine& mover) {
        const bool green = &mover == host.get();
        Machine& other = green ? *joiner : *host;
        const auto ownScore = [&](const Report& r) {
            const std::string& s = r["score"];
            return std::stoi(green ? s : s.substr(s.find(':') + 1));
        };
        const int score = ownScore(mover.last());
        for (int k = 0; k < 1000; ++k) {
            const Report& r = mover.last();
            const std::string board = r["board"];
            const int from = r.number(green ? "green" : "red"), barring = r.number(green ? "red" : "green");
            const auto free = [&](int c) { return board[static_cast<std::size_t>(c)] == '.'; };
            const auto passable = [&](int c) { return board[static_cast<std::size_t>(c)] != '#' && c != barring; };
            auto f = testwalk::firstStep(from, static_cast<int>(board.find('*')), free);
            if (!f) f = testwalk::firstStep(from, static_cast<int>(board.find('*')), passable);
            for (std::size_t dot = board.find('o'); !f && dot != std::string::npos; dot = board.find('o', dot + 1))
                f = testwalk::firstStep(from, static_cast<int>(dot), passable);
            if (!f) {
                press(other, static_cast<Facing>(k % 4));
                continue;
            }
            const Report after = press(mover, *f);
            if (after["running"] != "1") {
                EXPECT_EQ(ownScore(after), score + 1) << "the walker won";
                return;
            }
        }
        ADD_FAILURE() << "the walk did not end";
    }

    QTemporaryDir home;
    std::unique_ptr<Machine> host, joiner;
};

// Three small levels: dots on each side, a win on each, and a tie.
TEST_F(TwoMachines, PlayALevelSeriesToATieWithDotsAndWinsOnEachSide) {
    testfiles::writeFile(home.path(), "game/Levels/Level 01", testfiles::levelText({}, 400, "Dots"));
    testfiles::writeFile(home.path(), "game/Levels/Level 02", testfiles::levelText({70, 71, 72}, 300, "Race"));
    start(home.filePath("game"));
    ASSERT_TRUE(countDown());
    ASSERT_EQ(host->last()["board"][38], 'x') << "the fixed dots";
    ASSERT_EQ(host->last()["board"][231], 'o');

    // Green eats the black dot on 38 and lands somewhere: both boards show where.
    for (int k = 0; k < 5; ++k) press(*host, Facing::Left);
    const Report black = press(*host, Facing::Left);
    EXPECT_EQ(black["board"][38], '.');
    EXPECT_NE(black.number("green"), 39);
    // The seed throws green out of red's way down (column 1, from 24 to the
    // white dot); another seed might not.
    const auto inRedsWay = [](int cell) { return cell > 24 && cell < 231 && (cell - 24) % 23 == 0; };
    ASSERT_FALSE(inRedsWay(black.number("green"))) << "green landed on " << black.number("green");
    // Red walks down onto the white dot on 231: green is thrown, on both boards.
    for (int k = 0; k < 8; ++k) press(*joiner, Facing::Down);
    const int greenBefore = joiner->last().number("green");
    const Report white = press(*joiner, Facing::Down);
    EXPECT_EQ(white["board"][231], '.');
    EXPECT_EQ(white.number("red"), 208);
    EXPECT_NE(white.number("green"), greenBefore);

    walkToGoal(*host);  // green wins level 1
    EXPECT_EQ(joiner->last()["score"], "1:0");
    ASSERT_TRUE(countDown());
    EXPECT_EQ(host->last()["level"], "2");

    press(*host, Facing::Down);  // both machines' keys act
    walkToGoal(*joiner);         // red wins level 2, the last
    EXPECT_FALSE(countDown()) << "the series has ended";
    for (Machine* m : {host.get(), joiner.get()}) {
        EXPECT_EQ(m->last()["result"], "TIE");
        EXPECT_EQ(m->last()["score"], "1:1");
    }
}

// The shipped series to its final result: each level won by the machine
// that `greenWins` names.
struct SeriesCase {
    const char* result;
    const char* score;
    bool (*greenWins)(int level);
};

class ShippedSeries : public TwoMachines, public testing::WithParamInterface<SeriesCase> {};

TEST_P(ShippedSeries, PlayedToTheFinalResult) {
    const QString folder = qEnvironmentVariable("PELGROVE_PROGRAM_DIR");
    ASSERT_TRUE(QDir(folder + "/Levels").exists()) << folder.toStdString();
    start(folder);
    int level = 0;
    while (countDown()) {
        ++level;
        ASSERT_EQ(host->last().number("level"), level);
        walkToGoal(GetParam().greenWins(level) ? *host : *joiner);
    }
    EXPECT_EQ(level, 18);
    for (Machine* m : {host.get(), joiner.get()}) {
        EXPECT_EQ(m->last()["result"], GetParam().result);
        EXPECT_EQ(m->last()["score"], GetParam().score);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Results, ShippedSeries,
    testing::Values(SeriesCase{"GREEN WINS", "10:8", [](int level) { return level % 2 == 1 || level == 18; }},
                    SeriesCase{"TIE", "9:9", [](int level) { return level % 2 == 1; }}));

// End game on either machine ends the game on both.
TEST_F(TwoMachines, EndGameOnOneMachineIsDisconnectedOnTheOther) {
    testfiles::writeFile(home.path(), "game/Levels/Level 01", testfiles::levelText({}, 400, "One"));
    for (bool hostEnds : {true, false}) {
        SCOPED_TRACE(hostEnds ? "the host ends" : "the joiner ends");
        start(home.filePath("game"));
        ASSERT_TRUE(countDown());
        press(*host, Facing::Down);
        press(*joiner, Facing::Right);
        Machine& ender = hostEnds ? *host : *joiner;
        Machine& other = hostEnds ? *joiner : *host;
        const Report ended = ender.command("click endgame");
        EXPECT_EQ(ended["running"], "0");
        EXPECT_EQ(ended["linked"], "0");
        const Report lost = other.waitFor("ended");
        EXPECT_NE(lost["status"].find("Disconnected.|"), std::string::npos) << lost["status"];
        EXPECT_EQ(lost["running"], "0");
        EXPECT_EQ(lost["linked"], "0");
        EXPECT_EQ(lost["score"], "0:0");
        EXPECT_EQ(ended["status"].find("Disconnected."), std::string::npos) << "a local end is silent";
        host.reset();
        joiner.reset();
    }
}

}  // namespace
