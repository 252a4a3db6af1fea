// The information window: its layout, the single instance, the turning
// creature with a scripted random source, the click that plays the sound,
// the pages, and the keys and clicks that do nothing.
#include "core/random.h"
#include "core/text.h"
#include "game_fixture.h"
#include "shell/catalogue.h"
#include "shell/window2.h"

#include <QDir>
#include <QFontMetrics>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <deque>

using pelgrove::Window2;
namespace cat = pelgrove::catalogue;

namespace {

// Drives the real information window with synthetic clicks, keys and direct calls of its timer's
// Action(), and reads the results back from its controls. SetUp() starts the program before each
// test; the window itself appears when a test first calls Window2::instance(). script() fills
// draws and installs a random source that takes one value off the front for each draw, so a test
// can decide which picture a timer step shows. TearDown() removes that source and replaces the
// resource root before the base fixture is taken down, because both settings outlive the test.
class Window2Test : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startApp();
    }
    void TearDown() override {
        // The source installed by script() captures this, so a draw after the fixture is gone
        // would read a destroyed queue.
        fw::setRandomSource(nullptr);
        // One test points the root at a local temporary folder, which is already deleted when this
        // runs.
        fw::ResourceFork::setRoot(QString());
        GameFixture::TearDown();
    }
    // Every following Rnd() gives the next of these values.
    void script(std::initializer_list<double> values) {
        // assign() drops values left from an earlier script, so a test may call this before each
        // step and start with exactly the values it names.
        draws.assign(values.begin(), values.end());
        fw::setRandomSource([this] {
            EXPECT_FALSE(draws.empty()) << "more draws than scripted";
            // EXPECT_FALSE records the failure but does not stop, and front() on an empty deque is
            // undefined, so a surplus draw gets 0.0.
            if (draws.empty()) return 0.0;
            const double r = draws.front();
            draws.pop_front();
            return r;
        });
    }
    // A running count, so tests read it once at the start and compare with before + 1 and before +
    // 2, not with fixed numbers.
    static int soundsPlayed() { return cat::Tovick2()->timesPlayed(); }
    // Reaches the Qt list inside the framework's control: synthetic mouse events and row
    // rectangles need the inner widget and its viewport.
    static QListWidget* rows(fw::ListBox* list) { return list->findChild<QListWidget*>(); }
    // QImage comparison also looks at the pixel format. Screen grabs and catalogue pictures are
    // both brought to RGB32, so that only size and colours can differ.
    static QImage image(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::deque<double> draws;
};

