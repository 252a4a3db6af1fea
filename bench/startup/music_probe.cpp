// Loaded into Pelgrove by the music benchmark (LD_PRELOAD): measures how long
// the event loop is held, and presses New game as a player does and times it
// to the level painted, so that the benchmark times the very program a user
// starts, unchanged.
//
// From the first turn of the event loop a 1 ms timer notes the longest gap
// between two of its turns: the longest time the loop was held. Once the
// board window is shown (MUSIC_PROBE_AT=shown) or two seconds after start
// (the default), it presses New game, waits, presses End game, waits and
// presses New game again. It writes, one line each:
//   stall2s MS   the longest hold in the first two seconds after start
//   level1 MS    New game pressed to the level painted, the first time
//   level2 MS    the same, the second time
//   stall MS     the longest hold over the whole run
//   done         and then it ends the program's event loop
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// The side panel's buttons, in the board window's content.
constexpr int kPanelLeft = 769, kButtonWidth = 202, kButtonHeight = 26;
constexpr int kNewGameTop = 141, kEndGameTop = 250;

void say(const char* what, double ms = -1) {
    char line[64];
    const int n = ms < 0 ? std::snprintf(line, sizeof line, "%s\n", what)
                         : std::snprintf(line, sizeof line, "%s %.2f\n", what, ms);
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, static_cast<size_t>(n));
}

// A side-panel button of the board window, found by its place.
QWidget* panelButton(int top) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->geometry() == QRect(kPanelLeft, top, kButtonWidth, kButtonHeight)) return w;
    }
    return nullptr;
}

void click(QWidget* button) {
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
}

class MusicProbe : public QObject {
public:
    MusicProbe() {
        sinceStart_.start();
        QCoreApplication::instance()->installEventFilter(this);
        beat_.setTimerType(Qt::PreciseTimer);
        connect(&beat_, &QTimer::timeout, this, [this] { onBeat(); });
        beat_.start(1);
        atShown_ = qgetenv("MUSIC_PROBE_AT") == "shown";
        if (!atShown_) QTimer::singleShot(2000, this, [this] { begin(); });
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Expose && object->isWindowType() && atShown_ && !begun_)
            QTimer::singleShot(0, this, [this] {
                if (!begun_ && panelButton(kNewGameTop)) begin();
            });
        // The first paint after a press is the level's: it ends when the
        // event loop next turns.
        if (event->type() == QEvent::Paint && pressed_.isValid() && !painting_) {
            painting_ = true;
            QTimer::singleShot(0, this, [this] { onPainted(); });
        }
        return false;
    }

private:
    void onBeat() {
        if (beatClock_.isValid()) {
            const double held = beatClock_.nsecsElapsed() / 1e6;
            if (held > longest_) longest_ = held;
            if (sinceStart_.elapsed() <= 2000 && held > longest2s_) longest2s_ = held;
        }
        beatClock_.start();
        if (!reported2s_ && sinceStart_.elapsed() > 2000) {
            reported2s_ = true;
            say("stall2s", longest2s_);
        }
    }

    void begin() {
        begun_ = true;
        pressNewGame([this] {
            QTimer::singleShot(500, this, [this] {
                if (QWidget* end = panelButton(kEndGameTop)) click(end);
                QTimer::singleShot(300, this, [this] {
                    pressNewGame([this] {
                        QTimer::singleShot(std::max<qint64>(0, 2100 - sinceStart_.elapsed()), this, [this] {
                            say("stall", longest_);
                            say("done");
                            QCoreApplication::quit();  // and the program ends as after its Quit
                        });
                    });
                });
            });
        });
    }

    void pressNewGame(std::function<void()> then) {
        QWidget* button = panelButton(kNewGameTop);
        if (!button) {
            say("no New game button");
            return;
        }
        then_ = std::move(then);
        painting_ = false;
        pressed_.start();
        click(button);
    }

    void onPainted() {
        say(levelsTimed_++ == 0 ? "level1" : "level2", pressed_.nsecsElapsed() / 1e6);
        pressed_.invalidate();
        if (then_) std::exchange(then_, nullptr)();
    }

    QElapsedTimer sinceStart_, beatClock_, pressed_;
    QTimer beat_;
    double longest_ = 0, longest2s_ = 0;
    bool atShown_ = false, begun_ = false, painting_ = false, reported2s_ = false;
    int levelsTimed_ = 0;
    std::function<void()> then_;
};

void installProbe() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) new MusicProbe;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
