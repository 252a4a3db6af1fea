#pragma once
// The framework's Timer: Mode 0 off, 1 one tick a Period after it is set,
// 2 a tick every Period until it is set to 0. Ticks arrive on the event loop,
// one at a time; a timer owned by a window dies with it.
//
// Tests time their timers on a TestClock instead of the wall clock: time
// stands still until the test moves it on, so that no test depends on how
// fast the machine runs.
//
// Framework's own (PascalCase): Timer, Mode, Period, Action; setX sets X. Ours (camelCase): TestClock's advance.

#include "windowpart.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace fw {

class TestClock;

class Timer : public QObject, public WindowPart {
public:
    explicit Timer(QObject* owner = nullptr);
    ~Timer() override;

    static constexpr int ModeOff = 0;
    static constexpr int ModeSingle = 1;
    static constexpr int ModeMultiple = 2;

    int Mode() const { return mode_; }
    // Setting 1 (re)starts the period from now; setting 2 starts it unless
    // the timer already runs in mode 2, which keeps its period; 0 stops at once.
    void setMode(int mode);
    int Period() const { return period_; }
    // A new period takes effect at the next start.
    void setPeriod(int milliseconds);

    // The Action event; runs through fw::dispatch.
    std::function<void()> Action;

    // A window's timer stops with it.
    void endWithWindow() override { setMode(ModeOff); }

private:
    friend class TestClock;
    bool running() const;
    void start();
    void stop();
    void tick();

    QTimer timer_;
    int mode_ = ModeOff;
    int period_ = 1000;
    // On a test clock: the clock, when the next tick falls due, and the
    // order of its start among the clock's (for ticks due together).
    TestClock* clock_ = nullptr;
    long long due_ = 0;
    unsigned long long startedAs_ = 0;
};

// A clock for tests. Every timer started while it exists runs on it rather
// than on the wall clock (one that already ran goes on as it was), and its
// ticks come only from advance. One test clock at a time; when it goes, the
// timers on it stop (Mode 0).
class TestClock {
public:
    TestClock();
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    // The clock that timers started now run on, or nullptr.
    static TestClock* current();

    // Moves time on by `ms`, running each tick that falls due on the way as
    // the event loop would: one at a time, in the order they fall due, those
    // due together in the order their timers were started. On this clock a
    // period below 1 ms counts as 1 ms.
    void advance(int ms);
    // The time since the clock was made, in ms.
    long long now() const { return now_; }

private:
    friend class Timer;
    Timer* nextDue(long long until) const;

    long long now_ = 0;
    unsigned long long starts_ = 0;
    std::vector<Timer*> timers_;  // every timer that runs on this clock
};

}  // namespace fw
