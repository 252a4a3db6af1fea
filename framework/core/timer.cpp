#include "timer.h"

#include "errors.h"

#include <algorithm>

namespace fw {

namespace {
TestClock* theTestClock = nullptr;
}

Timer::Timer(QObject* owner) : QObject(owner) {
    // timer_ is a member: it goes with this object, and this object goes with
    // its owner, so no tick outlives the window that owns the timer.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

Timer::~Timer() { stop(); }

void Timer::setMode(int mode) {
    if (mode != ModeSingle && mode != ModeMultiple) mode = ModeOff;
    if (mode == ModeMultiple && mode_ == ModeMultiple && running()) return;
    mode_ = mode;
    if (mode == ModeOff) {
        stop();
        return;
    }
    start();  // restarts a timer in mode 1
}

void Timer::setPeriod(int milliseconds) { period_ = milliseconds; }

bool Timer::running() const { return clock_ ? true : timer_.isActive(); }

void Timer::start() {
    stop();
    if (TestClock* clock = TestClock::current()) {
        clock_ = clock;
        due_ = clock->now_ + std::max(1, period_);
        startedAs_ = ++clock->starts_;
        clock->timers_.push_back(this);
        return;
    }
    timer_.setSingleShot(mode_ == ModeSingle);
    timer_.start(std::max(0, period_));
}

void Timer::stop() {
    timer_.stop();
    if (!clock_) return;
    auto& timers = clock_->timers_;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    clock_ = nullptr;
}

void Timer::tick() {
    // A tick that the event loop had already picked up when the mode was set
    // to 0 is dropped here.
    if (mode_ == ModeOff) return;
    if (mode_ == ModeSingle) {
        // Off before the Action runs, so that the Action may start it again.
        mode_ = ModeOff;
        stop();
    }
    // A copy: the Action may destroy this timer (by closing its window).
    const std::function<void()> action = Action;
    dispatch(action);
}

// ---- TestClock

TestClock::TestClock() { theTestClock = this; }

TestClock::~TestClock() {
    while (!timers_.empty()) timers_.back()->setMode(Timer::ModeOff);
    if (theTestClock == this) theTestClock = nullptr;
}

TestClock* TestClock::current() { return theTestClock; }

Timer* TestClock::nextDue(long long until) const {
    const auto earlier = [](const Timer* a, const Timer* b) {
        return a->due_ != b->due_ ? a->due_ < b->due_ : a->startedAs_ < b->startedAs_;
    };
    Timer* next = nullptr;
    for (Timer* t : timers_)
        if (t->due_ <= until && (!next || earlier(t, next))) next = t;
    return next;
}

void TestClock::advance(int ms) {
    const long long until = now_ + std::max(0, ms);
    // The timers are looked up afresh after each tick, which may start, stop
    // or destroy any of them.
    while (Timer* t = nextDue(until)) {
        now_ = t->due_;
        if (t->mode_ == Timer::ModeMultiple) {
            // The next period runs from this tick, as a repeating QTimer's.
            t->due_ = now_ + std::max(1, t->period_);
            t->startedAs_ = ++starts_;
        }
        t->tick();
    }
    now_ = until;
}

}  // namespace fw
