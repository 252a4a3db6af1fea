#pragma once
// The framework's Timer: Mode 0 off, 1 one tick a Period after it is set,
// 2 a tick every Period until it is set to 0. Ticks arrive on the event loop,
// one at a time; a timer owned by a window dies with it.

#include "windowpart.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace fw {

class Timer : public QObject, public WindowPart {
public:
    explicit Timer(QObject* owner = nullptr);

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
    void tick();
    QTimer timer_;
    int mode_ = ModeOff;
    int period_ = 1000;
};

}  // namespace fw
