// Windows: the single-instance accessor, creation order, closing, events
// that never reach a closed window, keys, the drawing order of controls, and
// the colour of a window enlarged beyond its content.
#include "core/errors.h"
#include "core/timer.h"
#include "gui/application.h"
#include "gui/controls.h"
#include "gui/menu.h"
#include "gui/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Probe and Painted are small windows that tests open through fw::implicitInstance, drive, and
// then inspect. Probe's hooks append their names to `steps`, and Probe::opened counts Open events
// over all its instances; both outlive a window, so the fixture resets them before each test.
// Painted takes its settings from a static Look, which must be set before the accessor builds the
// window. After each test the fixture releases the windows and delivers their deferred deletes.
std::vector<std::string> steps;

class Probe : public fw::Window {
public:
    static int opened;
    fw::Timer* tick = nullptr;
    fw::Canvas* below = nullptr;
    fw::Canvas* above = nullptr;
    std::vector<QString> keys;
    // Per instance, so it also serves as a mark: a freshly made window starts at 0 again.
    int ticks = 0;
    // What CancelClose returns. It is asked again at each attempt, so a test can refuse one close
    // and allow the next on the same window.
    bool refuse = false;
    // Unlike the static count, this starts false in each instance, so the check in CreateControls
    // also holds for a second Probe in the same test.
    bool openedHere = false;

protected:
    void Layout() override {
        steps.push_back("Layout");
        fw::WindowSettings s;
        s.width = 200;
        s.height = 100;
        s.hasBackColor = true;
        s.backColor = Qt::black;
        s.resizeable = false;
        applySettings(s);
    }
    void CreateControls() override {
        steps.push_back("CreateControls");
        EXPECT_FALSE(openedHere) << "controls exist before the Open event";
        below = add(new fw::Canvas(content()), "cell", 0);
        below->setBounds(0, 0, 50, 50);
        // The two cells overlap from 25 to 49 in both directions: (30, 30) lies in both, (10, 10)
        // only in the lower one.
        above = add(new fw::Canvas(content()), "cell", 1);
        above->setBounds(25, 25, 50, 50);
        tick = add(new fw::Timer(this), "tick");
        tick->setPeriod(10);
        // bind() ties the callback to this window: after Close() it does nothing, and an exception
        // in it goes to the error report.
        tick->Action = bind([this] { ++ticks; });
    }
    void AddMenuHandlers() override { steps.push_back("AddMenuHandlers"); }
    void onOpen() override {
        steps.push_back("Open");
        openedHere = true;
        ++opened;
    }
    bool onKeyDown(const QString& key) override {
        keys.push_back(key);
        return false;
    }
    bool CancelClose(bool) override { return refuse; }
};
int Probe::opened = 0;

// A resizable 120 × 80 window with the settings and the menu bar that a
// test gives it; two classes, so that both can be open at once.
struct Look {
    bool coloured = false;
    bool menuBar = false;
};
template <int N>
class Painted : public fw::Window {
public:
    // One for each N, so setting Painted<1>::look leaves Painted<0> alone. Layout() reads it once,
    // while the window is being made.
    static inline Look look;

protected:
    void Layout() override {
        if (look.menuBar) {
            // The window gets only a bare pointer, so the static keeps the bar alive beyond any
            // one window; later windows of the same class reuse it.
            static const std::unique_ptr<fw::MenuBar> bar = fw::makeMenuBar({fw::fileMenu()});
            setMenuBar(bar.get());
        }
        // The colour is passed in either case; hasBackColor alone decides whether it shows.
        applySettings({.width = 120, .height = 80, .hasBackColor = look.coloured, .backColor = QColor(10, 120, 200)});
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        steps.clear();
        Probe::opened = 0;
    }
    void TearDown() override {
        fw::releaseAllWindows();
        // Deferred deletes normally wait for an event loop, and most tests run none; sending them
        // here destroys the closed windows before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(WindowTest, AccessorMakesOneWindowInCreationOrderAndShowsIt) {
    Probe& a = fw::implicitInstance<Probe>();
    Probe& b = fw::implicitInstance<Probe>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Probe::opened, 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"Layout", "CreateControls", "AddMenuHandlers", "Open"}));
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.content()->size(), QSize(200, 100));
    EXPECT_EQ(a.size(), QSize(200, 100));
}

TEST_F(WindowTest, QueryNeverCreates) {
    EXPECT_EQ(fw::openInstance<Probe>(), nullptr);
    EXPECT_EQ(Probe::opened, 0);
}

TEST_F(WindowTest, CloseEndsTheInstanceAndTheNextUseMakesAFreshOne) {
    Probe& first = fw::implicitInstance<Probe>();
    // A mark in the object tells old from new; comparing addresses would not, as memory can be
    // reused.
    first.ticks = 42;
    first.Close();
    EXPECT_EQ(fw::openInstance<Probe>(), nullptr);
    Probe& second = fw::implicitInstance<Probe>();
    EXPECT_EQ(second.ticks, 0);
    EXPECT_EQ(Probe::opened, 2);
}

