// The framework's Timer on the wall clock and on a test clock: the modes,
// stopping, restarting, the Action, errors in it and the end with its owner;
// and the order in which a test clock gives ticks.
#include "core/errors.h"
#include "core/timer.h"

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using fw::TestClock;
using fw::Timer;

namespace {

constexpr int kPeriod = 5;            // ms; short, so that the tests run fast
constexpr int kQuiet = 20 * kPeriod;  // a time in which a wrong tick would come
constexpr int kPatience = 10000;      // how long a wait for an expected tick may take

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kPatience); }

// The time for ticks on one of the two clocks: on a test clock, time moves
// on only here; on the wall clock, the event loop runs meanwhile.
class Time {
public:
    explicit Time(bool testClock) {
        if (testClock) clock_.emplace();
    }
    bool testClock() const { return clock_.has_value(); }
    // Until `done` holds (at most kPatience ms).
    bool until(const std::function<bool()>& done) {
        if (!clock_) return waitFor(done);
        for (int ms = 0; ms < kPatience && !done(); ++ms) clock_->advance(1);
        return done();
    }
    // The time in which a wrong tick would come: on the wall clock until a
    // timer started now with that period ticks (a wrong tick due before it
    // comes first).
    void quiet() {
        if (clock_) {
            clock_->advance(kQuiet);
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(kQuiet, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    std::optional<TestClock> clock_;
};

class TimerTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        fw::setUnhandledErrorReport([this](const std::string& message) { reports.push_back(message); });
    }
    void TearDown() override { fw::setUnhandledErrorReport({}); }

    std::vector<std::string> reports;
    Time time{GetParam()};
};

// Cases that hold on either clock run on both.
INSTANTIATE_TEST_SUITE_P(Clocks, TimerTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnATestClock" : "OnTheWallClock";
                         });

