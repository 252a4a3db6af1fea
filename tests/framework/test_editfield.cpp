// One-line text fields: what the user types, pastes or drops is taken whole
// or refused whole with the beep (refused and control characters, the
// limit), never cut; and the Edit menu of one window acting on the focused
// field of another.
#include "core/text.h"
#include "gui/editfield.h"
#include "gui/dialogs.h"
#include "gui/menu.h"
#include "gui/window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with one field, as a palette holds a name field.
class FieldWindow : public fw::Window {
public:
    // Null until CreateControls assigns it. The fixture's field() dereferences it unchecked, so it
    // relies on the implicit instance having built its controls.
    fw::EditField* field = nullptr;

protected:
    void Layout() override {
        fw::WindowSettings s;
        s.width = 200;
        s.height = 60;
        s.frame = 3;
        applySettings(s);
    }
    void CreateControls() override {
        field = add(new fw::EditField(content(), false), "field");
        field->setBounds(10, 10, 180, 22);
    }
};

// A window with the standard menu bar and no field, as a grid window.
class MenuWindow : public fw::Window {
public:
    // One bar is built on the first call and shared by every MenuWindow; as a function-local
    // static it outlives the windows that TearDown releases. The File menu comes first and the
    // Edit menu second, and the menu test finds the Edit menu by that position.
    static fw::MenuBar& bar() {
        static std::unique_ptr<fw::MenuBar> b = fw::makeMenuBar({fw::fileMenu(), fw::editMenu()});
        return *b;
    }

protected:
    void Layout() override {
        setMenuBar(&bar());
        fw::WindowSettings s;
        s.width = 300;
        s.height = 100;
        applySettings(s);
    }
};

class EditFieldTest : public ::testing::Test {
protected:
    // The handler captures this fixture, so it must be taken out before the fixture dies. TearDown
    // does that last but one, after the windows are gone, so a beep while they close still reaches
    // a live counter.
    void SetUp() override { fw::setBeepHandler([this] { ++beeps; }); }
    void TearDown() override {
        fw::releaseAllWindows();
        // Objects handed to deleteLater die only when their DeferredDelete event is delivered. No
        // event loop runs between tests, so the queue is flushed here; otherwise such objects
        // could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::setBeepHandler(nullptr);
        // The clipboard is shared by the whole process, and text left on it would enable Paste in
        // a later test.
        QGuiApplication::clipboard()->clear();
    }
    // The reference is good only as long as the implicit window lives; a test that closes the
    // window must not use it afterwards.
    fw::EditField& field() { return *fw::implicitInstance<FieldWindow>().field; }
    // Keys, selections and insertions go to the inner line edit, while Text() is read from the
    // EditField around it, so the tests see whether the two agree.
    static QLineEdit* editor(fw::EditField& f) { return f.findChild<QLineEdit*>(); }
    // Takes the user's route through clipboard, focus and Ctrl+V, so the field's refusals apply.
    // It overwrites the clipboard and inserts at the cursor, replacing any selection.
    static void paste(fw::EditField& f, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        editor(f)->setFocus();
        QTest::keyClick(editor(f), Qt::Key_V, Qt::ControlModifier);
    }
    // Refusals heard so far. Each test gets a new fixture and starts at 0; within a test the count
    // runs on unless it is reset.
    int beeps = 0;
};

