#include "core/errors.h"
#include "core/timer.h"

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using fw::Timer;

namespace {

constexpr int kPeriod = 5;                // ms; short, so that the tests run fast
constexpr int kQuiet = 20 * kPeriod;      // a window in which a wrong tick would come
constexpr int kPatience = 10000;          // how long a wait for an expected tick may take

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kPatience); }

// Runs the event loop for `ms`, so that ticks that must not come have their chance.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::setUnhandledErrorReport([this](const std::string& message) { reports.push_back(message); });
    }
    void TearDown() override { fw::setUnhandledErrorReport({}); }

    std::vector<std::string> reports;
};

TEST_F(TimerTest, ModesGiveTheirNumberOfTicks) {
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
        ASSERT_TRUE(waitFor([&] { return ticks >= c.ticks; }));
        runFor(kQuiet);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(timer.Mode(), Timer::ModeOff);
        // A single timer is already off when its Action runs; a multiple one is not.
        for (int mode : modeInAction) EXPECT_EQ(mode, c.mode == Timer::ModeSingle ? Timer::ModeOff : c.mode);
    }
}

TEST_F(TimerTest, OffStopsAtOnceEvenWhenTheTickIsDueNow) {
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
    ASSERT_TRUE(waitFor([&] { return order.find('S') != std::string::npos; }));
    runFor(kQuiet);
    EXPECT_EQ(order.find('o', order.find('S')), std::string::npos) << order;
}

TEST_F(TimerTest, SettingTheModeAgainRestartsThePeriod) {
    // `timer` is set to 1 again every 50 ms for 500 ms; with a period of 400 ms
    // it ticks only once the restarts end.
    Timer timer, restarter;
    timer.setPeriod(400);
    restarter.setPeriod(50);
    int ticks = 0, restarts = 0, ticksWhileRestarting = 0;
    timer.Action = [&] { ++ticks; };
    restarter.Action = [&] {
        ticksWhileRestarting = ticks;
        if (++restarts == 10) restarter.setMode(Timer::ModeOff);
        else timer.setMode(Timer::ModeSingle);
    };
    timer.setMode(Timer::ModeSingle);
    restarter.setMode(Timer::ModeMultiple);
    ASSERT_TRUE(waitFor([&] { return ticks == 1; }));
    EXPECT_EQ(restarts, 10);
    EXPECT_EQ(ticksWhileRestarting, 0);
}

TEST_F(TimerTest, SettingARunningRepeatingTimerToTwoAgainKeepsItsPeriod) {
    // `timer` (400 ms, mode 2) is set to 2 again every 50 ms until it ticks:
    // were its period restarted, it would never tick.
    Timer timer, restarter;
    timer.setPeriod(400);
    restarter.setPeriod(50);
    int ticks = 0, restarts = 0, restartsBeforeTick = 0;
    timer.Action = [&] {
        if (++ticks == 1) restartsBeforeTick = restarts;
        timer.setMode(Timer::ModeOff);
    };
    restarter.Action = [&] {
        timer.setMode(Timer::ModeMultiple);
        ++restarts;
    };
    timer.setMode(Timer::ModeMultiple);
    restarter.setMode(Timer::ModeMultiple);
    ASSERT_TRUE(waitFor([&] { return ticks == 1; }));
    restarter.setMode(Timer::ModeOff);
    EXPECT_GE(restartsBeforeTick, 1);
}

TEST_F(TimerTest, ActionMayStartASingleTimerAgain) {
    Timer timer;
    timer.setPeriod(kPeriod);
    int ticks = 0;
    timer.Action = [&] {
        if (++ticks < 3) timer.setMode(Timer::ModeSingle);
    };
    timer.setMode(Timer::ModeSingle);
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    runFor(kQuiet);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(timer.Mode(), Timer::ModeOff);
}

TEST_F(TimerTest, ExceptionInActionGoesToTheReportAndTheTimerGoesOn) {
    Timer timer;
    timer.setPeriod(kPeriod);
    int ticks = 0;
    timer.Action = [&] {
        ++ticks;
        throw std::runtime_error("tick " + std::to_string(ticks) + " failed");
    };
    timer.setMode(Timer::ModeMultiple);
    ASSERT_TRUE(waitFor([&] { return reports.size() >= 2; }));
    timer.setMode(Timer::ModeOff);
    EXPECT_EQ(reports[0], "tick 1 failed");
    EXPECT_EQ(reports[1], "tick 2 failed");
}

// A window stand-in: the timer's Action reaches into it.
struct Owner : QObject {
    int ticks = 0;
};

TEST_F(TimerTest, TimerDiesWithItsOwner) {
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
        ASSERT_TRUE(waitFor([&] { return alive.isNull(); }));
        EXPECT_TRUE(timer.isNull());
        const int ticksBeforeTheEnd = ticks;
        runFor(kQuiet);
        EXPECT_EQ(ticks, ticksBeforeTheEnd);
        EXPECT_EQ(ticks > 0, c.closedFromAction);
    }
}

}  // namespace
