// The information window: its layout, the single instance, the turning
// creature with a scripted random source, the click that plays the sound,
// the pages, and the keys and clicks that do nothing.
#include "core/random.h"
#include "core/text.h"
#include "game_fixture.h"
#include "shell/catalogue.h"
#include "shell/aboutwindow.h"

#include <QDir>
#include <QFontMetrics>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <deque>

using pelgrove::AboutWindow;
namespace cat = pelgrove::catalogue;

namespace {

// Starts the application for each test and gives the test control of the random numbers. Tests
// reach the window through AboutWindow::instance(), drive its controls directly, and read the
// results back as picture pointers, sound counts or pixels.
class AboutTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startApp();
    }
    // The random source captures this fixture and must be gone before the fixture is; the resource
    // root goes back too, as one test points it at an empty folder. Both happen before the base
    // class tears down.
    void TearDown() override {
        fw::setRandomSource(nullptr);
        fw::ResourceFork::setRoot(QString());
        GameFixture::TearDown();
    }
    // Every following Rnd() gives the next of these values.
    void script(std::initializer_list<double> values) {
        draws.assign(values.begin(), values.end());
        fw::setRandomSource([this] {
            EXPECT_FALSE(draws.empty()) << "more draws than scripted";
            // front() on an empty deque is undefined, so after the reported failure a fixed number
            // is returned.
            if (draws.empty()) return 0.0;
            const double r = draws.front();
            draws.pop_front();
            return r;
        });
    }
    static int soundsPlayed() { return cat::creatureSound()->timesPlayed(); }
    // The list box keeps a Qt list among its children; row clicks, fonts and item flags have to go
    // to that one.
    static QListWidget* rows(fw::ListBox* list) { return list->findChild<QListWidget*>(); }
    // QImage equality can depend on the format; one common format without alpha lets grabs and
    // catalogue pictures be compared.
    static QImage image(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::deque<double> draws;
};

TEST_F(AboutTest, OpensCentredWithItsControlsInTheirPlaces) {
    AboutWindow& w = AboutWindow::instance();
    EXPECT_TRUE(w.isVisible()) << "visible from its creation";
    EXPECT_EQ(w.content()->size(), QSize(559, 364));
    EXPECT_EQ(w.Frame(), 8);
    EXPECT_TRUE(w.Title().isEmpty());
    EXPECT_EQ(w.BackColor(), QColor(205, 150, 36));
    EXPECT_NE(w.minimumSize(), w.maximumSize()) << "the window can be resized";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint offCentre = w.geometry().center() - screen.center();
    // Centres in whole pixels can be one off for even sizes, so exact equality would fail on some
    // screens.
    EXPECT_LE(std::abs(offCentre.x()), 2);
    EXPECT_LE(std::abs(offCentre.y()), 2);

    std::vector<QString> names;
    for (QObject* c : w.controls()) {
        auto* rc = dynamic_cast<fw::RectControl*>(c);
        // The timer is not a RectControl and has no name to ask for; an unexpected object would
        // show as "?" and fail the comparison of the order.
        names.push_back(rc ? rc->Name() : c == w.turnTimer ? "turnTimer" : "?");
    }
    const std::vector<QString> order = {"tabs",         "title",       "creature",       "turnTimer",
                                        "webSiteLabel", "closeButton", "creditsPicture", "emailLabel",
                                        "aboutList",    "creditsList", "mapwrightList"};
    EXPECT_EQ(names, order);

    // The three lists share one rectangle, so visibility alone decides which page is seen; the
    // last checks of this test cover that.
    struct Place { fw::RectControl* control; QRect bounds; };
    const Place places[] = {
        {w.tabs, {7, 46, 545, 268}},           {w.title, {29, 1, 335, 35}},
        {w.creature, {362, 4, 29, 30}},        {w.webSiteLabel, {259, 320, 201, 19}},
        {w.closeButton, {472, 322, 69, 20}},   {w.creditsPicture, {103, 322, 153, 29}},
        {w.emailLabel, {259, 332, 201, 19}},   {w.aboutList, {18, 62, 527, 210}},
        {w.creditsList, {18, 62, 527, 210}},   {w.mapwrightList, {18, 62, 527, 210}},
    };
    for (const Place& p : places) EXPECT_EQ(p.control->geometry(), p.bounds) << p.control->Name().toStdString();

    EXPECT_EQ(w.title->Text(), "PELGROVE 1.5.4");
    EXPECT_EQ(w.title->TextSize(), 30);
    EXPECT_TRUE(w.title->Bold());
    EXPECT_TRUE(w.title->MultiLine());
    for (fw::StaticText* t : {w.webSiteLabel, w.emailLabel}) {
        EXPECT_EQ(t->TextSize(), 12);
        EXPECT_TRUE(t->Bold());
        EXPECT_FALSE(t->MultiLine());
        EXPECT_EQ(t->TextColor(), QColor(Qt::black));
    }
    EXPECT_EQ(w.closeButton->Caption(), "Close");
    // Neither flag is set, so Return and Escape have no button to press; a later test sends both
    // keys.
    EXPECT_FALSE(w.closeButton->Default());
    EXPECT_FALSE(w.closeButton->Cancel());
    EXPECT_EQ(w.creature->Backdrop(), cat::picture(cat::Entry::GreenDown));
    EXPECT_EQ(w.creditsPicture->Backdrop(), cat::picture(cat::Entry::CreditsPicture));
    EXPECT_EQ(w.turnTimer->Mode(), fw::Timer::ModeMultiple);
    EXPECT_EQ(w.turnTimer->Period(), 1000);

    EXPECT_EQ(w.tabs->tabCount(), 3);
    auto* bar = w.tabs->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tabText(0), "Credits");
    EXPECT_EQ(bar->tabText(1), "About");
    EXPECT_EQ(bar->tabText(2), "Mapwright");
    EXPECT_TRUE(w.tabs->TabsAlongBottom());
    EXPECT_EQ(w.tabs->Value(), AboutWindow::Credits);
    EXPECT_TRUE(w.creditsList->isVisible());
    EXPECT_FALSE(w.aboutList->isVisible());
    EXPECT_FALSE(w.mapwrightList->isVisible());
}

