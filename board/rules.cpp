// The game rules of local play on the board window: the board reset, the
// level series, single level files and level packs, the dots, the moves of
// one keyboard, the goal, the scores and the end of a game.
//
// The board has no model of its own: the picture a cell shows is its kind,
// told by comparing it with the catalogue's one shared picture object.

#include "window1.h"

#include "board/level/levelfile.h"
#include "core/folderitem.h"
#include "core/random.h"
#include "core/text.h"
#include "gui/application.h"
#include "gui/dialogs.h"
#include "shell/app.h"
#include "shell/catalogue.h"
#include "shell/prefs.h"
#include "shell/window2.h"
#include "shell/window4.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pelgrove {

using namespace catalogue;

namespace {

// Random cells are drawn from 0 to 411: the last cell inside the ring is 412,
// and the draw never names the bottom row.
constexpr double kDrawFactor = 412.0;
constexpr int kDrawnCells = 412;
constexpr int kDotDraws = 20;

// A teleport draws until it finds ground; on a board with hardly any ground
// left it stops drawing after this many tries and picks among the ground
// cells directly, so that a key press always ends.
constexpr int kTeleportDraws = 8 * kDrawnCells;

// The fixed dots of a two-machine game, read from the second field on.
constexpr char kBlackDots[] = "410,207,311,142,322,111,9,1,38,226,257,287,154,314,326,108,381,104,217,285";
constexpr char kWhiteDots[] = "364,69,21,38,196,255,203,88,364,322,88,361,321,201,349,231,133,59,92,275";

// Written to the other machine when this machine's creature reaches the goal.
const QByteArray kLevelWonMessage = QStringLiteral("\u2030666\u2030").toUtf8();

const QColor kGreenColour(30, 200, 0);
const QColor kRedColour(240, 0, 0);
const QColor kTieColour(225, 225, 225);

constexpr int kLogoIdleLeft = 105;
constexpr int kLogoAwayLeft = 60000;

int drawCell() { return fw::toInteger(fw::Rnd() * kDrawFactor); }

void playSound() {
    if (const auto& sound = Tovick2()) sound->Play();
}

// The level path inside a folder item: "Level 01" … "Level 09", then
// "Level 10" and on.
QString levelFileName(int n) { return (n < 10 ? QStringLiteral("Level 0") : QStringLiteral("Level ")) + fw::Str(n); }

// One move of one-keyboard play.
struct KeyMove {
    int code;         // the key text's character
    bool green;       // the arrows move green, W A S D red
    int step;         // the cell offset
    Entry mover;      // the moving creature's picture after the step
    Entry other;      // the other creature's picture after a white dot
};

constexpr std::array<KeyMove, 8> kKeyMoves{{
    {28, true, -1, Entry::skinl, Entry::punkl},
    {29, true, +1, Entry::skinr, Entry::punkr},
    {30, true, -board::kColumns, Entry::skinb, Entry::punkb},
    {31, true, +board::kColumns, Entry::skinf, Entry::punkf},
    {97, false, -1, Entry::punkl, Entry::skinl},
    {100, false, +1, Entry::punkr, Entry::skinr},
    {119, false, -board::kColumns, Entry::punkb, Entry::skinb},
    {115, false, +board::kColumns, Entry::punkf, Entry::skinf},
}};

}  // namespace

// ---- Reading and writing cells.

bool Window1::cellShows(int i, const fw::PicturePtr& picture) const {
    const fw::Canvas* cell = c1(i);
    return cell && picture && cell->Backdrop() == picture;
}

void Window1::setCell(int i, fw::PicturePtr picture) {
    if (fw::Canvas* cell = c1(i)) cell->setBackdrop(std::move(picture));
}

// ---- The board reset.