TEST_F(EditFieldTest, AnEditBeyondTheLimitIsRefusedWholeWithTheBeep) {
    struct Case {
        const char* name;
        QString start;
        std::function<void(QLineEdit*)> edit;
        QString expected;
        int beeps;
    };
    // With a limit of 5, each key is an edit of its own: of "ABCDEFGH" the last three are refused,
    // giving 3 beeps. An insert is one edit: "AB" plus "CDEFGH" would make 8, so nothing goes in
    // and it beeps once. A text already over the limit may shrink or keep its length, as 9 to 8 or
    // 9 to 9, but not grow.
    const Case cases[] = {
        {"typing stops at the limit", "", [](QLineEdit* e) { QTest::keyClicks(e, "ABCDEFGH"); }, "ABCDE", 3},
        {"exactly the limit", "", [](QLineEdit* e) { QTest::keyClicks(e, "GREEN"); }, "GREEN", 0},
        {"a paste that fits", "AB", [](QLineEdit* e) { e->end(false); e->insert("CDE"); }, "ABCDE", 0},
        {"a paste too long is refused whole", "AB", [](QLineEdit* e) { e->end(false); e->insert("CDEFGH"); }, "AB", 1},
        {"in the middle too", "AE", [](QLineEdit* e) { e->setCursorPosition(1); e->insert("BCDXY"); }, "AE", 1},
        {"a longer text shows whole and takes no more", "ALEXANDRA",
         [](QLineEdit* e) { e->end(false); QTest::keyClicks(e, "X"); }, "ALEXANDRA", 1},
        {"deleting from a longer text works", "ALEXANDRA",
         [](QLineEdit* e) { e->end(false); QTest::keyClick(e, Qt::Key_Backspace); }, "ALEXANDR", 0},
        {"replacing a whole longer text", "ALEXANDRA",
         [](QLineEdit* e) { e->selectAll(); QTest::keyClicks(e, "Bo"); }, "Bo", 0},
        {"replacing a letter of a longer text keeps its length", "ALEXANDRA",
         [](QLineEdit* e) { e->setSelection(0, 1); QTest::keyClicks(e, "E"); }, "ELEXANDRA", 0},
    };
    fw::EditField& f = field();
    f.setTypingLimit(5);
    QLineEdit* e = editor(f);
    e->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before setText, so that a beep caused by the program's own text would also fail
        // the case.
        beeps = 0;
        f.setText(c.start);
        EXPECT_EQ(f.Text(), c.start);
        EXPECT_EQ(e->text(), c.start) << "the program's text is shown whole";
        c.edit(e);
        EXPECT_EQ(f.Text(), c.expected);
        EXPECT_EQ(e->text(), c.expected) << "the field shows what Text holds";
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(EditFieldTest, WithoutALimitOfItsOwnAFieldTakes32767Characters) {
    fw::EditField& f = field();
    EXPECT_EQ(f.typingLimit(), fw::EditField::kDefaultLimit);
    paste(f, QString(40000, u'x'));
    EXPECT_EQ(f.Text(), "") << "a paste of 40,000 characters is refused, not cut to 32,767";
    EXPECT_EQ(beeps, 1);
    // The refused paste left the field empty, so this one of exactly 32,767 characters fits
    // without a beep. The "y" after it is one too many and brings the running count to 2.
    paste(f, QString(fw::EditField::kDefaultLimit, u'x'));
    EXPECT_EQ(f.Text().size(), fw::EditField::kDefaultLimit);
    QTest::keyClicks(editor(f), "y");
    EXPECT_EQ(f.Text().size(), fw::EditField::kDefaultLimit);
    EXPECT_EQ(beeps, 2);
    const QString longer(fw::EditField::kDefaultLimit + 10, u'z');
    f.setText(longer);
    EXPECT_EQ(f.Text(), longer) << "the program's text is taken as it is";
    // Unlike the typing limit, this one also binds setText: of six characters the first three
    // stay.
    f.setLimitText(3);
    f.setText("abcdef");
    EXPECT_EQ(f.Text(), "abc") << "LimitText also cuts what the program sets";
}

TEST_F(EditFieldTest, RefusedAndControlCharactersAreRefusedTypedOrPasted) {
    fw::EditField& f = field();
    f.setRefusedCharacters(",#");
    f.setRefusesControlCharacters(true);
    editor(f)->setFocus();
    QTest::keyClicks(editor(f), "Ma,z#e");
    EXPECT_EQ(f.Text(), "Maze");
    EXPECT_EQ(beeps, 2);
    // Samples both control ranges with their edges: 0x00 to 0x1f, and 0x7f to 0x9f.
    for (char16_t code : {u'\0', u'\t', u'\x1b', u'\x1f', u'\x7f', u'\x80', u'\x85', u'\x9f'}) {
        SCOPED_TRACE(int(code));
        beeps = 0;
        // A control character from the keyboard never reaches the text.
        QTest::sendKeyEvent(QTest::Click, editor(f), Qt::Key_unknown, QString(QChar(code)), Qt::NoModifier);
        EXPECT_EQ(f.Text(), "Maze");
        // Joined through QChar because a C string literal would end at the NUL case.
        paste(f, QString("a") + QChar(code) + "b");
        EXPECT_EQ(f.Text(), "Maze") << "the whole paste is refused";
        // One beep for the key event and the paste together, since the count was reset before
        // both.
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(fw::isControlCharacter(QChar(code)));
    }
    beeps = 0;
    // Begins with a space and U+00A0, the first code past the upper control range, so a check that
    // reached one too far would fail here.
    paste(f, QString::fromUtf8(" \xc2\xa0H\xc3\xa4ll \xe2\x98\xba"));
    EXPECT_EQ(f.Text(), QString::fromUtf8("Maze \xc2\xa0H\xc3\xa4ll \xe2\x98\xba")) << "printable text beyond ASCII is taken";
    EXPECT_EQ(beeps, 0);
    f.setText(QString("a\tb"));
    EXPECT_EQ(f.Text(), "a\tb") << "what the program sets is taken as it is";
    EXPECT_EQ(beeps, 0);
}

TEST_F(EditFieldTest, TheEditMenuOfOneWindowActsOnTheFocusedFieldOfAnother) {
    MenuWindow& menus = fw::implicitInstance<MenuWindow>();
    QMenu* edit = menus.findChild<QMenuBar*>()->actions()[1]->menu();
    const auto item = [&](const char* name) { return edit->findChild<QAction*>(name); };
    // The states as the menu shows them when it opens.
    const auto enabled = [&] {
        // The signal is emitted by hand because the menu is never opened; the items' states are
        // brought up to date on it. The digits stand for Undo, Cut, Copy, Paste and Clear, so
        // "10010" means Undo and Paste.
        edit->aboutToShow();
        QString states;
        for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"})
            states += item(name)->isEnabled() ? '1' : '0';
        return states;
    };
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(enabled(), "00000") << "no field has had the focus";

    fw::EditField& f = field();
    // Qt gives keyboard focus only within the active window, so the click and keys must wait for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
    f.setRefusedCharacters("#");
    QTest::mouseClick(editor(f), Qt::LeftButton);
    QTest::keyClicks(editor(f), "Maze Hall");
    EXPECT_EQ(enabled(), "10000") << "Undo only: nothing selected, nothing on the clipboard";
    // Selects "Hall", four characters from index 5. Paste alone stays off, as the clipboard is
    // still empty.
    editor(f)->setSelection(5, 4);
    EXPECT_EQ(enabled(), "11101");

    // The menu window comes to the front; its menu still serves the field.
    menus.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menus));
    EXPECT_EQ(fw::focusedTextField(), &f);
    item("EditCut")->trigger();
    EXPECT_EQ(f.Text(), "Maze ");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Hall");
    EXPECT_EQ(enabled(), "10010") << "Undo and Paste";
    // Sent to the menu window and not to the editor, so only the menu's shortcut can carry it to
    // the field.
    QTest::keyClick(&menus, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Text(), "Maze Hall") << "the shortcut pastes as the item does";
    item("EditUndo")->trigger();
    EXPECT_EQ(f.Text(), "Maze ");
    editor(f)->selectAll();
    item("EditCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Maze ");
    item("EditClear")->trigger();
    EXPECT_EQ(f.Text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Maze ") << "Clear leaves the clipboard alone";

    QGuiApplication::clipboard()->setText("a#b");
    item("EditPaste")->trigger();
    EXPECT_EQ(f.Text(), "") << "a paste from the menu meets the same refusals";
    // The first beep of the whole test: everything typed, cut and pasted before was accepted.
    EXPECT_EQ(beeps, 1);

    f.setPassword(true);
    f.setText("secret");
    editor(f)->selectAll();
    // Picks the Cut and Copy digits out of the five; the other three are not checked here.
    EXPECT_EQ(enabled().mid(1, 2), "00") << "masked text is neither cut nor copied";

    // From here on f may dangle, so the remaining checks ask only focusedTextField and the menu.
    fw::implicitInstance<FieldWindow>().Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fw::focusedTextField(), nullptr);
    EXPECT_EQ(enabled(), "00000") << "the field's window is gone";
}

}  // namespace