TEST_F(AboutTest, WhatTheWindowShowsIsItsPicturesAndTheChosenPage) {
    AboutWindow& w = AboutWindow::instance();
    const QImage screen = image(w.content());
    const auto shown = [](cat::Entry e) { return cat::picture(e)->image().convertToFormat(QImage::Format_RGB32); };
    EXPECT_EQ(screen.copy(103, 322, 153, 29), shown(cat::Entry::CreditsPicture));
    // The creature control is 29 by 30 pixels and shows the top left part of the picture at its
    // own scale, so the picture is cropped before the comparison.
    EXPECT_EQ(screen.copy(362, 4, 29, 30), shown(cat::Entry::GreenDown).copy(0, 0, 29, 30));
    // A click on a tab along the bottom shows that tab's page and only it.
    auto* bar = w.tabs->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(AboutWindow::Mapwright).center());
    EXPECT_EQ(w.tabs->Value(), AboutWindow::Mapwright);
    EXPECT_TRUE(w.mapwrightList->isVisible());
    EXPECT_FALSE(w.creditsList->isVisible());
    // childAt gives the innermost widget in front at that point, which lies within both the tab
    // panel and the page; were the panel in front, the list would not be its ancestor.
    EXPECT_TRUE(w.mapwrightList->isAncestorOf(w.content()->childAt(100, 100))) << "the page lies above the panel";
}