void Window1::rensa() {
    const auto ground = mark();
    for (int i = 0; i < board::kCells; ++i) setCell(i, ground);
    const QString ring = QString::fromLatin1(board::kBorderCells);
    const int n = fw::CountFields(ring, QStringLiteral(","));
    const auto wall = mur();
    for (int f = 1; f <= n; ++f) setCell(fw::toInteger(fw::Val(fw::NthField(ring, QStringLiteral(","), f))), wall);

    App& app = App::instance();
    int& green = app.multi ? app.gubbpos : gubbpos;
    int& red = app.multi ? app.gubbpos2 : gubbpos2;
    green = board::kGreenStart;
    red = board::kRedStart;
    setCell(green, skinf());
    setCell(red, punkf());
}

// ---- Dots.

void Window1::placeRandomDots() {
    const auto ground = mark();
    for (int k = 0; k < kDotDraws; ++k) {
        const int white = drawCell();
        const int black = drawCell();
        if (cellShows(black, ground)) setCell(black, svart());
        if (cellShows(white, ground)) setCell(white, vit());
    }
}

void Window1::prickar() {
    if (!App::instance().multi) {
        placeRandomDots();
        return;
    }
    const auto ground = mark();
    const QString comma = QStringLiteral(",");
    const QString black = QString::fromLatin1(kBlackDots);
    for (int i = 0, n = fw::CountFields(black, comma); i <= n - 2; ++i) {
        const int cell = fw::toInteger(fw::Val(fw::NthField(black, comma, i + 2)));
        if (cellShows(cell, ground)) setCell(cell, svart());
    }
    const QString white = QString::fromLatin1(kWhiteDots);
    for (int i = 0, n = fw::CountFields(white, comma); i <= n - 2; ++i) {
        const int cell = fw::toInteger(fw::Val(fw::NthField(white, comma, i + 2)));
        if (cellShows(cell, ground)) setCell(cell, vit());
        setCell(0, mur());
    }
}

void Window1::BevelButton5_Action() {
    if (!startgame) {
        fw::Beep();
        return;
    }
    if (!App::instance().multi) prickar();
}

// ---- Loading levels.

void Window1::drawWalls(const LevelData& level) {
    const auto wall = mur();
    for (int cell : level.walls) setCell(cell, wall);
}

void Window1::drawGoal(const LevelData& level) {
    if (level.goal >= 0) setCell(level.goal, catalogue::mask());
}

void Window1::beginLevel() {
    startgame = true;
    logocan->setLeft(kLogoAwayLeft);
    if (App::instance().prefsound == 1) {
        MoviePlayer1->setPosition(0.0);
        MoviePlayer1->Play();
    }
}

void Window1::showFinalResult() {
    logocan->setLeft(kLogoIdleLeft);
    const App& app = App::instance();
    if (greenpoint > redpoint) {
        wintxt->setText(app.prefgreentovi + QStringLiteral(" WINS"));
        wintxt->setTextColor(kGreenColour);
    } else if (redpoint > greenpoint) {
        wintxt->setText(app.prefredtovi + QStringLiteral(" WINS"));
        wintxt->setTextColor(kRedColour);
    } else {
        wintxt->setText(QStringLiteral("TIE"));
        wintxt->setTextColor(kTieColour);
    }
    Levelname->setText(QStringLiteral("Level:"));
}

void Window1::resetScores() {
    wichlvl = 0;
    greenpoint = 0;
    greentxt->setText(QStringLiteral("0"));
    redpoint = 0;
    redtxt->setText(QStringLiteral("0"));
    Levelname->setText(QStringLiteral("Level:"));
}

// Loads level `wichlvl` + 1 from `folder`; the dots are the series' own or
// drawn at random. Shows the final result when the file is missing.
void Window1::loadNumberedLevel(const fw::FolderItem& folder, bool seriesDots) {
    rensa();
    ++wichlvl;
    QByteArray text;
    const fw::FolderItem item = folder.isNull() ? fw::FolderItem() : folder.Child(levelFileName(wichlvl));
    if (!readLevelFile(item, &text)) {
        showFinalResult();
        return;
    }
    const LevelData level = parseLevel(text);
    drawWalls(level);
    if (seriesDots)
        prickar();
    else
        placeRandomDots();
    drawGoal(level);
    Levelname->setText(QStringLiteral("Level: ") + fw::Str(wichlvl) + QStringLiteral(". ") +
                       QString::fromUtf8(level.name));
    beginLevel();
}