TEST_P(TimerTest, ModesGiveTheirNumberOfTicks) {
    struct Case {
        const char* name;
        int mode;
        bool offAtOnce;  // set to 0 right after it was set to `mode`
        int offAfter;    // the Action sets 0 on this tick (0: never)
        int ticks;
    };
    const Case cases[] = {
        {"never started", Timer::ModeOff, false, 0, 0},
        {"single", Timer::ModeSingle, false, 0, 1},
        {"multiple, off from its own Action", Timer::ModeMultiple, false, 3, 3},
        {"single, off before its tick", Timer::ModeSingle, true, 0, 0},
        {"multiple, off before its first tick", Timer::ModeMultiple, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        timer.setPeriod(kPeriod);
        int ticks = 0;
        std::vector<int> modeInAction;
        timer.Action = [&] {
            ++ticks;
            modeInAction.push_back(timer.Mode());
            if (ticks == c.offAfter) timer.setMode(Timer::ModeOff);
        };
        timer.setMode(c.mode);
        if (c.offAtOnce) timer.setMode(Timer::ModeOff);
        ASSERT_TRUE(time.until([&] { return ticks >= c.ticks; }));
        time.quiet();
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(timer.Mode(), Timer::ModeOff);
        // A single timer is already off when its Action runs; a multiple one is not.
        for (int mode : modeInAction) EXPECT_EQ(mode, c.mode == Timer::ModeSingle ? Timer::ModeOff : c.mode);
    }
}

TEST_P(TimerTest, OffStopsAtOnceEvenWhenTheTickIsDueNow) {
    // Two timers due at the same moment; the first tick of `stopper` turns
    // `other` off, and `other` must not tick after that.
    Timer other, stopper;
    other.setPeriod(kPeriod);
    stopper.setPeriod(kPeriod);
    std::string order;
    other.Action = [&] { order += 'o'; };
    stopper.Action = [&] {
        order += 'S';
        other.setMode(Timer::ModeOff);
        stopper.setMode(Timer::ModeOff);
    };
    other.setMode(Timer::ModeMultiple);
    stopper.setMode(Timer::ModeMultiple);
    ASSERT_TRUE(time.until([&] { return order.find('S') != std::string::npos; }));
    time.quiet();
    EXPECT_EQ(order.find('o', order.find('S')), std::string::npos) << order;
}

TEST_P(TimerTest, ActionMayStartASingleTimerAgain) {
    Timer timer;
    timer.setPeriod(kPeriod);
    int ticks = 0;
    timer.Action = [&] {
        if (++ticks < 3) timer.setMode(Timer::ModeSingle);
    };
    timer.setMode(Timer::ModeSingle);
    ASSERT_TRUE(time.until([&] { return ticks >= 3; }));
    time.quiet();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(timer.Mode(), Timer::ModeOff);
}

TEST_P(TimerTest, ExceptionInActionGoesToTheReportAndTheTimerGoesOn) {
    Timer timer;
    timer.setPeriod(kPeriod);
    int ticks = 0;
    timer.Action = [&] {
        ++ticks;
        throw std::runtime_error("tick " + std::to_string(ticks) + " failed");
    };
    timer.setMode(Timer::ModeMultiple);
    ASSERT_TRUE(time.until([&] { return reports.size() >= 2; }));
    timer.setMode(Timer::ModeOff);
    EXPECT_EQ(reports[0], "tick 1 failed");
    EXPECT_EQ(reports[1], "tick 2 failed");
}

// A window stand-in: the timer's Action reaches into it.
struct Owner : QObject {
    int ticks = 0;
};

TEST_P(TimerTest, TimerDiesWithItsOwner) {
    struct Case {
        const char* name;
        bool closedFromAction;  // the owner goes (deleteLater) from inside a tick
    };
    const Case cases[] = {{"owner deleted", false}, {"owner closed by the timer's own Action", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = new Owner;
        QPointer<Timer> timer = new Timer(owner);
        QPointer<Owner> alive = owner;
        auto ownerGone = std::make_shared<bool>(false);
        int ticks = 0;
        timer->setPeriod(kPeriod);
        timer->Action = [owner, ownerGone, &ticks, &c] {
            ASSERT_FALSE(*ownerGone) << "a tick reached a destroyed owner";
            ++owner->ticks;
            ++ticks;
            if (c.closedFromAction) owner->deleteLater();
        };
        QObject::connect(owner, &QObject::destroyed, [ownerGone] { *ownerGone = true; });
        timer->setMode(Timer::ModeMultiple);
        if (!c.closedFromAction) delete owner;
        // The deferred delete needs the event loop, also on a test clock.
        ASSERT_TRUE(time.until([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return alive.isNull();
        }));
        EXPECT_TRUE(timer.isNull());
        const int ticksBeforeTheEnd = ticks;
        time.quiet();
        EXPECT_EQ(ticks, ticksBeforeTheEnd);
        EXPECT_EQ(ticks > 0, c.closedFromAction);
    }
}

// ---- On a test clock, to the millisecond.

class TestClockTest : public ::testing::Test {
protected:
    // A timer that notes "<name>@<time>" at each tick.
    std::unique_ptr<Timer> noting(const std::string& name, int period, int mode) {
        auto timer = std::make_unique<Timer>();
        timer->setPeriod(period);
        timer->Action = [this, name] { ticks.push_back(name + "@" + std::to_string(clock.now())); };
        timer->setMode(mode);
        return timer;
    }

    TestClock clock;
    std::vector<std::string> ticks;
};

TEST_F(TestClockTest, TicksComeInTheOrderTheyFallDue) {
    // b and a are due together at 60: a was started again (at its tick at
    // 30) before b (at its tick at 40).
    const auto a = noting("a", 30, Timer::ModeMultiple);
    const auto b = noting("b", 20, Timer::ModeMultiple);
    const auto once = noting("once", 45, Timer::ModeSingle);
    clock.advance(59);
    EXPECT_EQ(ticks, (std::vector<std::string>{"b@20", "a@30", "b@40", "once@45"}));
    clock.advance(1);
    EXPECT_EQ(ticks, (std::vector<std::string>{"b@20", "a@30", "b@40", "once@45", "a@60", "b@60"}));
    EXPECT_EQ(once->Mode(), Timer::ModeOff);
}

TEST_F(TestClockTest, SettingTheModeAgainRestartsThePeriod) {
    const auto timer = noting("t", 400, Timer::ModeSingle);
    for (int k = 0; k < 10; ++k) {
        clock.advance(350);
        timer->setMode(Timer::ModeSingle);
    }
    clock.advance(399);
    EXPECT_TRUE(ticks.empty()) << "restarted before each tick";
    clock.advance(1);
    EXPECT_EQ(ticks, std::vector<std::string>{"t@3900"}) << "a whole period after the last start";
}

TEST_F(TestClockTest, SettingARunningRepeatingTimerToTwoAgainKeepsItsPeriod) {
    const auto timer = noting("t", 400, Timer::ModeMultiple);
    for (int k = 0; k < 7; ++k) {
        clock.advance(50);
        timer->setMode(Timer::ModeMultiple);
    }
    clock.advance(450);
    EXPECT_EQ(ticks, (std::vector<std::string>{"t@400", "t@800"}));
    timer->setMode(Timer::ModeOff);
    timer->setMode(Timer::ModeMultiple);  // stopped first: a fresh period
    clock.advance(400);
    EXPECT_EQ(ticks.back(), "t@1200");
}

TEST(TestClockLifetime, ATimerRunsOnTheClockItWasStartedOn) {
    Timer timer;
    timer.setPeriod(kPeriod);
    int ticks = 0;
    timer.Action = [&] { ++ticks; };
    {
        TestClock clock;
        EXPECT_EQ(TestClock::current(), &clock);
        timer.setMode(Timer::ModeMultiple);
        clock.advance(5 * kPeriod / 2);
        EXPECT_EQ(ticks, 2);
    }
    EXPECT_EQ(TestClock::current(), nullptr);
    EXPECT_EQ(timer.Mode(), Timer::ModeOff) << "its clock is gone";
    timer.setMode(Timer::ModeMultiple);
    {
        TestClock clock;
        EXPECT_TRUE(waitFor([&] { return ticks > 2; })) << "started before the clock, it runs on the wall clock";
    }
    EXPECT_EQ(timer.Mode(), Timer::ModeMultiple) << "and outlives the clock";
    timer.setMode(Timer::ModeOff);
}

}  // namespace
