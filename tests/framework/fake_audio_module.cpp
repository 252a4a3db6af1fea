// A stand-in for the audio module (fw-audio.so) for tests/framework/test_audio.cpp:
// it plays nothing, notes each thing it is asked and on which thread, and
// can hold the making of each player and effect until the test lets it go
// (as the libraries hold the first one while they load). The test reaches the notes
// and the hold through the two functions at the end, with QLibrary.
#include "gui/audio.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <atomic>

namespace {

QMutex lock;
QWaitCondition released;
QStringList notes;  // "what@thread"
bool held = false;

void note(const QString& what) {
    const QMutexLocker locker(&lock);
    notes << what + '@' + QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

// Waits while the test holds the module.
void waitWhileHeld() {
    QMutexLocker locker(&lock);
    while (held)
        if (!released.wait(&lock, 10000)) break;  // a test that never lets go
}

class FakeEffect : public fw::audio::Effect {
public:
    explicit FakeEffect(const QString& source) { note("effect " + source); }
    ~FakeEffect() override { note("effect gone"); }
    void play() override { note("effect play"); }
};

// Reports 1000 ms past where it was put, so that a test tells its position
// from the one asked for.
class FakePlayer : public fw::audio::Player {
public:
    explicit FakePlayer(const QString& source) { note("player " + source); }
    ~FakePlayer() override { note("player gone"); }
    void play(qint64 fromMs, bool loop) override {
        note(QString("player play %1%2").arg(fromMs).arg(loop ? " loop" : ""));
        position_ = fromMs + 1000;
    }
    void seek(qint64 ms) override {
        note(QString("player seek %1").arg(ms));
        position_ = ms + 1000;
    }
    void stop() override {
        note("player stop");
        position_ = 1000;
    }
    qint64 positionMs() const override { return position_; }

private:
    std::atomic<qint64> position_{0};
};

class FakeBackend : public fw::audio::Backend {
public:
    std::unique_ptr<fw::audio::Effect> effect(const QString& source) override {
        auto effect = std::make_unique<FakeEffect>(source);
        waitWhileHeld();
        return effect;
    }
    std::unique_ptr<fw::audio::Player> player(const QString& source) override {
        auto player = std::make_unique<FakePlayer>(source);
        waitWhileHeld();
        return player;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT fw::audio::Backend* fw_audio_backend() {
    static FakeBackend backend;
    return &backend;
}

extern "C" Q_DECL_EXPORT void fake_audio_notes(QStringList* out) {
    const QMutexLocker locker(&lock);
    *out = notes;
}

extern "C" Q_DECL_EXPORT void fake_audio_hold(bool hold) {
    const QMutexLocker locker(&lock);
    held = hold;
    if (!hold) released.wakeAll();
}