TEST_F(AboutTest, TheAccessorKeepsTheOpenWindowAndAfterCloseMakesAFreshOne) {
    EXPECT_EQ(AboutWindow::openWindow(), nullptr) << "the query makes no window";
    AboutWindow& first = AboutWindow::instance();
    // Turning the creature up and choosing About both leave the starting state, so a reset by the
    // second call of instance() would show.
    script({0.0});
    first.turnTimer->Action();
    first.tabs->setValue(AboutWindow::About);
    AboutWindow& again = AboutWindow::instance();
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.creature->Backdrop(), cat::picture(cat::Entry::GreenUp)) << "no reset of the picture";
    EXPECT_EQ(again.tabs->Value(), AboutWindow::About) << "no reset of the tab";
    EXPECT_EQ(fw::openWindows().size(), 1u);

    QTest::mouseClick(first.closeButton->findChild<QWidget*>(), Qt::LeftButton);
    EXPECT_EQ(AboutWindow::openWindow(), nullptr);
    // The window object still exists here although it counts as closed, since its deletion is only
    // posted. The next statement carries it out, and first and again must not be used after it.
    EXPECT_EQ(first.turnTimer->Mode(), fw::Timer::ModeOff) << "the timer ends with the window";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    AboutWindow& fresh = AboutWindow::instance();
    EXPECT_EQ(fresh.creature->Backdrop(), cat::picture(cat::Entry::GreenDown));
    EXPECT_EQ(fresh.tabs->Value(), AboutWindow::Credits);
    EXPECT_EQ(fresh.turnTimer->Mode(), fw::Timer::ModeMultiple);
}

TEST_F(AboutTest, EachStepShowsTheFacingThatTheRandomNumberChooses) {
    AboutWindow& w = AboutWindow::instance();
    // The range from 0 to 1 falls into four quarters: below 0.25 up, below 0.5 down, below 0.75
    // left, then right. Each inner border is tested with a number just under it and with the
    // border itself, so 0.4999 still gives down and 0.5 gives left.
    struct Step { double r; fw::PicturePtr expected; };
    const Step steps[] = {
        {0.0, cat::picture(cat::Entry::GreenUp)},  {0.2499, cat::picture(cat::Entry::GreenUp)}, {0.25, cat::picture(cat::Entry::GreenDown)}, {0.4999, cat::picture(cat::Entry::GreenDown)},
        {0.5, cat::picture(cat::Entry::GreenLeft)},  {0.7499, cat::picture(cat::Entry::GreenLeft)}, {0.75, cat::picture(cat::Entry::GreenRight)}, {0.9999, cat::picture(cat::Entry::GreenRight)},
        {0.9999, cat::picture(cat::Entry::GreenRight)},  // the same facing twice in a row is fine
    };
    for (const Step& s : steps) {
        script({s.r});
        // Action() runs the step at once. The loop does not run the event loop, so the real timer
        // cannot add a draw of its own.
        w.turnTimer->Action();
        EXPECT_EQ(w.creature->Backdrop(), s.expected) << "r = " << s.r;
        EXPECT_TRUE(draws.empty()) << "one draw per step";
    }
    EXPECT_EQ(w.tabs->Value(), AboutWindow::Credits) << "a step changes nothing else";
}

TEST_F(AboutTest, TheFirstStepComesFromTheRunningTimer) {
    // Set before the window exists, so the running timer finds its numbers ready. Three values
    // cover the periods of 1000 ms that fit into the wait of 3000 ms, and 0.8 gives right each
    // time, so a late look sees the same picture.
    script({0.8, 0.8, 0.8});
    AboutWindow& w = AboutWindow::instance();
    EXPECT_EQ(w.creature->Backdrop(), cat::picture(cat::Entry::GreenDown));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.creature->Backdrop(), cat::picture(cat::Entry::GreenDown)) << "nothing changes before the first period";
    // qWaitFor runs the event loop, which a Qt timer needs, and returns as soon as the picture has
    // changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.creature->Backdrop() == cat::picture(cat::Entry::GreenRight); }, 3000));
}