TEST_F(Window2Test, OpensCentredWithItsControlsInTheirPlaces) {
    Window2& w = Window2::instance();
    EXPECT_TRUE(w.isVisible()) << "visible from its creation";
    EXPECT_EQ(w.content()->size(), QSize(559, 364));
    EXPECT_EQ(w.Frame(), 8);
    EXPECT_TRUE(w.Title().isEmpty());
    EXPECT_EQ(w.BackColor(), QColor(205, 150, 36));
    EXPECT_NE(w.minimumSize(), w.maximumSize()) << "the window can be resized";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Even and odd widths have no common middle pixel: a window 559 wide on a screen 1024 wide
    // leaves 232 on one side and 233 on the other. Hence the tolerance of two pixels below.
    const QPoint offCentre = w.geometry().center() - screen.center();
    EXPECT_LE(std::abs(offCentre.x()), 2);
    EXPECT_LE(std::abs(offCentre.y()), 2);

    std::vector<QString> names;
    for (QObject* c : w.controls()) {
        // Timer1 has no rectangle, so the cast gives null and it is recognised by its address.
        // Another control without a rectangle becomes "?" and fails the comparison of the order.
        auto* rc = dynamic_cast<fw::RectControl*>(c);
        names.push_back(rc ? rc->Name() : c == w.Timer1 ? "Timer1" : "?");
    }
    const std::vector<QString> order = {"TabPanel1",   "StaticText1", "Canvas1",     "Timer1",
                                        "StaticText2", "PushButton1", "Canvas2",     "StaticText3",
                                        "ListBoxinfo", "ListBoxcred", "ListBox1"};
    EXPECT_EQ(names, order);

    struct Place { fw::RectControl* control; QRect bounds; };
    // The three list boxes share one rectangle inside the tab panel: their right edge is 18 + 527
    // = 545 against 7 + 545 = 552 for the panel. Which page is seen therefore depends on
    // visibility alone, as checked at the end of this test.
    const Place places[] = {
        {w.TabPanel1, {7, 46, 545, 268}},   {w.StaticText1, {29, 1, 335, 35}},  {w.Canvas1, {362, 4, 29, 30}},
        {w.StaticText2, {259, 320, 201, 19}}, {w.PushButton1, {472, 322, 69, 20}}, {w.Canvas2, {103, 322, 153, 29}},
        {w.StaticText3, {259, 332, 201, 19}}, {w.ListBoxinfo, {18, 62, 527, 210}}, {w.ListBoxcred, {18, 62, 527, 210}},
        {w.ListBox1, {18, 62, 527, 210}},
    };
    for (const Place& p : places) EXPECT_EQ(p.control->geometry(), p.bounds) << p.control->Name().toStdString();

    EXPECT_EQ(w.StaticText1->Text(), "PELGROVE 1.5.4");
    EXPECT_EQ(w.StaticText1->TextSize(), 30);
    EXPECT_TRUE(w.StaticText1->Bold());
    EXPECT_TRUE(w.StaticText1->MultiLine());
    for (fw::StaticText* t : {w.StaticText2, w.StaticText3}) {
        EXPECT_EQ(t->TextSize(), 12);
        EXPECT_TRUE(t->Bold());
        EXPECT_FALSE(t->MultiLine());
        EXPECT_EQ(t->TextColor(), QColor(Qt::black));
    }
    EXPECT_EQ(w.PushButton1->Caption(), "Close");
    EXPECT_FALSE(w.PushButton1->Default());
    EXPECT_FALSE(w.PushButton1->Cancel());
    // This compares picture pointers, not pixels, so the catalogue has to hand out the same object
    // on each call.
    EXPECT_EQ(w.Canvas1->Backdrop(), cat::skinf());
    EXPECT_EQ(w.Canvas2->Backdrop(), cat::credit());
    EXPECT_EQ(w.Timer1->Mode(), fw::Timer::ModeMultiple);
    EXPECT_EQ(w.Timer1->Period(), 1000);

    EXPECT_EQ(w.TabPanel1->tabCount(), 3);
    auto* bar = w.TabPanel1->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tabText(0), "Credits");
    EXPECT_EQ(bar->tabText(1), "About");
    EXPECT_EQ(bar->tabText(2), "Mapwright");
    EXPECT_TRUE(w.TabPanel1->TabsAlongBottom());
    EXPECT_EQ(w.TabPanel1->Value(), Window2::Credits);
    EXPECT_TRUE(w.ListBoxcred->isVisible());
    EXPECT_FALSE(w.ListBoxinfo->isVisible());
    EXPECT_FALSE(w.ListBox1->isVisible());
}

