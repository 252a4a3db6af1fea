#include "boardwindow.h"

#include "board/level/levelfile.h"
#include "board/packchooser.h"
#include "core/folderitem.h"
#include "core/random.h"
#include "core/text.h"
#include "gui/application.h"
#include "gui/dialogs.h"
#include "shell/aboutwindow.h"
#include "shell/app.h"
#include "shell/catalogue.h"
#include "shell/program.h"
#include "shell/settingswindow.h"

namespace pelgrove {

using board::CellKind;
using catalogue::Entry;

namespace {

// Written to the other machine when this machine's creature reaches the goal.
const QByteArray kLevelWonMessage = QStringLiteral("\u2030666\u2030").toUtf8();

const QColor kWhite(255, 255, 255);
const QColor kGreenColour(30, 200, 0);
const QColor kRedColour(240, 0, 0);
const QColor kTieColour(225, 225, 225);

// The logo covers the idle board and stands aside while a level is on view.
constexpr int kLogoIdleLeft = 105;
constexpr int kLogoAwayLeft = 60000;

constexpr int kDirectPort = 2763;

// The catalogue's entry of each cell kind, in the order of CellKind.
constexpr std::array<Entry, board::kCellKinds> kCellPictures = {
    Entry::Ground,    Entry::Wall,       Entry::BlackDot, Entry::WhiteDot, Entry::Goal,
    Entry::GreenLeft, Entry::GreenRight, Entry::GreenUp,  Entry::GreenDown,
    Entry::RedLeft,   Entry::RedRight,   Entry::RedUp,    Entry::RedDown,
};

QString levelText(const std::optional<board::LevelTitle>& title) {
    if (!title) return QStringLiteral("Level:");
    if (title->number == 0) return QStringLiteral("Level: ") + title->name;
    return QStringLiteral("Level: ") + fw::Str(title->number) + QStringLiteral(". ") + title->name;
}

}  // namespace

BoardWindow& BoardWindow::instance() { return fw::implicitInstance<BoardWindow>(); }
BoardWindow* BoardWindow::openWindow() { return fw::openInstance<BoardWindow>(); }

fw::PicturePtr BoardWindow::picture(CellKind kind) {
    return catalogue::picture(kCellPictures[static_cast<std::size_t>(kind)]);
}

BoardWindow::BoardWindow() : board_([] { return fw::Rnd(); }) { board_.setObserver(this); }

void BoardWindow::Layout() {
    setMenuBar(program().menuBar());
    fw::WindowSettings s;
    s.width = 1000;
    s.height = 650;
    s.minWidth = 64;
    s.minHeight = 64;
    s.maxWidth = 32000;
    s.maxHeight = 32000;
    s.placement = 0;
    s.frame = 0;
    s.title = QString();
    s.hasBackColor = true;
    s.backColor = QColor(0, 0, 0);
    s.visible = true;
    s.closeButton = true;
    s.resizeable = false;
    s.maximizeButton = false;
    s.minimizeButton = true;
    applySettings(s);
}

void BoardWindow::CreateControls() {
    createCells();
    createSidePanel();
}

// ---- The board cells, each showing the board's kind of it.

void BoardWindow::createCells() {
    for (int i = 0; i < board::kCells; ++i) {
        auto* cell = add(new fw::Canvas(content()), "cell", i);
        cell->setBackdrop(picture(board_.cell(i)));
        cell->setBounds(cellLeft(i), cellTop(i), board::kCellSize, board::kCellSize);
        cells_[static_cast<std::size_t>(i)] = cell;
    }
}

// ---- The side panel, the timers and the sockets.

fw::BevelButton* BoardWindow::iconButton(const QString& name, int top, fw::PicturePtr icon,
                                         void (BoardWindow::*handler)()) {
    auto* b = add(new fw::BevelButton(content()), name);
    b->setIcon(std::move(icon));
    b->setCaption(QString());
    b->setBounds(769, top, 202, 26);
    b->Action = bind([this, handler] { (this->*handler)(); });
    return b;
}

fw::StaticText* BoardWindow::label(const QString& name, int left, int top, int width, int height,
                                   const QString& text, int size, bool bold, const QColor& color, int align) {
    auto* t = add(new fw::StaticText(content()), name);
    t->setText(text);
    t->setTextFont(size, bold);
    t->setTextColor(color);
    t->setTextAlign(align);
    t->setBounds(left, top, width, height);
    return t;
}

fw::TCPSocket* BoardWindow::directSocket(const QString& name, void (BoardWindow::*error)(),
                                         void (BoardWindow::*data)(), void (BoardWindow::*connected)()) {
    auto* s = add(new fw::TCPSocket(this), name);
    s->setPort(kDirectPort);
    s->setAddress(QString());
    s->Error = bind([this, error] { (this->*error)(); });
    s->DataAvailable = bind([this, data] { (this->*data)(); });
    s->Connected = bind([this, connected] { (this->*connected)(); });
    return s;
}

fw::Timer* BoardWindow::timer(const QString& name, int period, void (BoardWindow::*action)()) {
    auto* t = add(new fw::Timer(this), name);
    t->setMode(fw::Timer::ModeOff);
    t->setPeriod(period);
    t->Action = bind([this, action] { (this->*action)(); });
    return t;
}

void BoardWindow::createSidePanel() {
    using catalogue::Button;
    using catalogue::buttonFace;
    versionLabel = label("versionLabel", 768, 611, 100, 20, "V.1.5.4 2007", 10, false, kWhite, 0);
    newGameButton = iconButton("newGameButton", 141, buttonFace(Button::NewGame), &BoardWindow::onNewGame);
    openLevelButton = iconButton("openLevelButton", 196, buttonFace(Button::OpenLevel), &BoardWindow::onOpenLevel);

    logo = add(new fw::Canvas(content()), "logo");
    logo->setBackdrop(catalogue::picture(Entry::TitleLogo));
    logo->setBounds(kLogoIdleLeft, 60, 560, 524);

    music = add(new fw::MoviePlayer(content()), "music");
    music->setMovie(catalogue::levelMusic());
    music->setLooping(true);
    music->setBounds(819, 534, 133, 30);
    music->setVisible(false);

    scoreBox = add(new fw::Rectangle(content()), "scoreBox");
    scoreBox->setFillColor(QColor(0, 0, 0));
    scoreBox->setBorderWidth(2);
    scoreBox->setBorderColors(kWhite, kWhite);
    scoreBox->setBounds(769, 20, 202, 109);

    greenIcon = add(new fw::Canvas(content()), "greenIcon");
    greenIcon->setBackdrop(picture(CellKind::GreenRight));
    greenIcon->setBounds(776, 29, 33, 32);
    redIcon = add(new fw::Canvas(content()), "redIcon");
    redIcon->setBackdrop(picture(CellKind::RedRight));
    redIcon->setBounds(776, 68, 33, 32);

    greenScoreLabel = label("greenScoreLabel", 811, 41, 76, 20, "0", 20, true, kWhite, 0);
    redScoreLabel = label("redScoreLabel", 811, 80, 76, 20, "0", 20, true, kWhite, 0);
    levelLabel = label("levelLabel", 775, 102, 191, 20, "Level:", 15, true, kWhite, 0);
    levelLabel->setShrinkToFit(true);  // long level names stay whole and readable
    aboutButton = iconButton("aboutButton", 359, buttonFace(Button::About), &BoardWindow::onAbout);
    moreDotsButton = iconButton("moreDotsButton", 304, buttonFace(Button::MoreDots), &BoardWindow::onMoreDots);
    quitButton = iconButton("quitButton", 387, buttonFace(Button::Quit), &BoardWindow::onQuit);
    resultLabel = label("resultLabel", 826, 62, 131, 20, QString(), 20, true, kWhite, 1);
    resultLabel->setShrinkToFit(true);  // "GREEN WINS" and longer names stay whole
    endGameButton = iconButton("endGameButton", 250, buttonFace(Button::EndGame), &BoardWindow::onEndGame);
    mapEditorButton = iconButton("mapEditorButton", 277, buttonFace(Button::MapEditor), &BoardWindow::onMapEditor);
    customGameButton =
        iconButton("customGameButton", 223, buttonFace(Button::CustomGame), &BoardWindow::onCustomGame);
    joinResetTimer = timer("joinResetTimer", 1000, &BoardWindow::onJoinReset);
    multiplayerButton =
        iconButton("multiplayerButton", 168, buttonFace(Button::Multiplayer), &BoardWindow::onMultiplayer);
    joinSocket = directSocket("joinSocket", &BoardWindow::onJoinError, &BoardWindow::onJoinData,
                              &BoardWindow::onJoinConnected);
    hostSocket = directSocket("hostSocket", &BoardWindow::onHostError, &BoardWindow::onHostData,
                              &BoardWindow::onHostConnected);
    countdownLabel = label("countdownLabel", 29, 509, 130, 123, "3", 100, true, QColor(0, 255, 0), 0);
    countdownLabel->setVisible(false);
    countdownTimer = timer("countdownTimer", 1500, &BoardWindow::onCountdownTick);
    preferencesButton =
        iconButton("preferencesButton", 331, buttonFace(Button::Preferences), &BoardWindow::onPreferences);
}

// ---- Window events.

void BoardWindow::onOpen() {
    logo->setLeft(kLogoIdleLeft);
    board_.setLinked(false);
}

bool BoardWindow::onKeyDown(const QString& key) {
    board_.keyPressed(key);
    return false;
}

// ---- What the board tells.

void BoardWindow::onCellChanged(int i) {
    if (fw::Canvas* c = cell(i)) c->setBackdrop(picture(board_.cell(i)));
}

void BoardWindow::onPanelChanged() {
    greenScoreLabel->setText(fw::Str(board_.greenScore()));
    redScoreLabel->setText(fw::Str(board_.redScore()));
    levelLabel->setText(levelText(board_.levelTitle()));
    logo->setLeft(board_.showingLevel() ? kLogoAwayLeft : kLogoIdleLeft);
}

void BoardWindow::onResultChanged() {
    const App& app = App::instance();
    switch (board_.result()) {
    case board::Result::None:
        resultLabel->setText(QString());
        break;
    case board::Result::GreenWins:
        resultLabel->setText(app.greenName + QStringLiteral(" WINS"));
        resultLabel->setTextColor(kGreenColour);
        break;
    case board::Result::RedWins:
        resultLabel->setText(app.redName + QStringLiteral(" WINS"));
        resultLabel->setTextColor(kRedColour);
        break;
    case board::Result::Tie:
        resultLabel->setText(QStringLiteral("TIE"));
        resultLabel->setTextColor(kTieColour);
        break;
    }
}

void BoardWindow::onSound() {
    if (const fw::SoundPtr& sound = catalogue::creatureSound()) sound->Play();
}

void BoardWindow::onLevelStarted() {
    if (App::instance().musicOn != 1) return;
    music->setPosition(0.0);
    music->Play();
}

void BoardWindow::onLevelStopped() { music->Stop(); }

void BoardWindow::onTwoMachineLevelWon(board::Player winner) {
    (winner == board::Player::Green ? hostSocket : joinSocket)->Write(kLevelWonMessage);
}

void BoardWindow::onCountdownRestart() { countdownTimer->setMode(fw::Timer::ModeMultiple); }

// ---- The side-panel buttons.

void BoardWindow::onNewGame() {
    if (board_.levelRunning()) {
        fw::Beep();
        return;
    }
    board_.setMode(board::GameMode::Series);
    board_.startSeries();
}

void BoardWindow::onOpenLevel() {
    if (board_.levelRunning()) {
        fw::Beep();
        return;
    }
    board_.setMode(board::GameMode::SingleFile);
    board_.startSingleFile();

    const fw::FolderItem item = fw::GetOpenFolderItem(QStringLiteral("????"));
    // The dialog waits for the user; a level may have been started meanwhile.
    if (item.isNull() || board_.levelRunning()) return;
    QByteArray text;
    if (!board::readLevelFile(item, &text)) return;
    board_.loadSingleFile(board::parseLevel(text));
}

void BoardWindow::onCustomGame() {
    if (!board_.levelRunning()) PackChooser::instance().Show();
}

void BoardWindow::onMoreDots() {
    if (!board_.levelRunning()) {
        fw::Beep();
        return;
    }
    if (!board_.linked()) board_.scatterDots();
}

void BoardWindow::onEndGame() { endGame(); }

void BoardWindow::endGame() {
    if (!board_.endGame()) {
        fw::Beep();
        return;
    }
    hostSocket->Close();
    joinSocket->Close();
}

void BoardWindow::onAbout() {
    if (board_.levelRunning())
        fw::Beep();
    else
        AboutWindow::instance().Show();
}

void BoardWindow::onPreferences() {
    if (board_.levelRunning())
        fw::Beep();
    else
        SettingsWindow::instance().Show();
}

void BoardWindow::onQuit() { fw::Quit(0); }

// Mapwright lies beside Pelgrove in the program's folder and is started by
// its path, without a shell.
void BoardWindow::onMapEditor() {
    if (board_.levelRunning()) return;
    const fw::FolderItem editor = fw::GetFolderItem(QStringLiteral(":Mapwright"));
    if (editor.isNull() || !editor.Exists() || editor.Directory() || !editor.Launch(true))
        fw::MsgBox(QStringLiteral("Can't find the Mapwright.") + fw::Chr(13) +
                   QStringLiteral("Maybe it has been moved outside the Pelgrove Folder?"));
}

// Direct play between two machines comes with its own handlers.
void BoardWindow::onMultiplayer() {}
void BoardWindow::onJoinReset() {}
void BoardWindow::onCountdownTick() {}
void BoardWindow::onHostConnected() {}
void BoardWindow::onHostData() {}
void BoardWindow::onHostError() {}
void BoardWindow::onJoinConnected() {}
void BoardWindow::onJoinData() {}
void BoardWindow::onJoinError() {}

}  // namespace pelgrove
