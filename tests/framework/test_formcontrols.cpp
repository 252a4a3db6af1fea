// Controls of the small settings windows: Return and Escape on the default
// and cancel buttons, the check box, the pop-up menu and its Change event,
// the radio buttons' group, a group box that lets clicks through, the little
// arrows and tabs along the bottom edge.
#include "gui/checkbox.h"
#include "gui/controls.h"
#include "gui/editfield.h"
#include "gui/groupbox.h"
#include "gui/littlearrows.h"
#include "gui/popupmenu.h"
#include "gui/radiobutton.h"
#include "gui/window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window holding one of each control under test. The windows library calls Layout() for the size
// and CreateControls() for the contents; the tests then drive the public pointers and read back
// what the handlers logged.
class Form : public fw::Window {
public:
    fw::EditField* line = nullptr;
    fw::EditField* lines = nullptr;
    fw::PushButton* ok = nullptr;
    fw::PushButton* cancel = nullptr;
    fw::PushButton* other = nullptr;
    fw::CheckBox* check = nullptr;
    fw::PopupMenu* popup = nullptr;
    fw::LittleArrows* arrows = nullptr;
    fw::GroupBox* frame = nullptr;  // frames the pop-up, made after it
    fw::RadioButton* first = nullptr;
    fw::RadioButton* second = nullptr;
    fw::RadioButton* disabled = nullptr;
    fw::TabPanel* tabs = nullptr;
    fw::StaticText* onFirst = nullptr;
    fw::StaticText* onSecond = nullptr;
    // Log shared by the buttons, the arrows and the pop-up: a button's name, "up", "down", or
    // "change " and the chosen text, in the order raised. Tests compare it whole, so an extra
    // event fails as surely as a missing one.
    std::vector<QString> pressed;
    // Returned by onKeyDown(): true claims the key for the window, and the default button must
    // then stay unpressed.
    bool takeKeys = false;

protected:
    void Layout() override {
        fw::WindowSettings s;
        s.width = 400;
        s.height = 300;
        s.resizeable = false;
        applySettings(s);
    }
    void CreateControls() override {
        // Made before the two texts because placeOnTab() needs the panel's pointer.
        tabs = add(new fw::TabPanel(content()), "tabs");
        tabs->setBounds(200, 100, 190, 190);
        tabs->setTabsAlongBottom(true);
        tabs->setTabs({"One", "Two"});
        onFirst = add(new fw::StaticText(content()), "onFirst");
        onFirst->setBounds(210, 110, 50, 20);
        onFirst->placeOnTab(tabs, 0);
        onSecond = add(new fw::StaticText(content()), "onSecond");
        // Same bounds as onFirst, so the two texts differ only by their tab, and which one is
        // visible tells which tab is in front.
        onSecond->setBounds(210, 110, 50, 20);
        onSecond->placeOnTab(tabs, 1);
        line = add(new fw::EditField(content(), false), "line");
        line->setBounds(10, 10, 150, 22);
        lines = add(new fw::EditField(content(), true), "lines");
        lines->setBounds(10, 40, 150, 50);
        // The Action copies name, since it runs long after this helper's reference argument is
        // gone.
        auto button = [this](const QString& name, int top) {
            auto* b = add(new fw::PushButton(content()), name);
            b->setCaption(name);
            b->setBounds(10, top, 69, 20);
            b->Action = bind([this, name] { pressed.push_back(name); });
            return b;
        };
        other = button("other", 100);
        ok = button("ok", 130);
        ok->setDefault(true);
        // Left an ordinary button in spite of its name, so that the Escape cases can start from a
        // window with no cancel button and declare one with setCancel() when they need it.
        cancel = button("cancel", 160);
        check = add(new fw::CheckBox(content()), "check");
        check->setCaption("Music");
        check->setBounds(10, 190, 100, 20);
        popup = add(new fw::PopupMenu(content()), "popup");
        popup->setBounds(10, 220, 94, 20);
        arrows = add(new fw::LittleArrows(content()), "arrows");
        arrows->setBounds(120, 220, 13, 23);
        arrows->Up = [this] { pressed.push_back("up"); };
        arrows->Down = [this] { pressed.push_back("down"); };
        // Text() is read when the event runs, so the log shows whether the new choice is already
        // in place by then.
        popup->Change = bind([this] { pressed.push_back("change " + popup->Text()); });
        frame = add(new fw::GroupBox(content()), "frame");
        frame->setCaption("Kind");
        // Spans x 5 to 113 and y 205 to 245, which covers the whole pop-up (10 to 104, 220 to
        // 240). Both are children of content(), and Qt stacks the later sibling on top, so a click
        // on the pop-up meets this box first.
        frame->setBounds(5, 205, 108, 40);
        auto radio = [this](const QString& name, int top) {
            auto* r = add(new fw::RadioButton(content()), name);
            r->setCaption(name);
            r->setBounds(250, top, 100, 20);
            return r;
        };
        first = radio("first", 10);
        second = radio("second", 32);
        disabled = radio("disabled", 54);
        disabled->setEnabled(false);
        // Each fresh form starts with this button chosen; the group test counts on it.
        first->setValue(true);
    }
    bool onKeyDown(const QString&) override { return takeKeys; }
};

class FormTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Tests run without an event loop of their own, so the deletions that closing posts are
        // delivered by hand here. Without the second step a window could live on into the next
        // test.
        fw::releaseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives the one current Form, making it if there is none. After Close() and a flush of the
    // deferred deletions the next call starts from a new one.
    Form& form() { return fw::implicitInstance<Form>(); }
    // Reaches the Qt editor inside a one-line field, where the keys have to go; the text area
    // holds a QPlainTextEdit and is looked up separately.
    static QLineEdit* editor(fw::EditField* f) { return f->findChild<QLineEdit*>(); }
};

TEST_F(FormTest, ReturnPressesTheEnabledDefaultButtonAndEscapeOnlyADeclaredCancelButton) {
    struct Case {
        const char* name;
        Qt::Key key;
        // A function and not a pointer, because the widget belongs to a form that is made only
        // inside the loop.
        QWidget* (*target)(Form&);
        std::function<void(Form&)> setUp;
        std::vector<QString> expected;
    };
    auto window = [](Form& f) -> QWidget* { return &f; };
    auto inLine = [](Form& f) -> QWidget* { return editor(f.line); };
    auto inLines = [](Form& f) -> QWidget* { return f.lines->findChild<QPlainTextEdit*>(); };
    auto onCheck = [](Form& f) -> QWidget* { return f.check->findChild<QWidget*>(); };
    // An empty expected list means that no button at all was pressed: with ok disabled, Return
    // must not fall back on another button. The last three rows show that Escape depends on
    // setCancel() and on the button being enabled, not on its name.
    const Case cases[] = {
        {"Return on the window", Qt::Key_Return, window, nullptr, {"ok"}},
        {"Enter on the window", Qt::Key_Enter, window, nullptr, {"ok"}},
        {"Return in a one-line field", Qt::Key_Return, inLine, nullptr, {"ok"}},
        {"Return on a check box", Qt::Key_Return, onCheck, nullptr, {"ok"}},
        {"Return in a text area makes a line", Qt::Key_Return, inLines, nullptr, {}},
        {"Return with the default button disabled", Qt::Key_Return, window, [](Form& f) { f.ok->setEnabled(false); }, {}},
        {"Return taken by the window's own key handler", Qt::Key_Return, window, [](Form& f) { f.takeKeys = true; }, {}},
        {"Return with no default button", Qt::Key_Return, window, [](Form& f) { f.ok->setDefault(false); }, {}},
        {"Escape without a cancel button", Qt::Key_Escape, window, nullptr, {}},
        {"Escape with a cancel button", Qt::Key_Escape, inLine, [](Form& f) { f.cancel->setCancel(true); }, {"cancel"}},
        {"Escape with the cancel button disabled", Qt::Key_Escape, window,
         [](Form& f) { f.cancel->setCancel(true); f.cancel->setEnabled(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form& f = form();
        // A nullptr in the table makes an empty std::function, and calling one throws, hence the
        // test.
        if (c.setUp) c.setUp(f);
        QWidget* target = c.target(f);
        target->setFocus();
        QTest::keyClick(target, c.key);
        EXPECT_EQ(f.pressed, c.expected);
        // Ends the round with the form gone, so that the log, takeKeys and the changed buttons of
        // one case don't reach the next.
        f.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FormTest, CheckBoxAndPopupMenuKeepTheirValues) {
    Form& f = form();
    EXPECT_FALSE(f.check->Value());
    QWidget* box = f.check->findChild<QWidget*>();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(f.check->Value()) << "a click checks it";
    f.check->setValue(false);
    EXPECT_FALSE(f.check->Value());
    EXPECT_EQ(f.check->Caption(), "Music");

    EXPECT_EQ(f.popup->ListIndex(), -1);
    f.popup->AddRow("Human");
    f.popup->AddRow("Computer");
    EXPECT_EQ(f.popup->ListIndex(), -1) << "adding a row chooses none";
    EXPECT_EQ(f.popup->Text(), "");
    f.popup->setListIndex(1);
    EXPECT_EQ(f.popup->Text(), "Computer");
    EXPECT_EQ(f.popup->List(0), "Human");
    // Two rows have indexes 0 and 1; one past the end reads as empty text and is no error.
    EXPECT_EQ(f.popup->List(2), "");
    // An index out of range clears the choice: from row 1, asking for 7 gives -1 and not the last
    // row.
    f.popup->setListIndex(7);
    EXPECT_EQ(f.popup->ListIndex(), -1);
    EXPECT_EQ(f.popup->ListCount(), 2);
}

TEST_F(FormTest, APopupMenuTellsEveryChoiceOfTheUserAndNoneOfTheProgram) {
    Form& f = form();
    auto* box = f.popup->findChild<QComboBox*>();
    // A click on a row of the open list.
    auto choose = [&](int row) {
        // The list has to be open before the click, since the row's rectangle is taken from the
        // laid-out view, in the coordinates of its viewport.
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    };
    f.popup->AddRow("Human");
    f.popup->AddRow("Computer");
    f.popup->setListIndex(0);
    EXPECT_TRUE(f.pressed.empty()) << "rows added or chosen by the program raise nothing";
    choose(1);
    // The same row again: the index does not change, yet the event is expected. Tying Change to a
    // changed index would lose this entry.
    choose(1);
    choose(0);
    EXPECT_EQ(f.pressed, (std::vector<QString>{"change Computer", "change Computer", "change Human"}));
    // The chosen row 0 goes with the others and the index falls to -1, still without an event.
    f.popup->DeleteAllRows();
    EXPECT_EQ(f.popup->ListCount(), 0);
    EXPECT_EQ(f.popup->ListIndex(), -1);
    EXPECT_EQ(f.pressed.size(), 3u) << "emptying raises nothing";
}

TEST_F(FormTest, AGroupBoxLetsClicksThroughToAControlMadeBeforeIt) {
    Form& f = form();
    // A QComboBox without rows opens no list, so one is needed for the check below.
    f.popup->AddRow("Human");
    // The click goes to the native window, which must be on screen, and Qt then finds the widget
    // at that point by itself. Sent straight to the pop-up, it would bypass the group box and
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // A click on the window where the pop-up lies, beneath the group box.
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.popup->mapTo(&f, f.popup->rect().center()));
    auto* box = f.popup->findChild<QComboBox*>();
    EXPECT_TRUE(box->view()->isVisible()) << "the pop-up's list opens";
    box->hidePopup();
    EXPECT_EQ(f.frame->Caption(), "Kind");
}

TEST_F(FormTest, RadioButtonsOnOneAreaFormOneGroup) {
    Form& f = form();
    auto click = [](fw::RadioButton* r) { QTest::mouseClick(r->findChild<QRadioButton*>(), Qt::LeftButton, {}, QPoint(6, 10)); };
    // In the order first, second, disabled; reading all three each time shows both the button
    // chosen and those cleared.
    auto values = [&] { return std::vector<bool>{f.first->Value(), f.second->Value(), f.disabled->Value()}; };
    EXPECT_EQ(values(), (std::vector<bool>{true, false, false}));
    click(f.second);
    EXPECT_EQ(values(), (std::vector<bool>{false, true, false})) << "choosing one clears the others";
    click(f.second);
    EXPECT_EQ(values(), (std::vector<bool>{false, true, false})) << "a click on the chosen one keeps it";
    click(f.disabled);
    EXPECT_EQ(values(), (std::vector<bool>{false, true, false})) << "a disabled one takes no click";
    f.first->setValue(true);
    EXPECT_EQ(values(), (std::vector<bool>{true, false, false})) << "the program's choice clears the others too";
    EXPECT_EQ(f.second->Caption(), "second");
}

TEST_F(FormTest, LittleArrowsStepOnlyWhileEnabledAndLookGreyedWhenDisabled) {
    Form& f = form();
    // The control is 23 pixels high, so y = 4 lies in the upper half and y = 19 in the lower.
    QTest::mouseClick(f.arrows, Qt::LeftButton, {}, QPoint(6, 4));
    QTest::mouseClick(f.arrows, Qt::LeftButton, {}, QPoint(6, 19));
    EXPECT_EQ(f.pressed, (std::vector<QString>{"up", "down"}));
    // Taken before the control is disabled, to be compared with the picture taken afterwards.
    const QImage enabled = f.arrows->grab().toImage();
    f.arrows->setEnabled(false);
    QTest::mouseClick(f.arrows, Qt::LeftButton, {}, QPoint(6, 4));
    QTest::mouseClick(f.arrows, Qt::LeftButton, {}, QPoint(6, 19));
    EXPECT_EQ(f.pressed.size(), 2u) << "a disabled control raises nothing";
    const QImage disabled = f.arrows->grab().toImage();
    EXPECT_NE(enabled, disabled);
    // Both halves carry a drawn arrow: neither half is a single colour.
    for (const QImage& image : {enabled, disabled}) {
        // For an image 23 pixels high the halves start at 0 and 11 and have 11 rows each; the odd
        // last row is left out.
        for (int top : {0, image.height() / 2}) {
            const QImage half = image.copy(0, top, image.width(), image.height() / 2);
            // Set by the first pixel that differs from the corner one, which also ends both loops.
            bool varied = false;
            for (int y = 0; y < half.height() && !varied; ++y)
                for (int x = 0; x < half.width() && !varied; ++x) varied = half.pixel(x, y) != half.pixel(0, 0);
            EXPECT_TRUE(varied);
        }
    }
}

TEST_F(FormTest, TabsAlongTheBottomSwitchTheirControlsOnAClick) {
    Form& f = form();
    auto* bar = f.tabs->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(f.tabs->TabsAlongBottom());
    // QRect::bottom() is the last row inside the rectangle, not the one after it: 189 for a panel
    // 190 high, hence the - 1.
    EXPECT_EQ(bar->geometry().bottom(), f.tabs->height() - 1) << "the tabs end at the panel's bottom edge";
    EXPECT_EQ(bar->shape(), QTabBar::RoundedSouth);
    EXPECT_TRUE(f.onFirst->isVisible());
    EXPECT_FALSE(f.onSecond->isVisible());
    // Tabs count from 0, so this clicks "Two", and the text placed on tab 1 takes the place of the
    // one on tab 0.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(f.tabs->Value(), 1);
    EXPECT_FALSE(f.onFirst->isVisible());
    EXPECT_TRUE(f.onSecond->isVisible());
}

}  // namespace
