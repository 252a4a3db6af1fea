/*
 * Supplies the texts of the information window, builds its controls and answers its timer,
 * creature and button. Each page function returns one string, which CreateControls cuts back into
 * rows for a list box on that page's tab. The callbacks pass through bind to the virtual on...
 * methods, so a subclass can change a reaction without rebuilding the controls. Pictures and sound
 * come from the shared catalogue, so turning the creature only exchanges which shared picture it
 * shows.
 */
#include "aboutwindow.h"

#include "core/errors.h"
#include "core/random.h"
#include "core/text.h"
#include "shell/catalogue.h"

#include <QStringList>
#include <cmath>

namespace pelgrove {

using catalogue::Entry;

const QString AboutWindow::kWebSite = QStringLiteral("www.pelgrove.example.org");
const QString AboutWindow::kEmail = QStringLiteral("help@pelgrove.example.org");

namespace {

// Sixty dashes, used as a row of its own on all three pages. It is built when the program's static
// objects are, so the page functions must not be called from the initialiser of a static object in
// another source file, which may run earlier.
const QString kRule = QString(60, QChar('-'));

// The separator goes between lines and not after the last one, so splitting at the same character
// gives back one row per entry: the 18 entries of the credits page are joined by 17 returns and
// become 18 rows. No entry may contain character 13 itself, or it would turn into two rows.
QString page(const QStringList& lines) { return lines.join(fw::Chr(13)); }

}  // namespace

// An empty QString() stands for a blank row, and four leading spaces indent the rows under a
// heading. Line breaks are made by hand: a sentence too long for one row goes on in the next
// entry.
QString AboutWindow::creditsPage() {
    return page({
        QStringLiteral("PELGROVE - the people behind the game"),
        kRule,
        QString(),
        QStringLiteral("The Pelgrove team:"),
        QStringLiteral("    Game idea, design and rules"),
        QStringLiteral("    Programming of the game, the board and two-machine play"),
        QStringLiteral("    Programming of the online lobby and the lobby server"),
        QStringLiteral("    Programming of Mapwright, the map editor"),
        QStringLiteral("    Pictures: the Tovicks, the worm, the dots and the walls"),
        QStringLiteral("    The sound effect and the level music"),
        QStringLiteral("    The levels of the \"Levels\" folder"),
        QStringLiteral("    Testing, and more testing"),
        QString(),
        QStringLiteral("Thanks to:"),
        QStringLiteral("    The free toolkits Pelgrove is built on, and the people"),
        QStringLiteral("    who look after them"),
        QStringLiteral("    Every player who found a level too hard and said so"),
        QStringLiteral("    You, for playing"),
    });
}

// The version number is written out here and again in the title label of CreateControls, so both
// have to change together. The two addresses come from the constants that the labels below the
// tabs also use, so page and labels cannot differ. The rules and keys described here are plain
// text, which does not follow a change in the game by itself.
QString AboutWindow::aboutPage() {
    return page({
        QStringLiteral("Pelgrove\u2122"),
        QStringLiteral("Version 1.5.4"),
        kEmail,
        kWebSite,
        kRule,
        QString(),
        QStringLiteral("Introduction:"),
        QStringLiteral("Pelgrove is a game for two players. Each player steers a Tovick,"),
        QStringLiteral("a small creature, across the board. The aim is to reach the goal,"),
        QStringLiteral("the worm, before the other player does - by any means."),
        QString(),
        QStringLiteral("How to play:"),
        QStringLiteral("Player 1 (green) moves with the arrow keys, player 2 (red) with"),
        QStringLiteral("the keys W, A, S and D. Each key press moves one square. Walls"),
        QStringLiteral("stop you, and you cannot step onto the other Tovick."),
        QStringLiteral("The first player to reach the worm in a level gets one point, and"),
        QStringLiteral("the next level starts at once. After the last level the player"),
        QStringLiteral("with more points wins."),
        QStringLiteral("Eat a black dot and you are moved to a random spot of the level."),
        QStringLiteral("Eat a white dot and the other player is moved to a random spot."),
        QStringLiteral("When the dots run out, press \"More dots\" for new ones."),
        QStringLiteral("\"New game\" plays the levels of the \"Levels\" folder, \"Custom game\""),
        QStringLiteral("a level pack from the \"Extras\" folder, and \"Open level\" a single"),
        QStringLiteral("level file, played for the win alone. \"End game\" stops a game."),
        QStringLiteral("To play on two machines, use \"Multiplayer\": each player then"),
        QStringLiteral("steers with the arrow keys."),
        QStringLiteral("The player names and the level music are set in \"Preferences\"."),
        QString(),
        QStringLiteral("System Requirements:"),
        QStringLiteral("A friend to play with (nothing works without one)."),
        QStringLiteral("A Linux desktop with the Qt libraries, version 6.4 or later."),
        QStringLiteral("10 MB of free disk space."),
        QStringLiteral("A 1024 by 768 screen and a 1 GHz processor recommended."),
        QString(),
        QStringLiteral("Common Q&A:"),
        QStringLiteral("Q: I can't stop playing Pelgrove. Is something wrong with me?"),
        QStringLiteral("A: Nothing at all. Play one more level, then ask again."),
    });
}

// Quotes buttons, palettes, folders and a prompt by the words the user sees, so renaming one of
// them means changing this text as well.
QString AboutWindow::mapwrightPage() {
    return page({
        QStringLiteral("The Mapwright manual"),
        kRule,
        QString(),
        QStringLiteral("Mapwright is the map editor of Pelgrove. Start it with the"),
        QStringLiteral("\"Map editor\" button of Pelgrove. It shows the board of the game,"),
        QStringLiteral("with two palettes beside it: \"Toolbar\" and \"Properties\"."),
        QString(),
        QStringLiteral("Building a level:"),
        QStringLiteral("Choose the wall tool (the wall picture in the Toolbar). Click a"),
        QStringLiteral("square once to place a wall, and click it again to remove it."),
        QStringLiteral("The border and the two start squares in the top corners stay as"),
        QStringLiteral("they are."),
        QStringLiteral("When the walls stand, choose the worm tool and click the square"),
        QStringLiteral("for the goal. Place the worm where the players can reach it!"),
        QStringLiteral("A click on another square with the worm tool moves the worm."),
        QStringLiteral("\"Invert\" turns walls into free squares and free squares into"),
        QStringLiteral("walls; \"Clear\" gives you an empty board and an empty name."),
        QString(),
        QStringLiteral("Saving the map:"),
        QStringLiteral("Type the level's name into \"Level Name:\" in the Properties"),
        QStringLiteral("palette. The file name and the level's name need not be the same:"),
        QStringLiteral("the game shows the name you typed. Then press \"Save\" and choose"),
        QStringLiteral("a file name. Without a worm Mapwright does not save: it asks"),
        QStringLiteral("\"The worm then?\" instead."),
        QStringLiteral("\"Open level\" in Pelgrove plays a saved file as a single level."),
        QString(),
        QStringLiteral("Level packs:"),
        QStringLiteral("A level pack, which \"Custom game\" opens, is a folder of levels"),
        QStringLiteral("placed inside the \"Extras\" folder beside Pelgrove. Name its files"),
        QStringLiteral("\"Level 01\", \"Level 02\", \"Level 03\" and so on; a pack ends at"),
        QStringLiteral("the first number that is missing."),
        QString(),
        QStringLiteral("Now go and build a level - the worm is waiting!"),
    });
}

// Calling this merely to find out whether the window is open would open it; use openWindow for
// that and test its result for nullptr.
AboutWindow& AboutWindow::instance() { return fw::implicitInstance<AboutWindow>(); }
AboutWindow* AboutWindow::openWindow() { return fw::openInstance<AboutWindow>(); }

// This size is the frame for the fixed coordinates in CreateControls: the tab panel ends at 7 +
// 545 = 552 of 559 across, and the lowest controls end at 351 of 364 down. A smaller window would
// cut controls off.
void AboutWindow::Layout() {
    applySettings({.width = 559, .height = 364, .frame = 8, .placement = 2, .hasBackColor = true,
                   .backColor = fw::RGB(205, 150, 36)});
}

// The tab panel comes first because the lists are placed on it at the end. The members are plain
// pointers that this class never deletes; each control gets its parent when it is made.
void AboutWindow::CreateControls() {
    tabs = add(new fw::TabPanel(content()), "tabs");
    tabs->setBounds(7, 46, 545, 268);
    tabs->setTextFont(12);
    tabs->setTabsAlongBottom(true);
    // The captions must keep the order of enum Tab (Credits 0, About 1, Mapwright 2), because
    // placeOnTab is given those values. Reordering one without the other would put a page under
    // the wrong caption.
    tabs->setTabs({QStringLiteral("Credits"), QStringLiteral("About"), QStringLiteral("Mapwright")});

    title = add(fw::newLabel(content(), QStringLiteral("PELGROVE 1.5.4"), 30, true), "title");
    title->setMultiLine(true);
    title->setBounds(29, 1, 335, 35);

    creature = add(new fw::Canvas(content()), "creature");
    // The facing shown until the first turn, one second later.
    creature->setBackdrop(catalogue::picture(Entry::GreenDown));
    creature->setBounds(362, 4, 29, 30);
    // MouseDown has to return a bool, but the callable wrapped by bind hands none back here. The
    // inner lambda therefore writes to result by reference, and the wrapper is called on the spot,
    // while result still exists. If the call ends without setting it, the answer stays false.
    creature->MouseDown = [this](int x, int y) {
        bool result = false;
        bind([&] { result = onCreaturePressed(x, y); })();
        return result;
    };

    // Made after the creature, since onTurn uses that pointer without a check. The period is in
    // milliseconds.
    turnTimer = add(new fw::Timer(this), "turnTimer");
    turnTimer->setPeriod(1000);
    turnTimer->Action = bind([this] { onTurn(); });
    turnTimer->setMode(fw::Timer::ModeMultiple);

    webSiteLabel = add(fw::newLabel(content(), kWebSite, 12, true), "webSiteLabel");
    webSiteLabel->setBounds(259, 320, 201, 19);

    closeButton = add(new fw::PushButton(content()), "closeButton");
    closeButton->setCaption(QStringLiteral("Close"));
    closeButton->setTextFont(12);
    closeButton->setBounds(472, 322, 69, 20);
    closeButton->Action = bind([this] { onClose(); });

    creditsPicture = add(new fw::Canvas(content()), "creditsPicture");
    creditsPicture->setBackdrop(catalogue::picture(Entry::CreditsPicture));
    creditsPicture->setBounds(103, 322, 153, 29);

    emailLabel = add(fw::newLabel(content(), kEmail, 12, true), "emailLabel");
    emailLabel->setBounds(259, 332, 201, 19);

    // Builds one page. All three lists have the same bounds, measured in the window and not in the
    // panel, and lie inside the panel's area; only their tab keeps them apart. They end at 62 +
    // 210 = 272 while the panel reaches 314, which leaves room for the tabs along the bottom.
    auto pageList = [this](const QString& name, Tab tab, const QString& text) {
        auto* list = add(new fw::ListBox(content()), name);
        list->setTextFont(12);
        list->setBounds(18, 62, 527, 210);
        // By default split keeps empty parts, and the blank rows of the pages depend on that.
        for (const QString& row : text.split(fw::Chr(13))) list->AddRow(row);
        list->placeOnTab(tabs, tab);
        return list;
    };
    // The order of these calls does not matter for the tabs: About is made first but sits on the
    // second tab, because its tab is passed by name.
    aboutList = pageList("aboutList", About, aboutPage());
    creditsList = pageList("creditsList", Credits, creditsPage());
    mapwrightList = pageList("mapwrightList", Mapwright, mapwrightPage());
}

// The position is ignored, so a press anywhere on the picture plays the sound. The sound loads on
// first use, so a missing one shows up at a click and not when the window opens.
bool AboutWindow::onCreaturePressed(int, int) {
    const fw::SoundPtr sound = catalogue::creatureSound();
    if (!sound)
        throw fw::NilObjectException(std::string("the sound ") + catalogue::entryInfo(Entry::CreatureSound).name +
                                     " cannot be loaded");
    sound->Play();
    return false;
}

// Scales a random fraction to a whole number from 0 to 3: a draw of 0.6 gives 2.4, then 2, the
// left facing. Draws are independent, so the same facing can come twice running and the creature
// then seems to pause. The default branch takes 3 and would also catch a value outside the range.
void AboutWindow::onTurn() {
    const int n = static_cast<int>(std::floor(4.0 * fw::Rnd()));
    switch (n) {
    case 0: creature->setBackdrop(catalogue::picture(Entry::GreenUp)); break;
    case 1: creature->setBackdrop(catalogue::picture(Entry::GreenDown)); break;
    case 2: creature->setBackdrop(catalogue::picture(Entry::GreenLeft)); break;
    default: creature->setBackdrop(catalogue::picture(Entry::GreenRight)); break;
    }
}

void AboutWindow::onClose() { Close(); }

}  // namespace pelgrove
