// The settings window: its layout, opening with the application's values,
// "save", "Default", "cancel" and the close box over a table of stored
// values, the name fields' typing limit, Return and Escape, a failed save,
// and names that must not damage the preference file.
#include "core/text.h"
#include "game_fixture.h"
#include "modal_dialog.h"
#include "shell/catalogue.h"
#include "shell/settingswindow.h"
#include "nonregular_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <utility>

using pelgrove::App;
using pelgrove::SettingsWindow;
namespace cat = pelgrove::catalogue;

namespace {

// The four values the window edits, in one comparable form for what the application holds, what
// the file stores and what a test expects.
struct Values {
    int music;
    QString green;
    QString red;
    int port;
    friend bool operator==(const Values&, const Values&) = default;
};

// GoogleTest uses this operator to print a failed comparison, and PrintToString uses it to label
// table rows. Without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Values& v) {
    return os << "{music " << v.music << ", \"" << v.green.toStdString() << "\", \"" << v.red.toStdString()
              << "\", port " << v.port << "}";
}

class SettingsTest : public GameFixture {
protected:
    // The base set-up has to run first. The application is started here because held(), hold() and
    // the window all work on App::instance().
    void SetUp() override {
        GameFixture::SetUp();
        startApp();
    }
    QString prefsPath() const { return dir.filePath("prefs.json"); }
    static Values held() {
        const App& a = App::instance();
        return {a.musicOn, a.greenName, a.redName, a.port};
    }
    // Writes straight into the running application and saves nothing, so a file that appears later
    // comes from the window. Call it before the window opens, because the fields are filled at
    // that moment.
    static void hold(const Values& v) {
        App& a = App::instance();
        a.musicOn = v.music;
        a.greenName = v.green;
        a.redName = v.red;
        a.port = v.port;
    }
    // What a new run would read from the preference file.
    static Values stored() {
        // A separate App is loaded from the file, so values that the running application merely
        // holds in memory cannot hide a bad save.
        App reader;
        reader.directPort = 2763;
        reader.loadPreferences();
        return {reader.musicOn, reader.greenName, reader.redName, reader.port};
    }
    QJsonObject storedJson() const {
        QFile f(prefsPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        // A missing file returns an empty object quietly above, but a file that exists and does
        // not parse is reported as a failure of the calling test.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << "the preference file is sound JSON";
        return doc.object();
    }
    // Focus, selection and typed keys have to go to the line edit inside the field, not to the
    // control around it.
    static QLineEdit* editor(fw::EditField* f) { return f->findChild<QLineEdit*>(); }
    static QWidget* face(fw::RectControl* c) { return c->findChild<QWidget*>(); }
    static void click(fw::PushButton* b) { QTest::mouseClick(face(b), Qt::LeftButton); }
    // Qt leaves deferred deletions until control returns to an event loop, which these tests
    // mostly do not do. Running them here makes sure that widgets given to deleteLater() are gone
    // before the next step.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The variable that marks this program's run with no window frames.
    static constexpr const char* kNoFramesRun = "SETTINGS_TEST_NO_FRAMES";
    // Presses "save" where the preference file cannot be written, with the
    // real message box: the box's text and the offset of its centre from the
    // settings window's centre.
    std::pair<QString, QPoint> failedSavesBox() {
        QFile blocker(dir.filePath("blocker"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        fw::PreferenceStore::setDefaultFilePath(dir.filePath("blocker/prefs.json"));
        fw::setMsgBoxHandler(nullptr);
        SettingsWindow& w = SettingsWindow::instance();
        QString text;
        // The start value lies far outside the allowed pixel. If the box did not open, the
        // centring check fails, where a start at (0, 0) would pass.
        QPoint off(1000, 1000);
        whileOpen<QMessageBox>([&] { click(w.saveButton); }, [&](QMessageBox& box) {
            text = box.text();
            // The offset is taken while the box is open, since the settings window closes once the
            // box is dismissed.
            off = box.frameGeometry().center() - w.frameGeometry().center();
        });
        settle();
        return {text, off};
    }
    // The settings window, moved off the screen's centre, fails to save: its
    // box says so, centred over it within a pixel.
    void expectFailedSavesBoxCentred() {
        SettingsWindow& w = SettingsWindow::instance();
        // A box centred on the screen would look right over a window that is centred too; moving
        // the window tells the two cases apart.
        w.move(120, 90);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        const auto [text, off] = failedSavesBox();
        EXPECT_EQ(text, "Failed to save data to preference file.");
        // One pixel is allowed because centres are whole numbers: an even and an odd width cannot
        // share an exact centre.
        EXPECT_LE(std::abs(off.x()), 1) << off.x() << "," << off.y();
        EXPECT_LE(std::abs(off.y()), 1) << off.x() << "," << off.y();
    }
    // Replaces a field's text as a user does: show its tab, select all, type.
    static void retype(fw::EditField* f, const QString& text) {
        SettingsWindow& w = *SettingsWindow::openWindow();
        w.tabs->setValue(f == w.portField ? SettingsWindow::Multiplayer : SettingsWindow::Players);
        QLineEdit* e = editor(f);
        e->setFocus();
        e->selectAll();
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        // Typing an empty text would send no key and leave the selected text standing, so Delete
        // removes it.
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else if (ascii)
            QTest::keyClicks(e, text);
        else
            e->insert(text);  // typed through an input method: one edit
    }
};

TEST_F(SettingsTest, OpensFixedSizedWithItsControlsInTheirPlaces) {
    // instance() opens the window if none is open and otherwise returns the open one. openWindow()
    // only looks, and gives null when there is none.
    SettingsWindow& w = SettingsWindow::instance();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.content()->size(), QSize(396, 308));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window keeps its size";
    EXPECT_EQ(w.Title(), "Untitled");
    EXPECT_EQ(w.Frame(), 8);
    EXPECT_EQ(w.BackColor(), QColor(227, 174, 105));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);

    // A tab of -1 marks a control that shows on every tab; other numbers are the index of the one
    // tab that shows it.
    struct Place { fw::RectControl* control; const char* name; QRect bounds; int tab; };
    // The rows stand in the order in which the window creates its controls, and the loop below
    // compares by index. A control added to the window needs its row at the same position.
    const Place places[] = {
        {w.tabs, "tabs", {20, 68, 358, 188}, -1},
        {w.saveButton, "saveButton", {309, 268, 69, 20}, -1},
        {w.musicBox, "musicBox", {37, 112, 116, 20}, 0},
        {w.portLabel, "portLabel", {32, 104, 100, 20}, 2},
        {w.portField, "portField", {32, 126, 80, 22}, 2},
        {w.heading, "heading", {110, 14, 193, 20}, -1},
        {w.greenArrows, "greenArrows", {30, 112, 13, 23}, 1},
        {w.greenPicture, "greenPicture", {46, 104, 40, 40}, 1},
        {w.redArrows, "redArrows", {30, 160, 13, 23}, 1},
        {w.redPicture, "redPicture", {46, 152, 40, 40}, 1},
        {w.greenNameField, "greenNameField", {89, 112, 160, 22}, 1},
        {w.redNameField, "redNameField", {89, 160, 160, 23}, 1},
        {w.greenKind, "greenKind", {256, 113, 94, 20}, 1},
        {w.redKind, "redKind", {256, 160, 94, 20}, 1},
        {w.cancelButton, "cancelButton", {228, 268, 69, 20}, -1},
        {w.defaultButton, "defaultButton", {147, 268, 69, 20}, -1},
    };
    // ASSERT, because the loop indexes controls() by the length of this table and must not run
    // past its end.
    ASSERT_EQ(w.controls().size(), std::size(places));
    for (size_t i = 0; i < std::size(places); ++i) {
        const Place& p = places[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(w.controls()[i], p.control) << "creation order";
        EXPECT_EQ(p.control->Name(), p.name);
        EXPECT_EQ(p.control->geometry(), p.bounds);
    }
    // Each tab shows its own controls.
    auto* bar = w.tabs->findChild<QTabBar*>();
    ASSERT_EQ(w.tabs->tabCount(), 3);
    EXPECT_EQ(bar->tabText(0), "Basic");
    EXPECT_EQ(bar->tabText(1), "Players");
    EXPECT_EQ(bar->tabText(2), "Multiplayer");
    EXPECT_FALSE(w.tabs->TabsAlongBottom());
    for (int tab = 0; tab < 3; ++tab) {
        // The tab is switched by a real click on the bar and not through setValue(), so the link
        // from the bar to the shown controls is tested as well.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        EXPECT_EQ(w.tabs->Value(), tab);
        for (const Place& p : places) EXPECT_EQ(p.control->isVisible(), p.tab < 0 || p.tab == tab) << p.name << " on " << tab;
    }

    EXPECT_EQ(w.saveButton->Caption(), "save");
    EXPECT_TRUE(w.saveButton->Default());
    EXPECT_EQ(w.cancelButton->Caption(), "cancel");
    // Only the caption says cancel. The button is not marked as the window's cancel button, which
    // is why Escape does nothing in the keyboard test below.
    EXPECT_FALSE(w.cancelButton->Cancel());
    EXPECT_FALSE(w.cancelButton->Default());
    EXPECT_EQ(w.defaultButton->Caption(), "Default");
    EXPECT_EQ(w.musicBox->Caption(), "Music");
    EXPECT_EQ(w.portLabel->Text(), "port");
    EXPECT_EQ(w.heading->Text(), "Pelgrove Settings");
    EXPECT_EQ(w.heading->TextSize(), 15);
    // This compares pointers: the window has to show the catalogue's shared picture and not a
    // second copy of it.
    EXPECT_EQ(w.greenPicture->Image(), cat::picture(cat::Entry::SettingsGreenPicture));
    EXPECT_EQ(w.redPicture->Image(), cat::picture(cat::Entry::SettingsRedPicture));
    EXPECT_EQ(w.greenPicture->Image()->Transparent(), 1);
    EXPECT_EQ(editor(w.greenNameField)->font().pixelSize(), 15);
    EXPECT_FALSE(editor(w.greenNameField)->hasFrame());
    EXPECT_TRUE(editor(w.portField)->hasFrame());
    for (fw::PopupMenu* m : {w.greenKind, w.redKind}) {
        EXPECT_FALSE(m->isEnabled());
        EXPECT_EQ(m->ListCount(), 2);
        EXPECT_EQ(m->List(0), "Human");
        EXPECT_EQ(m->List(1), "Computer");
        EXPECT_EQ(m->Text(), "Human");
    }
    EXPECT_FALSE(w.greenArrows->isEnabled());
    EXPECT_FALSE(w.redArrows->isEnabled());
    EXPECT_TRUE(w.greenPicture->isEnabled());
}

TEST_F(SettingsTest, OpensWithTheHeldValuesAndStartsOnTheBasicTab) {
    struct Case { Values held; bool checked; };
    // The box is checked for a music value of exactly 1; 0, 2 and -1 all show it unchecked. The
    // port is shown without any limit, so -5 appears as "-5".
    const Case cases[] = {
        {{1, "GREEN", "RED", 2763}, true},
        {{0, "Ann", "Bo", 3000}, false},
        {{2, "", "", 0}, false},
        {{-1, "ALEXANDRA", "Bartholomew", -5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.held));
        hold(c.held);
        SettingsWindow& w = SettingsWindow::instance();
        EXPECT_EQ(w.musicBox->Value(), c.checked);
        // "ALEXANDRA" has nine letters, more than the five a user can type. The limit applies to
        // typing and must not cut a name that is already held.
        EXPECT_EQ(w.greenNameField->Text(), c.held.green) << "a longer name is shown whole";
        EXPECT_EQ(editor(w.greenNameField)->text(), c.held.green);
        EXPECT_EQ(w.redNameField->Text(), c.held.red);
        EXPECT_EQ(w.portField->Text(), fw::Str(c.held.port));
        EXPECT_EQ(w.tabs->Value(), SettingsWindow::Basic);
        // The window is closed with another tab in front, so the next round shows that every
        // opening starts on Basic and does not remember the last tab.
        w.tabs->setValue(SettingsWindow::Players);
        w.Close();
        // The old window has to be gone before the next instance() call, which should build a new
        // one from the new values.
        settle();
    }
    EXPECT_FALSE(QFile::exists(prefsPath())) << "opening writes nothing";
}

TEST_F(SettingsTest, SaveDefaultCancelAndTheCloseBoxOverTheStoredValues) {
    const Values defaults{1, "GREEN", "RED", 2763};
    // act does everything between opening and closing, and must end in a step that closes the
    // window. For rows that do not save, expected repeats the held values, since the edits must be
    // lost.
    struct Case {
        const char* name;
        Values held;
        std::function<void(SettingsTest&, SettingsWindow&)> act;
        bool saves;
        Values expected;  // held and stored after a save
    };
    auto saveAsIs = [](SettingsTest&, SettingsWindow& w) { click(w.saveButton); };
    auto typePort = [](const QString& text) {
        // The text is captured by value because the returned function is stored in the table and
        // runs long after typePort() has returned.
        return [text](SettingsTest&, SettingsWindow& w) {
            retype(w.portField, text);
            click(w.saveButton);
        };
    };
    // A save stores the state of the check box, so music 5, which opens unchecked, becomes 0. The
    // port is the number at the start of the text: "3000abc" gives 3000, " 4021.9" gives 4021, and
    // "abc" or nothing gives 0. 99999999999 does not fit an int and stops at the largest one,
    // 2147483647. Of "Sebastian" five letters remain, while "GREEN" just fits.
    const Case cases[] = {
        {"music 1 unchanged", {1, "Ann", "Bo", 3000}, saveAsIs, true, {1, "Ann", "Bo", 3000}},
        {"music 0 unchanged", {0, "Ann", "Bo", 3000}, saveAsIs, true, {0, "Ann", "Bo", 3000}},
        {"music 5 saves as off", {5, "Ann", "Bo", 3000}, saveAsIs, true, {0, "Ann", "Bo", 3000}},
        {"music switched on", {0, "Ann", "Bo", 3000},
         [](SettingsTest&, SettingsWindow& w) {
             // The click goes near the left edge, where a check box has its indicator; a click
             // without a position would land in the middle of the 116 pixel wide control.
             QTest::mouseClick(face(w.musicBox), Qt::LeftButton, {}, QPoint(6, 10));
             click(w.saveButton);
         },
         true, {1, "Ann", "Bo", 3000}},
        {"long names are kept", {1, "ALEXANDRA", "Bartholomew", 1}, saveAsIs, true, {1, "ALEXANDRA", "Bartholomew", 1}},
        {"emptied names", {1, "Ann", "Bo", 3000},
         [](SettingsTest&, SettingsWindow& w) {
             retype(w.greenNameField, "");
             retype(w.redNameField, "");
             click(w.saveButton);
         },
         true, {1, "", "", 3000}},
        {"typed names stop at five", {1, "Ann", "Bo", 3000},
         [](SettingsTest&, SettingsWindow& w) {
             retype(w.greenNameField, "Sebastian");
             retype(w.redNameField, "GREEN");
             click(w.saveButton);
         },
         true, {1, "Sebas", "GREEN", 3000}},
        {"port 3000abc", {1, "Ann", "Bo", 1}, typePort("3000abc"), true, {1, "Ann", "Bo", 3000}},
        {"port abc", {1, "Ann", "Bo", 1}, typePort("abc"), true, {1, "Ann", "Bo", 0}},
        {"port empty", {1, "Ann", "Bo", 1}, typePort(""), true, {1, "Ann", "Bo", 0}},
        {"port with blanks and a fraction", {1, "Ann", "Bo", 1}, typePort(" 4021.9"), true, {1, "Ann", "Bo", 4021}},
        {"port negative", {1, "Ann", "Bo", 1}, typePort("-12"), true, {1, "Ann", "Bo", -12}},
        {"port too large", {1, "Ann", "Bo", 1}, typePort("99999999999"), true, {1, "Ann", "Bo", 2147483647}},
        {"Default then save", {0, "Ann", "Bo", 3000},
         [](SettingsTest&, SettingsWindow& w) {
             click(w.defaultButton);
             click(w.saveButton);
         },
         true, defaults},
        {"Default then cancel", {0, "Ann", "Bo", 3000},
         [](SettingsTest&, SettingsWindow& w) {
             click(w.defaultButton);
             click(w.cancelButton);
         },
         false, {0, "Ann", "Bo", 3000}},
        {"Default then the close box", {0, "Ann", "Bo", 3000},
         [](SettingsTest&, SettingsWindow& w) {
             click(w.defaultButton);
             // This is the widget's own close(), the call a click on the close box leads to, so
             // leaving that way is tested apart from the cancel button.
             w.close();
         },
         false, {0, "Ann", "Bo", 3000}},
        {"edits then cancel", {0, "Ann", "Bo", 3000},
         [](SettingsTest&, SettingsWindow& w) {
             retype(w.portField, "1234");
             retype(w.greenNameField, "Zed");
             click(w.cancelButton);
         },
         false, {0, "Ann", "Bo", 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the file of an earlier row would make the check for its existence true in
        // a row that must not save.
        QFile::remove(prefsPath());
        hold(c.held);
        SettingsWindow& w = SettingsWindow::instance();
        c.act(*this, w);
        EXPECT_EQ(SettingsWindow::openWindow(), nullptr) << "the window closed";
        settle();
        // The running application is checked in every row, the file only in rows that save. A
        // cancel must leave both untouched.
        EXPECT_EQ(held(), c.expected);
        EXPECT_EQ(QFile::exists(prefsPath()), c.saves);
        if (c.saves) {
            EXPECT_EQ(stored(), c.expected);
            const QJsonObject o = storedJson();
            EXPECT_TRUE(o["Port"].isDouble() && o["Music"].isDouble()) << "numbers are stored as numbers";
            EXPECT_TRUE(o["GREENNAME"].isString() && o["REDNAME"].isString()) << "names are stored as texts";
        }
        // The next opening shows what the application holds, never unsaved edits.
        SettingsWindow& next = SettingsWindow::instance();
        EXPECT_EQ(next.greenNameField->Text(), c.expected.green);
        EXPECT_EQ(next.portField->Text(), fw::Str(c.expected.port));
        // The box is checked only for 1, so the expected number is compared with 1 and not simply
        // turned into a bool.
        EXPECT_EQ(next.musicBox->Value(), c.expected.music == 1);
        next.Close();
        settle();
    }
    // The list is not cleared between rows, so this one check covers all the saves above.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SettingsTest, DefaultFillsTheFieldsAndKeepsTheWindowOpen) {
    hold({0, "Ann", "Bo", 3000});
    App::instance().directPort = 2763;
    SettingsWindow& w = SettingsWindow::instance();
    click(w.defaultButton);
    EXPECT_EQ(SettingsWindow::openWindow(), &w);
    EXPECT_TRUE(w.musicBox->Value());
    EXPECT_EQ(w.greenNameField->Text(), "GREEN");
    EXPECT_EQ(w.redNameField->Text(), "RED");
    // The application holds port 3000 here, so the 2763 in the field must come from the defaults
    // and not from the held value.
    EXPECT_EQ(w.portField->Text(), "2763");
    // The button changes only what the fields show. The application and the file stay as they were
    // until a save, which is what lets a cancel undo it.
    EXPECT_EQ(held(), (Values{0, "Ann", "Bo", 3000})) << "Default writes nothing";
    EXPECT_FALSE(QFile::exists(prefsPath()));
    // While open, the accessor returns the window with its edits as they are.
    EXPECT_EQ(&SettingsWindow::instance(), &w);
    EXPECT_EQ(w.greenNameField->Text(), "GREEN") << "the Open event does not run again";
}

TEST_F(SettingsTest, ReturnPressesSaveAndEscapeNothing) {
    hold({1, "Ann", "Bo", 3000});
    SettingsWindow& w = SettingsWindow::instance();
    w.tabs->setValue(SettingsWindow::Players);
    retype(w.greenNameField, "Kim");
    // Escape is sent both to the field that has the focus and to the window itself, since either
    // could react to it.
    QTest::keyClick(editor(w.greenNameField), Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(SettingsWindow::openWindow(), &w) << "Escape presses nothing: \"cancel\" is no cancel button";
    EXPECT_EQ(held().green, "Ann");
    // The key is pressed in the name field and not on the button: Return must reach "save" from
    // there because it is the default button.
    QTest::keyClick(editor(w.greenNameField), Qt::Key_Return);
    EXPECT_EQ(SettingsWindow::openWindow(), nullptr) << "Return pressed \"save\"";
    EXPECT_EQ(held(), (Values{1, "Kim", "Bo", 3000}));
    EXPECT_EQ(stored(), held());
}

TEST_F(SettingsTest, AFailedSaveShowsTheMessageOnceKeepsTheValuesAndStillCloses) {
    hold({1, "Ann", "Bo", 3000});
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fw::PreferenceStore::setDefaultFilePath(dir.filePath("blocker/prefs.json"));
    SettingsWindow& w = SettingsWindow::instance();
    retype(w.portField, "4000");
    click(w.saveButton);
    EXPECT_EQ(messages, QStringList{"Failed to save data to preference file."});
    EXPECT_EQ(SettingsWindow::openWindow(), nullptr) << "the window closes once the message is dismissed";
    EXPECT_EQ(held().port, 4000) << "the new values stay for the rest of the run";
    settle();
    // A later save tries again from scratch.
    fw::PreferenceStore::setDefaultFilePath(prefsPath());
    // The new window is filled from the held values and saved without any typing, so a stored port
    // of 4000 shows that the application kept it after the failed save.
    click(SettingsWindow::instance().saveButton);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(stored(), (Values{1, "Ann", "Bo", 4000}));
}

// The failure box of a save stands centred over the settings window, as
// every box over its window, frame on frame.
TEST_F(SettingsTest, AFailedSavesBoxStandsCentredOverTheWindow) {
    expectFailedSavesBoxCentred();
    EXPECT_EQ(SettingsWindow::openWindow(), nullptr) << "the window closes once the box is dismissed";
}

// Where the window system reports no window frame (a desktop without a
// window manager), Qt's own placement of a box guesses a 40 px title bar. The
// test runs in a second run of this program on the offscreen platform with
// its window frames off.
TEST_F(SettingsTest, AFailedSavesBoxStandsCentredWhereNoWindowHasAFrame) {
    // The same test body plays two parts. The started run finds the variable, does the real check
    // and returns here; without this branch each run would start another one.
    if (qEnvironmentVariableIsSet(kNoFramesRun)) {
        const SettingsWindow& w = SettingsWindow::instance();
        // If the platform still gave the window a frame, the check below would prove nothing about
        // frameless windows, so the run stops.
        ASSERT_EQ(w.frameGeometry(), w.geometry()) << "no frame in this run";
        expectFailedSavesBoxCentred();
        return;
    }
    QFile config(dir.filePath("noframes.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // Turning the frame margins off is what this run is for. The single screen of 800 by 800 has
    // room for the 396 by 308 window at its moved position.
    config.write(R"({"windowFrameMargins": false, "screens": [{"name": "OffscreenScreen", "x": 0, "y": 0,
                    "width": 800, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // The other process reads this file, so its content has to leave the buffer before that
    // process starts.
    config.close();
    // The filter is built from the running test's own names, so it still selects this test after a
    // rename.
    const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    // The new run starts from a copy of this environment with the marker added; with the marker
    // alone it would lose every other setting the program may need.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kNoFramesRun, "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"-platform", "offscreen:configfile=" + config.fileName(),
               QStringLiteral("--gtest_filter=%1.%2").arg(self.test_suite_name(), self.name())});
    // Waits up to 60000 ms. The result is also false when the program could not be started at all.
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough, because a filter that matches no test can end that way too.
    // The line with the count proves that one test really ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test."));
}

// Only a missing or regular file is written: whatever else stands in the
// preference file's place gets the failure message and stays as it was.
TEST_F(SettingsTest, ASaveOverAnythingButARegularFileFailsAndWritesNothing) {
    special::forEachInPlaceOf("preferences.json", [&](const QString& path) {
        fw::PreferenceStore::setDefaultFilePath(path);
        // Every kind of thing put in the file's place must give exactly one message, so the list
        // starts empty for each path.
        messages.clear();
        SettingsWindow& w = SettingsWindow::instance();
        retype(w.portField, "4000");
        click(w.saveButton);
        // The window of this path is cleared away before the next call asks for a new one.
        settle();
        EXPECT_EQ(messages, QStringList{"Failed to save data to preference file."});
        EXPECT_EQ(SettingsWindow::openWindow(), nullptr);
    });
}

// The README's own example, with the comma a hand edit may leave.
TEST_F(SettingsTest, AHandEditedFileThatDoesNotParseIsKeptWhenSaveIsPressed) {
    // The comma before the closing brace makes the text invalid. It is written after SetUp has
    // started the application, so here the save itself has to notice that the file cannot be read;
    // the application did not meet it at start.
    const QByteArray edited = R"({"GREENNAME": "GREEN", "LobbyHost": "lobby.example.org", "Music": 1, "Port": 2763, "REDNAME": "RED",})";
    {
        QFile f(prefsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(edited);
    }
    SettingsWindow& w = SettingsWindow::instance();
    retype(w.portField, "4000");
    click(w.saveButton);
    settle();
    EXPECT_EQ(messages, QStringList{"The preference file could not be read; it is kept as " +
                                    QDir::toNativeSeparators(prefsPath() + ".unreadable")});
    QFile kept(prefsPath() + ".unreadable");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared byte for byte: the kept copy must be the user's text, bad comma included, and not a
    // rewritten form of it.
    EXPECT_EQ(kept.readAll(), edited);
    EXPECT_EQ(stored().port, 4000);
}

TEST_F(SettingsTest, NoTypedNameOrPortDamagesThePreferenceFile) {
    // These hold characters with a meaning in JSON or markup, a broken-off escape and letters
    // outside ASCII. Each has at most five UTF-16 units, the length at which typing stops, so
    // left() below cuts none of them.
    const QString names[] = {"\"}{\\", "a\"b\"c", "\\u00", "<&>'", "Åsa☺", "#$,%:"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        hold({1, "GREEN", "RED", 2763});
        SettingsWindow& w = SettingsWindow::instance();
        w.tabs->setValue(SettingsWindow::Players);
        retype(w.greenNameField, name);
        editor(w.redNameField)->setFocus();
        editor(w.redNameField)->selectAll();
        // The text arrives as one edit here, while retype() enters ASCII names key by key, so both
        // ways into a name field are covered.
        editor(w.redNameField)->insert(name);  // a paste
        // The port text begins with a quotation mark and not with a digit, so it is read as 0, and
        // its 1 is not picked up.
        retype(w.portField, "\"},1");
        click(w.saveButton);
        settle();
        const Values expected{1, name.left(SettingsWindow::kNameLength), name, 0};
        EXPECT_EQ(held(), expected);
        EXPECT_EQ(stored(), expected) << "the file reads back what was saved";
        // A name that broke out of its quotes could still leave a file that parses but has a key
        // too many or too few; the count catches that.
        EXPECT_EQ(storedJson().size(), 4) << "the four keys and nothing else";
    }
}

TEST_F(SettingsTest, ThePopupsAndTheLittleArrowsCannotBeOperated) {
    SettingsWindow& w = SettingsWindow::instance();
    w.tabs->setValue(SettingsWindow::Players);
    for (fw::PopupMenu* m : {w.greenKind, w.redKind}) {
        // The events go to the inner combo box, which is what a user's mouse and keys would reach.
        auto* box = m->findChild<QComboBox*>();
        QTest::mouseClick(box, Qt::LeftButton);
        box->setFocus();
        // On an enabled combo box Down picks the next entry even with its list closed, so this
        // would choose "Computer" if the popup could be operated.
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(m->Text(), "Human") << "\"Computer\" cannot be chosen";
    }
    for (fw::LittleArrows* a : {w.greenArrows, w.redArrows}) {
        // The control is 13 by 23, so a click at height 4 falls on the upper arrow and one at
        // height 19 on the lower.
        QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(6, 4));
        QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(6, 19));
    }
    EXPECT_EQ(SettingsWindow::openWindow(), &w);
    // The arrows stand beside the name fields, so the names are checked to show that the clicks
    // changed nothing there.
    EXPECT_EQ(w.greenNameField->Text(), "GREEN");
    EXPECT_EQ(w.redNameField->Text(), "RED");
}

}  // namespace
