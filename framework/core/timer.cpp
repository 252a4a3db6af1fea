#include "timer.h"

#include "errors.h"

#include <algorithm>

namespace fw {

Timer::Timer(QObject* owner) : QObject(owner) {
    // timer_ is a member: it goes with this object, and this object goes with
    // its owner, so no tick outlives the window that owns the timer.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void Timer::setMode(int mode) {
    if (mode != ModeSingle && mode != ModeMultiple) mode = ModeOff;
    if (mode == ModeMultiple && mode_ == ModeMultiple && timer_.isActive()) return;
    mode_ = mode;
    if (mode == ModeOff) {
        timer_.stop();
        return;
    }
    timer_.setSingleShot(mode == ModeSingle);
    timer_.start(std::max(0, period_));  // start() restarts a timer in mode 1
}

void Timer::setPeriod(int milliseconds) { period_ = milliseconds; }

void Timer::tick() {
    // A tick that the event loop had already picked up when the mode was set
    // to 0 is dropped here.
    if (mode_ == ModeOff) return;
    if (mode_ == ModeSingle) {
        // Off before the Action runs, so that the Action may start it again.
        mode_ = ModeOff;
        timer_.stop();
    }
    // A copy: the Action may destroy this timer (by closing its window).
    const std::function<void()> action = Action;
    dispatch(action);
}

}  // namespace fw