TEST_F(Window2Test, WhatTheWindowShowsIsItsPicturesAndTheChosenPage) {
    Window2& w = Window2::instance();
    const QImage screen = image(w.content());
    EXPECT_EQ(screen.copy(103, 322, 153, 29), cat::credit()->image().convertToFormat(QImage::Format_RGB32));
    // The picture is cropped to the canvas size of 29 by 30 before comparing, which expects it to
    // be drawn unscaled from its top left corner.
    EXPECT_EQ(screen.copy(362, 4, 29, 30), cat::skinf()->image().convertToFormat(QImage::Format_RGB32).copy(0, 0, 29, 30));
    // A click on a tab along the bottom shows that tab's page and only it.
    auto* bar = w.TabPanel1->findChild<QTabBar*>();
    // The Tab values serve both as the panel's Value() and as Qt tab indexes, so the order of the
    // enum and of the tabs must stay the same.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Window2::Mapwright).center());
    EXPECT_EQ(w.TabPanel1->Value(), Window2::Mapwright);
    EXPECT_TRUE(w.ListBox1->isVisible());
    EXPECT_FALSE(w.ListBoxcred->isVisible());
    EXPECT_TRUE(w.ListBox1->isAncestorOf(w.content()->childAt(100, 100))) << "the page lies above the panel";
}

TEST_F(Window2Test, TheAccessorKeepsTheOpenWindowAndAfterCloseMakesAFreshOne) {
    EXPECT_EQ(Window2::openWindow(), nullptr) << "the query makes no window";
    Window2& first = Window2::instance();
    // The draw 0.0 chooses skinb, and the next lines choose the About tab. Neither is the opening
    // state, so a reset by the second instance() call would show.
    script({0.0});
    first.Timer1->Action();
    first.TabPanel1->setValue(Window2::About);
    Window2& again = Window2::instance();
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.Canvas1->Backdrop(), cat::skinb()) << "no reset of the picture";
    EXPECT_EQ(again.TabPanel1->Value(), Window2::About) << "no reset of the tab";
    EXPECT_EQ(fw::openWindows().size(), 1u);

    QTest::mouseClick(first.PushButton1->findChild<QWidget*>(), Qt::LeftButton);
    EXPECT_EQ(Window2::openWindow(), nullptr);
    EXPECT_EQ(first.Timer1->Mode(), fw::Timer::ModeOff) << "the timer ends with the window";
    // No event loop runs here to carry out deletions that were put off, so they are flushed by
    // hand. The reference first must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Window2& fresh = Window2::instance();
    EXPECT_EQ(fresh.Canvas1->Backdrop(), cat::skinf());
    EXPECT_EQ(fresh.TabPanel1->Value(), Window2::Credits);
    EXPECT_EQ(fresh.Timer1->Mode(), fw::Timer::ModeMultiple);
}

TEST_F(Window2Test, EachStepShowsTheFacingThatTheRandomNumberChooses) {
    Window2& w = Window2::instance();
    struct Step { double r; fw::PicturePtr expected; };
    // The range from 0 to 1 is cut into four equal parts, each including its lower end: 0.2499
    // still gives skinb while 0.25 gives skinf. The values sit on both sides of each border.
    const Step steps[] = {
        {0.0, cat::skinb()},  {0.2499, cat::skinb()}, {0.25, cat::skinf()}, {0.4999, cat::skinf()},
        {0.5, cat::skinl()},  {0.7499, cat::skinl()}, {0.75, cat::skinr()}, {0.9999, cat::skinr()},
        {0.9999, cat::skinr()},  // the same facing twice in a row is fine
    };
    for (const Step& s : steps) {
        script({s.r});
        // The step is called directly, without waiting a second. The real timer cannot draw in
        // between, as this loop processes no events.
        w.Timer1->Action();
        EXPECT_EQ(w.Canvas1->Backdrop(), s.expected) << "r = " << s.r;
        EXPECT_TRUE(draws.empty()) << "one draw per step";
    }
    EXPECT_EQ(w.TabPanel1->Value(), Window2::Credits) << "a step changes nothing else";
}

TEST_F(Window2Test, TheFirstStepComesFromTheRunningTimer) {
    // The script is in place before the window starts its timer. 0.8 lies in the last quarter and
    // gives skinr, which differs from the opening picture; the spare values serve further ticks
    // during the wait of up to three periods.
    script({0.8, 0.8, 0.8});
    Window2& w = Window2::instance();
    EXPECT_EQ(w.Canvas1->Backdrop(), cat::skinf());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Canvas1->Backdrop(), cat::skinf()) << "nothing changes before the first period";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Canvas1->Backdrop() == cat::skinr(); }, 3000));
}

