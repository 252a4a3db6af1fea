#include "audio.h"

#include "core/module.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <mutex>

namespace fw::audio {

namespace {

// How long the end of the program waits for the audio thread to finish what
// it is doing; a library that hangs longer is left behind.
constexpr int kStopWaitMs = 3000;

// ---- The module, loaded and used on the audio thread.

std::mutex& moduleLock() {
    static std::mutex m;
    return m;
}
RuntimeModule& module() {
    static RuntimeModule m("fw-audio.so", kBackendEntry);
    return m;
}
std::atomic<bool> moduleLoaded{false};

// The module's backend, loading the module on the first call (and at each
// new place set); nullptr without it.
Backend* moduleBackend() {
    const std::lock_guard lock(moduleLock());
    Backend* backend = module().get<Backend>();
    moduleLoaded = module().loaded();
    return backend;
}

// ---- The audio thread.

// Its event loop runs the jobs that the event loop's thread posts, one at a
// time and in order. It stops when the application object goes, after the
// jobs posted until then.
class AudioThread {
public:
    static AudioThread& instance() {
        static AudioThread t;
        return t;
    }

    // Runs `job` on the audio thread, starting it if need be; dropped once
    // the thread has stopped (the program is ending).
    void post(std::function<void()> job) {
        if (stopped_) return;
        if (!thread_) start();
        QMetaObject::invokeMethod(receiver_, std::move(job), Qt::QueuedConnection);
    }
    bool stopped() const { return stopped_; }

private:
    void start() {
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("audio"));
        receiver_ = new QObject;
        receiver_->moveToThread(thread_);
        thread_->start();
        qAddPostRoutine([] { instance().stop(); });
    }
    void stop() {
        stopped_ = true;
        QMetaObject::invokeMethod(receiver_, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
        if (!thread_->wait(QDeadlineTimer(kStopWaitMs))) return;
        delete receiver_;
        delete thread_;
    }

    QThread* thread_ = nullptr;
    QObject* receiver_ = nullptr;  // lives on the audio thread
    bool stopped_ = false;
};

// ---- Effects and players of the event loop's thread.

// Each call becomes a job on the audio thread, where the module's own object
// (made by the first job, with `make`) does the work, and where it goes in
// the end. Without the module the jobs do nothing.
template <class Real>
class Relay {
protected:
    using Make = std::unique_ptr<Real> (Backend::*)(const QString&);

    Relay(const QString& source, Make make) : state_(std::make_shared<State>(source, make)) {}
    ~Relay() {
        if (!used_ || AudioThread::instance().stopped()) return;
        AudioThread::instance().post([state = std::move(state_)] { state->real.reset(); });
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    void post(std::function<void(Real&)> work) {
        used_ = true;
        ++state_->pending;
        AudioThread::instance().post([state = state_, work = std::move(work)] {
            if (!state->real) {
                if (Backend* backend = moduleBackend()) state->real = (backend->*state->make)(state->source);
                state->made = state->real.get();
            }
            if (state->real) work(*state->real);
            --state->pending;
        });
    }
    // The module's object once it exists and has done every job posted.
    const Real* settled() const { return state_->pending == 0 ? state_->made.load() : nullptr; }

private:
    struct State {
        State(const QString& s, Make m) : source(s), make(m) {}
        const QString source;
        const Make make;
        std::unique_ptr<Real> real;  // the audio thread's
        std::atomic<Real*> made{nullptr};
        std::atomic<int> pending{0};  // jobs posted and not yet done
    };
    std::shared_ptr<State> state_;
    bool used_ = false;
};

class RelayedEffect final : public Effect, private Relay<Effect> {
public:
    explicit RelayedEffect(const QString& source) : Relay(source, &Backend::effect) {}
    void play() override {
        post([](Effect& e) { e.play(); });
    }
};

class RelayedPlayer final : public Player, private Relay<Player> {
public:
    explicit RelayedPlayer(const QString& source) : Relay(source, &Backend::player) {}
    void play(qint64 fromMs, bool loop) override {
        requested_ = fromMs;
        post([fromMs, loop](Player& p) { p.play(fromMs, loop); });
    }
    void seek(qint64 ms) override {
        requested_ = ms;
        post([ms](Player& p) { p.seek(ms); });
    }
    void stop() override {
        requested_ = 0;  // a stop goes back to the start
        post([](Player& p) { p.stop(); });
    }
    // Where the player was asked to be, until the audio thread has done it.
    qint64 positionMs() const override {
        const Player* p = settled();
        return p ? p->positionMs() : requested_;
    }

private:
    qint64 requested_ = 0;
};

class RelayingBackend final : public Backend {
public:
    std::unique_ptr<Effect> effect(const QString& source) override { return std::make_unique<RelayedEffect>(source); }
    std::unique_ptr<Player> player(const QString& source) override { return std::make_unique<RelayedPlayer>(source); }
};

// Runs its action once the first window has been exposed and painted, and
// is gone then.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(std::function<void()> action)
        : QObject(QCoreApplication::instance()), action_(std::move(action)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = event->type() == QEvent::Expose ? qobject_cast<QWindow*>(watched) : nullptr;
        if (window && window->isExposed() && !done_) {
            done_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // The window paints while its expose is handled: the action
            // comes once the event loop turns again.
            QTimer::singleShot(0, this, [this] {
                action_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> action_;
    bool done_ = false;
};

bool aWindowIsExposed() {
    for (const QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isExposed()) return true;
    return false;
}

}  // namespace

Backend* backend() {
    static RelayingBackend b;
    return &b;
}

void prepare() {
    static bool asked = false;
    if (asked) return;
    asked = true;
    AudioThread::instance().post([] { moduleBackend(); });
}

void prepareOnceShown() {
    static bool asked = false;
    if (asked || !QCoreApplication::instance()) return;
    asked = true;
    if (aWindowIsExposed())
        prepare();
    else
        new AfterFirstPaint(prepare);
}

bool loaded() { return moduleLoaded; }

void afterPending(std::function<void()> done) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    AudioThread::instance().post(
        [app, done = std::move(done)] { QMetaObject::invokeMethod(app, done, Qt::QueuedConnection); });
}

void setModulePath(const QString& path) {
    const std::lock_guard lock(moduleLock());
    module().setPath(path);
}

}  // namespace fw::audio