TEST_F(AboutTest, OverManyStepsEachFacingComesAboutAQuarterOfTheTime) {
    AboutWindow& w = AboutWindow::instance();
    std::map<const fw::Picture*, int> seen;
    // No script is set here, so the draws come from the normal source. With 4000 steps a facing is
    // expected 1000 times with a standard deviation of about 27 (the root of 4000 * 0.25 * 0.75),
    // so limits of 200 to either side almost never fail by chance.
    const int steps = 4000;
    for (int i = 0; i < steps; ++i) {
        w.turnTimer->Action();
        // Counts by picture address, which works because the catalogue hands out the same object
        // for an entry each time.
        ++seen[w.creature->Backdrop().get()];
    }
    ASSERT_EQ(seen.size(), 4u);
    for (const fw::PicturePtr& p : {cat::picture(cat::Entry::GreenUp), cat::picture(cat::Entry::GreenDown), cat::picture(cat::Entry::GreenLeft), cat::picture(cat::Entry::GreenRight)}) {
        EXPECT_GT(seen[p.get()], steps / 4 - 200);
        EXPECT_LT(seen[p.get()], steps / 4 + 200);
    }
}

TEST_F(AboutTest, OnlyAClickOnTheCreaturePlaysTheSound) {
    AboutWindow& w = AboutWindow::instance();
    const int before = soundsPlayed();
    QTest::mouseClick(w.creature, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(soundsPlayed(), before + 1);
    QTest::mouseClick(w.creature, Qt::LeftButton, {}, QPoint(2, 28));
    EXPECT_EQ(soundsPlayed(), before + 2) << "each click plays once, wherever on the creature";

    QListWidget* list = rows(w.creditsList);
    // visualItemRect is in viewport coordinates, so the click below goes to the viewport and not
    // to the list.
    const QRect row = list->visualItemRect(list->item(3));
    struct Click { const char* what; QWidget* target; QPoint at; };
    const Click elsewhere[] = {
        {"title", w.title, {20, 10}},   {"credit picture", w.creditsPicture, {20, 10}},
        {"web site", w.webSiteLabel, {20, 8}},  {"e-mail", w.emailLabel, {20, 8}},
        {"list row", list->viewport(), row.center()},
    };
    for (const Click& c : elsewhere) {
        QTest::mouseClick(c.target, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(soundsPlayed(), before + 2) << c.what;
        EXPECT_EQ(w.creature->Backdrop(), cat::picture(cat::Entry::GreenDown)) << c.what;
        EXPECT_EQ(w.tabs->Value(), AboutWindow::Credits) << c.what;
    }
    EXPECT_TRUE(w.isVisible());
}

TEST_F(AboutTest, AMissingSoundIsReportedAsAnUnhandledError) {
    AboutWindow& w = AboutWindow::instance();
    QTemporaryDir empty;
    fw::ResourceFork::setRoot(empty.path());
    QTest::mouseClick(w.creature, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("Tovick2")) << errors.first().toStdString();
    errors.clear();
    EXPECT_TRUE(w.isVisible()) << "the window stays as it was";
}

TEST_F(AboutTest, ReturnEscapeAndRowsDoNothingButSelect) {
    AboutWindow& w = AboutWindow::instance();
    QListWidget* list = rows(w.creditsList);
    const QString firstRow = w.creditsList->List(0);
    const int count = w.creditsList->ListCount();
    list->setFocus();
    const QRect row = list->visualItemRect(list->item(4));
    // A double click is also a usual way to start editing a row in Qt, as F2 is below; had an
    // editor opened, the typed letters would land in it.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // Checked before the typing, because a Qt list searches for typed letters and may move the
    // selection.
    EXPECT_EQ(w.creditsList->ListIndex(), 4);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_F2}) QTest::keyClick(list, key);
    QTest::keyClicks(list, "typed");
    QTest::keyClick(&w, Qt::Key_Return);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(AboutWindow::openWindow(), &w) << "neither key presses Close";
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.creditsList->ListCount(), count);
    EXPECT_EQ(w.creditsList->List(0), firstRow);
    EXPECT_EQ(w.creditsList->List(4), AboutWindow::creditsPage().split(fw::Chr(13)).at(4)) << "the rows cannot be edited";
    for (int i = 0; i < list->count(); ++i) EXPECT_FALSE(list->item(i)->flags() & Qt::ItemIsEditable);
}