TEST_F(Window2Test, OverManyStepsEachFacingComesAboutAQuarterOfTheTime) {
    Window2& w = Window2::instance();
    std::map<const fw::Picture*, int> seen;
    // Uses the ordinary random source. Each facing is expected 1000 times with a standard
    // deviation of about 27, so the limits of 800 and 1200 are more than seven deviations away and
    // chance failures are very unlikely.
    const int steps = 4000;
    for (int i = 0; i < steps; ++i) {
        w.Timer1->Action();
        ++seen[w.Canvas1->Backdrop().get()];
    }
    // Checked before the loop because seen[] inserts a zero entry for a picture that is not there
    // yet.
    ASSERT_EQ(seen.size(), 4u);
    for (const fw::PicturePtr& p : {cat::skinb(), cat::skinf(), cat::skinl(), cat::skinr()}) {
        EXPECT_GT(seen[p.get()], steps / 4 - 200);
        EXPECT_LT(seen[p.get()], steps / 4 + 200);
    }
}

TEST_F(Window2Test, OnlyAClickOnTheCreaturePlaysTheSound) {
    Window2& w = Window2::instance();
    const int before = soundsPlayed();
    QTest::mouseClick(w.Canvas1, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(soundsPlayed(), before + 1);
    QTest::mouseClick(w.Canvas1, Qt::LeftButton, {}, QPoint(2, 28));
    EXPECT_EQ(soundsPlayed(), before + 2) << "each click plays once, wherever on the creature";

    QListWidget* list = rows(w.ListBoxcred);
    // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list. The page needs at least four rows for item(3) to exist.
    const QRect row = list->visualItemRect(list->item(3));
    struct Click { const char* what; QWidget* target; QPoint at; };
    const Click elsewhere[] = {
        {"title", w.StaticText1, {20, 10}},   {"credit picture", w.Canvas2, {20, 10}},
        {"web site", w.StaticText2, {20, 8}},  {"e-mail", w.StaticText3, {20, 8}},
        {"list row", list->viewport(), row.center()},
    };
    for (const Click& c : elsewhere) {
        QTest::mouseClick(c.target, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(soundsPlayed(), before + 2) << c.what;
        EXPECT_EQ(w.Canvas1->Backdrop(), cat::skinf()) << c.what;
        EXPECT_EQ(w.TabPanel1->Value(), Window2::Credits) << c.what;
    }
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Window2Test, AMissingSoundIsReportedAsAnUnhandledError) {
    Window2& w = Window2::instance();
    QTemporaryDir empty;
    // The root changes after the window is made, so the window finds its own pictures and the
    // click looks for its sound in the empty folder.
    fw::ResourceFork::setRoot(empty.path());
    QTest::mouseClick(w.Canvas1, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("Tovick2")) << errors.first().toStdString();
    errors.clear();
    EXPECT_TRUE(w.isVisible()) << "the window stays as it was";
}

TEST_F(Window2Test, ReturnEscapeAndRowsDoNothingButSelect) {
    Window2& w = Window2::instance();
    QListWidget* list = rows(w.ListBoxcred);
    const QString firstRow = w.ListBoxcred->List(0);
    const int count = w.ListBoxcred->ListCount();
    list->setFocus();
    const QRect row = list->visualItemRect(list->item(4));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(w.ListBoxcred->ListIndex(), 4);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_F2}) QTest::keyClick(list, key);
    QTest::keyClicks(list, "typed");
    // The keys are sent to the window as well, since the focused list might have kept the earlier
    // ones to itself. PushButton1 is neither the default nor the cancel button, so neither key may
    // reach it.
    QTest::keyClick(&w, Qt::Key_Return);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(Window2::openWindow(), &w) << "neither key presses Close";
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ListBoxcred->ListCount(), count);
    EXPECT_EQ(w.ListBoxcred->List(0), firstRow);
    EXPECT_EQ(w.ListBoxcred->List(4), Window2::creditsPage().split(fw::Chr(13)).at(4)) << "the rows cannot be edited";
    for (int i = 0; i < list->count(); ++i) EXPECT_FALSE(list->item(i)->flags() & Qt::ItemIsEditable);
}

