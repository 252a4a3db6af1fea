// Loaded into a program by the start-up benchmark (LD_PRELOAD): writes the
// line "shown" to standard output once every window that the program's
// start-up opened is on screen and painted, so that the benchmark times the
// very program a user starts, unchanged.
//
// A top-level window paints itself while its first expose is handled; the
// line goes out from the event loop right after the last of them.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <unistd.h>

namespace {

class ShownProbe : public QObject {
public:
    ShownProbe() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Expose && object->isWindowType())
            QTimer::singleShot(0, this, [this] { reportWhenAllShown(); });
        return false;
    }

private:
    void reportWhenAllShown() {
        if (reported_) return;
        int shown = 0;
        for (const QWindow* w : QGuiApplication::topLevelWindows()) {
            if (!w->isVisible()) continue;
            if (!w->isExposed()) return;
            ++shown;
        }
        if (shown == 0) return;
        reported_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        static const char line[] = "shown\n";
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line, sizeof line - 1);
    }

    bool reported_ = false;
};

void installProbe() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) new ShownProbe;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