TEST_F(WindowTest, NoCallbackReachesAClosedWindow) {
    // The clock must exist before the timer starts, since a timer stays on the clock it was
    // started on.
    fw::TestClock clock;
    Probe& w = fw::implicitInstance<Probe>();
    w.tick->setMode(fw::Timer::ModeMultiple);
    clock.advance(w.tick->Period());
    ASSERT_EQ(w.ticks, 1);
    QPointer<Probe> guard(&w);
    // A copy, so that the callback can still be called once the window has closed.
    auto action = w.tick->Action;
    w.Close();
    const int ticksAtClose = w.ticks;
    action();  // a tick that was already queued
    clock.advance(10 * w.tick->Period());
    // Close() leaves the object in place until its deferred delete is sent, so `w` may still be
    // read here; after that only `guard` may be used.
    EXPECT_EQ(w.ticks, ticksAtClose);
    EXPECT_EQ(w.tick->Mode(), fw::Timer::ModeOff);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(WindowTest, ControlsAreFoundByNameAndIndexAndDrawnInCreationOrder) {
    Probe& w = fw::implicitInstance<Probe>();
    EXPECT_EQ(w.control<fw::Canvas>("cell", 0), w.below);
    EXPECT_EQ(w.control<fw::Canvas>("cell", 1), w.above);
    EXPECT_EQ(w.control<fw::Canvas>("cell", 2), nullptr);
    EXPECT_EQ(w.control<fw::Canvas>("cell", -5), nullptr);
    EXPECT_EQ(w.control<fw::Timer>("tick"), w.tick);
    // childAt gives the topmost child, so where the cells overlap the one created later must win.
    EXPECT_EQ(w.content()->childAt(30, 30), w.above);
    EXPECT_EQ(w.content()->childAt(10, 10), w.below);
}

TEST_F(WindowTest, KeysReachKeyDownAsOneCharacterTexts) {
    Probe& w = fw::implicitInstance<Probe>();
    struct Case { Qt::Key key; QString text; QString expected; };
    // Arrow keys carry no text in the event, so the window must supply a character: 28 to 31 for
    // left, right, up and down. Letters arrive as their text, with the case kept.
    const Case cases[] = {
        {Qt::Key_Left, "", QString(QChar(28))}, {Qt::Key_Right, "", QString(QChar(29))},
        {Qt::Key_Up, "", QString(QChar(30))},   {Qt::Key_Down, "", QString(QChar(31))},
        {Qt::Key_A, "a", "a"},                  {Qt::Key_W, "W", "W"},
    };
    for (const auto& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(&w, &press);
    }
    ASSERT_EQ(w.keys.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(w.keys[i], cases[i].expected);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(&w, &shift);
    EXPECT_EQ(w.keys.size(), std::size(cases)) << "a key without text is not reported";
}

TEST_F(WindowTest, AnExceptionInAHandlerGoesToTheReport) {
    std::string reported;
    fw::setUnhandledErrorReport([&](const std::string& m) { reported = m; });
    Probe& w = fw::implicitInstance<Probe>();
    auto handler = w.bind([] { throw fw::NilObjectException("nothing there"); });
    EXPECT_NO_THROW(handler());
    EXPECT_EQ(reported, "nothing there");
    // The report writes to a local of this test, so it must be removed before that goes out of
    // scope.
    fw::setUnhandledErrorReport(nullptr);
}

TEST_F(WindowTest, QuitAsksEveryWindowAndARefusalStopsIt) {
    Probe& w = fw::implicitInstance<Probe>();
    w.refuse = true;
    EXPECT_FALSE(fw::Quit(0));
    w.refuse = false;
    int status = -1;
    // The timer fires only once exec() is running, so Quit has a loop to end; the -1 above shows
    // that the status really came from exec().
    QTimer::singleShot(0, [] { fw::Quit(0); });
    status = QApplication::exec();
    EXPECT_EQ(status, 0);
}

TEST_F(WindowTest, AnEnlargedWindowShowsItsColourBeyondItsContent) {
    const QRgb colour = QColor(10, 120, 200).rgb();
    struct Case {
        const char* name;
        Look look;
    };
    const Case cases[] = {
        {"coloured", {true, false}},
        {"coloured, with a menu bar", {true, true}},
        {"without a colour", {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painted<0>::look = c.look;
        Painted<0>& w = fw::implicitInstance<Painted<0>>();
        const int top = w.content()->y();
        EXPECT_EQ(top > 0, c.look.menuBar);
        // `top` is the menu bar's height, or 0 without one; adding it leaves 420 × 250 below the
        // bar in each case.
        w.resize(420, 250 + top);
        QCoreApplication::processEvents();
        // RGB32 pixels read back as fully opaque, as `colour` is, so the two can be compared
        // directly.
        const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(420, 250 + top));
        EXPECT_EQ(w.content()->size(), QSize(120, 80)) << "the content keeps its laid-out size";
        // The content's last pixel, a point to its right, one below it and the window's last
        // pixel, each moved down by `top`.
        for (const QPoint at : {QPoint(119, 79), QPoint(200, 10), QPoint(10, 200), QPoint(419, 249)})
            EXPECT_EQ(shown.pixel(at + QPoint(0, top)) == colour, c.look.coloured) << at.x() << "," << at.y();
        if (c.look.menuBar) {
            // The menu bar's row looks as it does on a window without a colour.
            Painted<1>::look = {false, true};
            Painted<1>& plain = fw::implicitInstance<Painted<1>>();
            // Equal sizes make the two menu bar rows comparable pixel by pixel.
            plain.resize(w.size());
            QCoreApplication::processEvents();
            const QImage plainShown = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(shown.copy(0, 0, 420, top), plainShown.copy(0, 0, 420, top));
            plain.Close();
        }
        // Without this the accessor would return the same window for the next case, still laid out
        // with the old look.
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowTest, TheCloseBoxClosesUnlessTheWindowRefuses) {
    Probe& w = fw::implicitInstance<Probe>();
    w.refuse = true;
    // This is QWidget's close(), not the framework's Close(); it too must ask CancelClose.
    w.close();
    EXPECT_EQ(fw::openInstance<Probe>(), &w);
    w.refuse = false;
    w.close();
    EXPECT_EQ(fw::openInstance<Probe>(), nullptr);
}

}  // namespace