void Window1::BevelButton1_Action() {
    if (startgame) {
        fw::Beep();
        return;
    }
    Neworload = 1;
    newgam();
}

void Window1::newgam() {
    resetScores();
    if (Neworload != 4) nextlevel();
    wintxt->setText(QString());
}

void Window1::nextlevel() { loadNumberedLevel(fw::GetFolderItem(QStringLiteral(":Levels")), true); }

void Window1::Newpackgame() {
    resetScores();
    Openpack();
    wintxt->setText(QString());
}

// The pack's name is one folder name inside "Extras", never a path.
void Window1::Openpack() {
    const fw::FolderItem extras = fw::GetFolderItem(QStringLiteral(":extras"));
    loadNumberedLevel(extras.isNull() ? extras : extras.Child(apa), false);
}

void Window1::BevelButton2_Action() {
    if (startgame) {
        fw::Beep();
        return;
    }
    Neworload = 2;
    resetScores();
    wintxt->setText(QString());

    const fw::FolderItem item = fw::GetOpenFolderItem(QStringLiteral("????"));
    // The dialog waits for the user; a level may have been started meanwhile.
    if (item.isNull() || startgame) return;
    QByteArray text;
    if (!readLevelFile(item, &text)) return;

    const LevelData level = parseLevel(text);
    rensa();
    drawWalls(level);
    drawGoal(level);
    Levelname->setText(QStringLiteral("Level: ") + QString::fromUtf8(level.name));
    placeRandomDots();
    beginLevel();
}

void Window1::BevelButton8_Action() {
    if (!startgame) Window4::instance().Show();
}

// ---- Moves of one keyboard.

void Window1::teleport(int& position, const fw::PicturePtr& picture) {
    const auto ground = mark();
    int cell = -1;
    for (int tries = 0; tries < kTeleportDraws && cell < 0; ++tries) {
        const int c = drawCell();
        if (cellShows(c, ground)) cell = c;
    }
    if (cell < 0) {
        std::vector<int> free;
        for (int c = 0; c < kDrawnCells; ++c)
            if (cellShows(c, ground)) free.push_back(c);
        if (free.empty()) return;  // nowhere to go: the creature stays
        const int k = fw::toInteger(fw::Rnd() * static_cast<double>(free.size()));
        cell = free[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(free.size()) - 1))];
    }
    setCell(position, ground);
    setCell(cell, picture);
    position = cell;
}

void Window1::localMove(bool green, int step, const fw::PicturePtr& moverPicture,
                        const fw::PicturePtr& otherPicture) {
    int& mover = green ? gubbpos : gubbpos2;
    int& other = green ? gubbpos2 : gubbpos;
    const int target = mover + step;
    if (cellShows(target, mur())) return;
    if (cellShows(target, svart())) {
        playSound();
        setCell(target, mark());
        teleport(mover, moverPicture);
    } else if (cellShows(target, vit())) {
        playSound();
        setCell(target, mark());
        teleport(other, otherPicture);
    } else if (target == other) {
        playSound();
    } else if (cellShows(target, catalogue::mask())) {
        if (green)
            Greenwin();
        else
            redwin();
    } else {
        setCell(mover, mark());
        mover = target;
        setCell(mover, moverPicture);
    }
}

bool Window1::Event_KeyDown(const QString& key) {
    setCell(0, mur());
    if (App::instance().multi) {
        networkKey(key);
        return false;
    }
    if (!startgame) return false;
    for (const KeyMove& m : kKeyMoves) {
        if (fw::sameText(key, fw::Chr(m.code))) {
            localMove(m.green, m.step, picture(m.mover), picture(m.other));
            break;
        }
    }
    return false;
}

