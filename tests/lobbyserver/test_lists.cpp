// The lists that new users are sent: the shared row list (against a plain
// list through long runs of changes, and old copies kept unchanged) and the
// "UserList" and "gamelist" frames made over it.
#include "protocol/frame.h"
#include "lobbyserver/listframes.h"
#include "lobbyserver/rowlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace pelgrove::lobbyserver;
namespace proto = pelgrove::protocol;

namespace {

// The plain list that a RowList must match: keys and texts in order.
struct Model {
    std::vector<std::pair<RowList::Key, std::string>> rows;
    // Each row is written with a '\r' before it, the first one too, so a row costs one byte more
    // than its text: "row 1" counts as 6. That is the form RowList::text() is held to, and why
    // `modelBytes` moves by 1 + size.
    std::string text() const {
        std::string all;
        for (const auto& row : rows) all.append("\r").append(row.second);
        return all;
    }
};

// Joins the pieces handed out from byte `from` to the end. The callback returns true to ask for
// the next piece; false would end the walk early.
std::string piecesFrom(const RowList& list, std::size_t from) {
    std::string got;
    list.pieces(from, [&](std::string_view piece) {
        got.append(piece);
        return true;
    });
    return got;
}

TEST(RowList, MatchesAPlainListThroughLongRunsOfChangesAndKeepsOldCopiesAsTheyWere) {
    std::mt19937 random(20240611);
    RowList list;
    Model model;
    // Keys only go up and are not reused after an erase, so rows are pushed in ascending key
    // order.
    RowList::Key next = 1;
    std::vector<std::pair<RowList, std::string>> kept;  // copies with their text at the time
    std::size_t modelBytes = 0;
    auto push = [&] {
        const std::string text = "row " + std::to_string(next) + std::string(random() % 40, 'x');
        // pushBack returns the changed list and leaves the one it is called on as it was, so the
        // result has to be assigned. The copies in `kept` depend on this.
        list = list.pushBack(next, text);
        model.rows.emplace_back(next++, text);
        modelBytes += 1 + text.size();
    };
    // Needs at least one row, as it takes a remainder by the row count; both callers check for an
    // empty model first.
    auto eraseRandom = [&] {
        const std::size_t i = random() % model.rows.size();
        list = list.erase(model.rows[i].first);
        // Subtracted before the model drops the row, while index i still refers to it.
        modelBytes -= 1 + model.rows[i].second.size();
        model.rows.erase(model.rows.begin() + static_cast<std::ptrdiff_t>(i));
    };
    auto check = [&](int step) {
        ASSERT_EQ(list.rows(), model.rows.size());
        ASSERT_EQ(list.bytes(), modelBytes) << "step " << step;
        // Counts are compared at each step, the whole text only at each 250th because that costs a
        // pass over the list. The phases leave 5000, 50, 3050 and then 4050 rows; with the
        // emptying that makes 20000 steps and 80 kept copies.
        if (step % 250 == 0) {
            ASSERT_EQ(list.text(), model.text()) << "step " << step;
            kept.emplace_back(list, model.text());
        }
    };
    // Grow past several levels, thin out to a few rows, grow again, mixed.
    const std::vector<std::pair<int, int>> phases = {{5000, 0}, {0, 4950}, {3000, 0}, {2000, 1000}};
    int step = 0;
    for (const auto& [pushes, erases] : phases) {
        std::vector<bool> ops(static_cast<std::size_t>(pushes), true);
        ops.insert(ops.end(), static_cast<std::size_t>(erases), false);
        std::shuffle(ops.begin(), ops.end(), random);
        for (bool isPush : ops) {
            // An erase drawn while the model is empty becomes a push.
            if (isPush || model.rows.empty()) push();
            else eraseRandom();
            check(step++);
        }
    }
    // And empty it.
    while (!model.rows.empty()) {
        eraseRandom();
        check(step++);
    }
    EXPECT_EQ(list.rows(), 0u);
    EXPECT_EQ(list.text(), "");
    // The copies were taken at many sizes, and `list` has since been changed down to nothing; a
    // change that wrote into shared rows would show here.
    for (const auto& [copy, text] : kept) EXPECT_EQ(copy.text(), text);
}

TEST(RowList, ErasingAKeyItDoesNotHoldChangesNothing) {
    RowList list;
    for (RowList::Key k = 10; k <= 100; k += 10) list = list.pushBack(k, std::to_string(k));
    const std::string before = list.text();
    // The keys tried lie before the first row (0, 5), between two rows (15) and after the last
    // (101, 1000).
    for (RowList::Key k : {0, 5, 15, 101, 1000}) EXPECT_EQ(list.erase(k).text(), before) << k;
    EXPECT_EQ(RowList().erase(1).rows(), 0u);
}

TEST(RowList, HandsOutItsBytesFromAnyOffset) {
    RowList list;
    for (RowList::Key k = 1; k <= 300; ++k) list = list.pushBack(k, "user" + std::to_string(k) + "\t" + std::to_string(k));
    // Takes out keys 1, 4, ... 298, so 200 of the 300 rows remain, with gaps in the keys.
    for (RowList::Key k = 1; k <= 300; k += 3) list = list.erase(k);
    const std::string all = list.text();
    // Goes two bytes past the end, where nothing may be handed out. The min is needed because
    // substr throws for a start beyond the size.
    for (std::size_t from = 0; from <= all.size() + 2; ++from)
        ASSERT_EQ(piecesFrom(list, from), all.substr(std::min(from, all.size()))) << "from " << from;
    // A reader may stop at any piece.
    std::size_t calls = 0;
    // The second call returns false, so a third must not come. The list has to be long enough for
    // at least two pieces.
    list.pieces(0, [&](std::string_view) { return ++calls < 2; });
    EXPECT_EQ(calls, 2u);
}

TEST(ListFrames, FrameHeadsMatchTheCodecAtEveryLengthOfTheLength) {
    // The sizes include both sides of a new decimal digit, 9 and 10, 99 and 100, and the empty
    // frame.
    for (std::size_t size : {0u, 1u, 9u, 10u, 99u, 100u, 65535u, 1000000u}) {
        const std::string data(size, 'd');
        EXPECT_EQ(frameHead("UserList", size) + data, proto::encodeFrame("UserList", data)) << size;
    }
}

TEST(ListFrames, AreTheUserListAndTheGameListAsTheCodecWritesThem) {
    struct Case {
        const char* name;
        std::vector<std::string> users, games;
    };
    const std::vector<Case> cases = {
        {"one user, no game", {"anna\t1"}, {}},
        {"users and games", {"anna\t1", "bo\t2", "cy\t3"}, {"g1 -10.0.0.1", "g2 -10.0.0.2"}},
        {"many", std::vector<std::string>(500, "somebody\t12345"), std::vector<std::string>(100, std::string(128, 'g'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowList users, games;
        std::string userData, gameData = "Games";
        // One counter serves both lists, so the keys of the games start after those of the users
        // and not at 1.
        RowList::Key key = 1;
        for (const auto& u : c.users) {
            users = users.pushBack(key++, u);
            // The first user has no '\r' before it, while the first game follows "Games" with one.
            // For two users the data is "anna\t1\rbo\t2", though the row list's own text starts
            // with '\r'.
            userData += (userData.empty() ? "" : "\r") + u;
        }
        for (const auto& g : c.games) {
            games = games.pushBack(key++, g);
            gameData += "\r" + g;
        }
        const ListFrames frames(users, games);
        const std::string expected = proto::encodeFrame("UserList", userData) + proto::encodeFrame("gamelist", gameData);
        ASSERT_EQ(frames.size(), expected.size());
        EXPECT_EQ(frames.bytes(), expected);
        // In the "many" case the rows take 15 and 129 bytes with their '\r'. Neither shares a
        // factor with 7, so the offsets still fall on each position within a row.
        for (std::size_t from = 0; from < expected.size(); from += 7) {
            std::string got;
            frames.pieces(from, [&](std::string_view piece) {
                got.append(piece);
                return true;
            });
            ASSERT_EQ(got, expected.substr(from)) << "from " << from;
        }
    }
}

}  // namespace