TEST_F(AboutTest, ResizingMovesAndResizesNoControlAndTheNewAreaShowsTheWindowsColour) {
    AboutWindow& w = AboutWindow::instance();
    std::vector<QRect> before;
    // The timer has no geometry and drops out; both loops walk the controls in the same way, so
    // the vectors can be compared element by element.
    for (QObject* c : w.controls())
        if (auto* rc = dynamic_cast<fw::RectControl*>(c)) before.push_back(rc->geometry());
    w.resize(900, 700);
    // Lets pending events run, so that a delayed layout would have moved the controls before they
    // are measured.
    QCoreApplication::processEvents();
    std::vector<QRect> after;
    for (QObject* c : w.controls())
        if (auto* rc = dynamic_cast<fw::RectControl*>(c)) after.push_back(rc->geometry());
    EXPECT_EQ(after, before);

    const QImage shown = image(&w);
    ASSERT_EQ(shown.size(), QSize(900, 700));
    const QRgb colour = QColor(205, 150, 36).rgb();
    // The first two points lie in the original 559 by 364 area, left of the tabs and at its last
    // pixel; the others lie to the right, below and in the new last corner.
    for (const QPoint at : {QPoint(3, 40), QPoint(558, 363), QPoint(700, 100), QPoint(100, 600), QPoint(899, 699)})
        EXPECT_EQ(shown.pixel(at), colour) << at.x() << "," << at.y();
}

TEST_F(AboutTest, ThePagesFollowTheirOutlineAndEveryRowFitsItsList) {
    AboutWindow& w = AboutWindow::instance();
    struct Page { fw::ListBox* list; AboutWindow::Tab tab; QString text; std::vector<QString> inOrder; };
    const Page pages[] = {
        {w.aboutList, AboutWindow::About, AboutWindow::aboutPage(),
         {"Pelgrove\u2122", "Version 1.5.4", AboutWindow::kEmail, AboutWindow::kWebSite, "----", "Introduction:",
          "How to play:", "arrow keys", "W, A, S and D", "one point", "black dot", "white dot", "\"More dots\"",
          "System Requirements:", "A friend", "Common Q&A:"}},
        {w.creditsList, AboutWindow::Credits, AboutWindow::creditsPage(), {"The Pelgrove team:", "Thanks to:"}},
        {w.mapwrightList, AboutWindow::Mapwright, AboutWindow::mapwrightPage(),
         {"The Mapwright manual", "----", "wall", "again", "worm", "reach", "need not be the same", "\"Save\"",
          "\"Custom game\"", "\"Extras\"", "\"Level 01\", \"Level 02\", \"Level 03\""}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.list->Name().toStdString());
        const QStringList lines = p.text.split(fw::Chr(13));
        // The row loop below uses one index for rows and lines, so a different count ends the
        // test.
        ASSERT_EQ(p.list->ListCount(), lines.size()) << "one row per line";
        int from = 0;
        for (const QString& piece : p.inOrder) {
            int found = -1;
            // The search starts on the row of the last hit, not behind it, so two pieces may share
            // a row. A missing piece leaves from unchanged, and the later ones are still looked
            // for.
            for (int i = from; i < lines.size() && found < 0; ++i)
                if (lines[i].contains(piece)) found = i;
            EXPECT_GE(found, 0) << "missing or out of order: " << piece.toStdString();
            if (found >= 0) from = found;
        }
        w.tabs->setValue(p.tab);  // a shown list has its real width
        QListWidget* list = rows(p.list);
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < p.list->ListCount(); ++i) {
            EXPECT_EQ(p.list->List(i), lines[i]);
            // Keeps 8 pixels free: with a viewport 500 wide a row of 491 passes and one of 492
            // fails.
            EXPECT_LT(metrics.horizontalAdvance(lines[i]), list->viewport()->width() - 8)
                << "row cut off: " << lines[i].toStdString();
        }
    }
    // The labels below the tabs show the addresses of the about page.
    EXPECT_EQ(w.webSiteLabel->Text(), AboutWindow::kWebSite);
    EXPECT_EQ(w.emailLabel->Text(), AboutWindow::kEmail);
    for (const QString& address : {AboutWindow::kWebSite, AboutWindow::kEmail})
        EXPECT_TRUE(address.endsWith(".example.org")) << "the addresses reach no one";
}

}  // namespace