// The keys of a two-machine game come with direct play.
void Window1::networkKey(const QString&) {}

// ---- The goal, the scores and the end of a game.

void Window1::scoreAndGoOn(bool green) {
    playSound();
    if (green) {
        greentxt->setText(fw::Str(++greenpoint));
    } else {
        redtxt->setText(fw::Str(++redpoint));
    }
    startgame = false;
    MoviePlayer1->Stop();
}

void Window1::reachGoal(bool green) {
    switch (Neworload) {
    case 1:
        scoreAndGoOn(green);
        nextlevel();
        break;
    case 2: {
        playSound();
        startgame = false;
        MoviePlayer1->Stop();
        rensa();
        logocan->setLeft(kLogoIdleLeft);
        Levelname->setText(QStringLiteral("Level:"));
        const App& app = App::instance();
        wintxt->setText((green ? app.prefgreentovi : app.prefredtovi) + QStringLiteral(" WINS"));
        wintxt->setTextColor(green ? kGreenColour : kRedColour);
        break;
    }
    case 3:
        scoreAndGoOn(green);
        Openpack();
        break;
    case 4:
        (green ? listener : connecter)->Write(kLevelWonMessage);
        scoreAndGoOn(green);
        go123bolean = false;
        multicount->setMode(fw::Timer::ModeMultiple);
        break;
    default:
        break;
    }
}

void Window1::Greenwin() { reachGoal(true); }
void Window1::redwin() { reachGoal(false); }

// The other machine's creature has won the level.
void Window1::otherMachineWon(bool green) {
    startgame = false;
    go123bolean = false;
    multicount->setMode(fw::Timer::ModeMultiple);
    playSound();
    if (green)
        greentxt->setText(fw::Str(++greenpoint));
    else
        redtxt->setText(fw::Str(++redpoint));
    MoviePlayer1->Stop();
}

void Window1::Greenwinmulti() { otherMachineWon(false); }
void Window1::redwinmulti() { otherMachineWon(true); }

void Window1::BevelButton7_Action() {
    if (startgame)
        Endgame();
    else
        fw::Beep();
}

void Window1::Endgame() {
    if (!startgame) {
        fw::Beep();
        return;
    }
    playSound();
    startgame = false;
    MoviePlayer1->Stop();
    rensa();
    logocan->setLeft(kLogoIdleLeft);
    wintxt->setText(QString());
    Levelname->setText(QStringLiteral("Level:"));
    go123bolean = false;
    wichlvl = 0;
    greenpoint = 0;
    greentxt->setText(QStringLiteral("0"));
    redpoint = 0;
    redtxt->setText(QStringLiteral("0"));
    App::instance().multi = false;
    listener->Close();
    connecter->Close();
}

// ---- The buttons that open windows or programs.

void Window1::BevelButton4_Action() {
    if (startgame)
        fw::Beep();
    else
        Window2::instance().Show();
}

void Window1::BevelButton10_Action() {
    if (startgame)
        fw::Beep();
    else
        prefs::instance().Show();
}

void Window1::BevelButton6_Action() { fw::Quit(0); }

// Mapwright lies beside Pelgrove in the program's folder and is started by
// its path, without a shell.
void Window1::BevelButton3_Action() {
    if (startgame) return;
    const fw::FolderItem editor = fw::GetFolderItem(QStringLiteral(":Mapwright"));
    if (editor.isNull() || !editor.Exists() || editor.Directory() || !editor.Launch(true))
        fw::MsgBox(QStringLiteral("Can't find the Mapwright.") + fw::Chr(13) +
                   QStringLiteral("Maybe it has been moved outside the Pelgrove Folder?"));
}

}  // namespace pelgrove