TEST_F(Window2Test, ResizingMovesAndResizesNoControl) {
    Window2& w = Window2::instance();
    std::vector<QRect> before;
    for (QObject* c : w.controls())
        if (auto* rc = dynamic_cast<fw::RectControl*>(c)) before.push_back(rc->geometry());
    // Grows the window from its content size of 559 by 364. The events are processed before
    // measuring, so that a layout reacting to the new size would have had its turn.
    w.resize(900, 700);
    QCoreApplication::processEvents();
    std::vector<QRect> after;
    for (QObject* c : w.controls())
        if (auto* rc = dynamic_cast<fw::RectControl*>(c)) after.push_back(rc->geometry());
    EXPECT_EQ(after, before);
}

TEST_F(Window2Test, ThePagesFollowTheirOutlineAndEveryRowFitsItsList) {
    Window2& w = Window2::instance();
    struct Page { fw::ListBox* list; Window2::Tab tab; QString text; std::vector<QString> inOrder; };
    const Page pages[] = {
        {w.ListBoxinfo, Window2::About, Window2::aboutPage(),
         {"Pelgrove\u2122", "Version 1.5.4", Window2::kEmail, Window2::kWebSite, "----", "Introduction:",
          "How to play:", "arrow keys", "W, A, S and D", "one point", "black dot", "white dot", "\"More dots\"",
          "System Requirements:", "A friend", "Common Q&A:"}},
        {w.ListBoxcred, Window2::Credits, Window2::creditsPage(), {"The Pelgrove team:", "Thanks to:"}},
        {w.ListBox1, Window2::Mapwright, Window2::mapwrightPage(),
         {"The Mapwright manual", "----", "wall", "again", "worm", "reach", "need not be the same", "\"Save\"",
          "\"Custom game\"", "\"Extras\"", "\"Level 01\", \"Level 02\", \"Level 03\""}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.list->Name().toStdString());
        const QStringList lines = p.text.split(fw::Chr(13));
        ASSERT_EQ(p.list->ListCount(), lines.size()) << "one row per line";
        int from = 0;
        for (const QString& piece : p.inOrder) {
            int found = -1;
            // The search starts on the line of the last hit, not after it, so two neighbouring
            // pieces may share one line. A missing piece leaves from unchanged, and the later ones
            // are still looked for.
            for (int i = from; i < lines.size() && found < 0; ++i)
                if (lines[i].contains(piece)) found = i;
            EXPECT_GE(found, 0) << "missing or out of order: " << piece.toStdString();
            if (found >= 0) from = found;
        }
        w.TabPanel1->setValue(p.tab);  // a shown list has its real width
        QListWidget* list = rows(p.list);
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < p.list->ListCount(); ++i) {
            EXPECT_EQ(p.list->List(i), lines[i]);
            // The viewport width leaves out the frame and any scroll bar; the further 8 pixels
            // allow for the space around the text in a row.
            EXPECT_LT(metrics.horizontalAdvance(lines[i]), list->viewport()->width() - 8)
                << "row cut off: " << lines[i].toStdString();
        }
    }
    // The labels below the tabs show the addresses of the about page.
    EXPECT_EQ(w.StaticText2->Text(), Window2::kWebSite);
    EXPECT_EQ(w.StaticText3->Text(), Window2::kEmail);
    for (const QString& address : {Window2::kWebSite, Window2::kEmail})
        EXPECT_TRUE(address.endsWith(".example.org")) << "the addresses reach no one";
}

}  // namespace
