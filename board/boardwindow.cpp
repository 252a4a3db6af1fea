#include "boardwindow.h"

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
#include "shell/statuslog.h"
#include "windowlinks.h"

#include <QTextBoundaryFinder>

namespace pelgrove {

using board::CellKind;
using board::Facing;
using board::Player;
using catalogue::Entry;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kGreenColour(30, 200, 0);
const QColor kRedColour(240, 0, 0);
const QColor kTieColour(225, 225, 225);

// The logo covers the idle board and stands aside while a level is on view.
constexpr int kLogoIdleLeft = 105;
// The logo is moved rather than hidden: 60000 lies beyond even the maximum width of 32000 that
// Layout sets, so nothing of it can be seen there.
constexpr int kLogoAwayLeft = 60000;

// The catalogue's entry of each cell kind, in the order of CellKind.
constexpr std::array<Entry, board::kCellKinds> kCellPictures = {
    Entry::Ground,    Entry::Wall,       Entry::BlackDot, Entry::WhiteDot, Entry::Goal,
    Entry::GreenLeft, Entry::GreenRight, Entry::GreenUp,  Entry::GreenDown,
    Entry::RedLeft,   Entry::RedRight,   Entry::RedUp,    Entry::RedDown,
};

// The most characters of a level's name that the level label is given: far
// more than its 191 pixels show even at the least size (about 40), so what it
// shows stays the same, while a name as long as a whole level file (1 MiB)
// is never measured or drawn (that took about 100 MB and a second).
constexpr qsizetype kShownNameLength = 256;

// The name cut after kShownNameLength characters, never inside a character
// or a cluster of them, and then ended with "…".
QString shownName(const QString& name) {
    if (name.size() <= kShownNameLength) return name;
    // A boundary depends only on what comes before it and the character after.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name.left(kShownNameLength + 1));
    graphemes.setPosition(kShownNameLength);
    if (!graphemes.isAtBoundary()) graphemes.toPreviousBoundary();
    return name.left(graphemes.position()) + QChar(0x2026);
}

// The keys of one keyboard: the arrows (character codes 28 to 31) are
// green's, A D W S red's (either case: the key texts compare without regard
// to letter case).
struct KeyBinding {
    int code;
    board::KeyMove move;
};
constexpr std::array<KeyBinding, 8> kKeyBindings{{
    {28, {Player::Green, Facing::Left}},
    {29, {Player::Green, Facing::Right}},
    {30, {Player::Green, Facing::Up}},
    {31, {Player::Green, Facing::Down}},
    {97, {Player::Red, Facing::Left}},
    {100, {Player::Red, Facing::Right}},
    {119, {Player::Red, Facing::Up}},
    {115, {Player::Red, Facing::Down}},
}};

// The move a key text stands for, or none.
std::optional<board::KeyMove> keyMove(const QString& key) {
    static const auto keyTexts = [] {
        std::array<QString, kKeyBindings.size()> texts;
        for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = fw::Chr(kKeyBindings[k].code);
        return texts;
    }();
    for (std::size_t k = 0; k < kKeyBindings.size(); ++k)
        if (fw::sameText(key, keyTexts[k])) return kKeyBindings[k].move;
    return std::nullopt;
}

QString levelText(const std::optional<board::LevelTitle>& title) {
    if (!title) return QStringLiteral("Level:");
    const QString name = shownName(title->name);
    if (title->number == 0) return QStringLiteral("Level: ") + name;
    return QStringLiteral("Level: ") + fw::Str(title->number) + QStringLiteral(". ") + name;
}

}  // namespace

BoardWindow& BoardWindow::instance() { return fw::implicitInstance<BoardWindow>(); }
BoardWindow* BoardWindow::openWindow() { return fw::openInstance<BoardWindow>(); }

// The kind is used directly as an index into kCellPictures, so a kind added to CellKind needs its
// entry at the same position. A table left too short still compiles, and its missing entries
// silently become the zero value of Entry.
fw::PicturePtr BoardWindow::picture(CellKind kind) {
    return catalogue::picture(kCellPictures[static_cast<std::size_t>(kind)]);
}

BoardWindow::BoardWindow() : board_(levels_, [] { return fw::Rnd(); }), link_(new DirectLink(board_, this)) {
    board_.setObserver(this);
    link_->setObserver(this);
}

void BoardWindow::Layout() {
    setMenuBar(program().menuBar());
    applySettings({.width = 1000, .height = 650, .hasBackColor = true, .backColor = QColor(0, 0, 0),
                   .resizeable = false, .maximizeButton = false});
}

// Every control that the observer methods and socket handlers write to is made in these two calls,
// so they must be finished before the board or a link reports anything that touches the panel.
void BoardWindow::CreateControls() {
    createCells();
    createSidePanel();
}

// ---- The board cells, each showing the board's kind of it.

void BoardWindow::createCells() {
    // The index i is the board's own cell number, used alike for the control's index, its picture,
    // its place and its slot in cells_. That lets onCellChanged find the canvas from the number
    // alone.
    for (int i = 0; i < board::kCells; ++i) {
        auto* cell = add(new fw::Canvas(content()), "cell", i);
        cell->setBackdrop(picture(board_.cell(i)));
        cell->setBounds(cellLeft(i), cellTop(i), board::kCellSize, board::kCellSize);
        cells_[static_cast<std::size_t>(i)] = cell;
    }
}

// ---- The side panel and the direct link.

fw::BevelButton* BoardWindow::iconButton(const QString& name, int top, fw::PicturePtr icon,
                                         void (BoardWindow::*handler)()) {
    auto* b = add(new fw::BevelButton(content()), name);
    b->setIcon(std::move(icon));
    b->setCaption(QString());
    b->setBounds(769, top, 202, 26);
    // The lambda keeps a copy of the member pointer, so createSidePanel can name a handler
    // directly and needs no lambda of its own for each button.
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
    multiplayerButton =
        iconButton("multiplayerButton", 168, buttonFace(Button::Multiplayer), &BoardWindow::onMultiplayer);
    add(link_, "directLink");
    countdownLabel = label("countdownLabel", 29, 509, 130, 123, "3", 100, true, QColor(0, 255, 0), 0);
    countdownLabel->setVisible(false);
    preferencesButton =
        iconButton("preferencesButton", 331, buttonFace(Button::Preferences), &BoardWindow::onPreferences);
}

// ---- Window events.

// (A new window's board is not linked.)
void BoardWindow::onOpen() { logo->setLeft(kLogoIdleLeft); }

// Every key reaches the board, a key that is no move too (cell 0 gets its
// wall back on every key press).
bool BoardWindow::onKeyDown(const QString& key) {
    board_.keyPressed(keyMove(key));
    return false;
}

// ---- What the board tells.

void BoardWindow::onCellChanged(int i) {
    // A cell without a canvas is passed over; the board itself keeps the right kind.
    if (fw::Canvas* c = cell(i)) c->setBackdrop(picture(board_.cell(i)));
}

// All of the panel is read afresh from the board, whichever part changed, so the board need not
// say what is new and a repeated call does no harm.
void BoardWindow::onPanelChanged() {
    greenScoreLabel->setText(fw::Str(board_.greenScore()));
    redScoreLabel->setText(fw::Str(board_.redScore()));
    levelLabel->setText(levelText(board_.levelTitle()));
    logo->setLeft(board_.showingLevel() ? kLogoAwayLeft : kLogoIdleLeft);
}

void BoardWindow::onResultChanged() {
    // The names are read when the result is reported, so a name changed later appears only with
    // the next result.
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
    // With no sound loaded the move is simply silent.
    if (const fw::SoundPtr& sound = catalogue::creatureSound()) sound->Play();
}

void BoardWindow::onLevelStarted() {
    // Only the value 1 turns the music on. The position goes back to 0 first, so each level begins
    // the tune from its start and not from where the last one stopped it.
    if (App::instance().musicOn != 1) return;
    music->setPosition(0.0);
    music->Play();
}

void BoardWindow::onLevelStopped() { music->Stop(); }

void BoardWindow::onMessageToPeer(board::Player sender, const move::MoveMessage& message) {
    link_->send(sender, message);
}

void BoardWindow::onCountdownRestart() { link_->startCountdown(); }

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

    // The dialog waits for the user; a level may have been started meanwhile
    // (the board then loads nothing).
    const fw::FolderItem item = fw::GetOpenFolderItem(QStringLiteral("????"));
    if (!item.isNull()) board_.loadSingleFile(item.nativePath());
}

void BoardWindow::onCustomGame() {
    if (!board_.levelRunning()) PackChooser::instance().Show();
}

void BoardWindow::onMoreDots() {
    if (!board_.levelRunning()) {
        fw::Beep();
        return;
    }
    // In a linked game the button does nothing, and there is no beep either.
    if (!board_.linked()) board_.scatterDots();
}

void BoardWindow::onEndGame() { endGame(); }

void BoardWindow::endGame() { link_->endGame(); }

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
    // The tests run from left to right, so Launch is tried only on an existing item that is not a
    // folder. Every failure, that of the launch included, leads to the same message.
    if (editor.isNull() || !editor.Exists() || editor.Directory() || !editor.Launch(true))
        fw::MsgBox(QStringLiteral("Can't find the Mapwright.") + fw::Chr(13) +
                   QStringLiteral("Maybe it has been moved outside the Pelgrove Folder?"));
}

// ---- Direct play.

namespace {

// The hooks to the other windows may be unset, and calling an empty std::function throws
// std::bad_function_call, so each is tested first.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}

bool lobbyVisible() {
    // An unset hook counts as no visible lobby, and the lobby is then not handed off.
    const auto& visible = windowLinks().lobbyVisible;
    return visible && visible();
}

}  // namespace

// The dialog does not wait for the user: the game mode is the two-machine
// game from now on, whether or not a link is ever made.
void BoardWindow::onMultiplayer() {
    if (board_.levelRunning()) return;
    call(windowLinks().showMultiplayerDialog);
    board_.setMode(board::GameMode::TwoMachines);
}

// ---- What the direct link tells.

void BoardWindow::onStatus(const QString& line) { statusLog().add(line); }

void BoardWindow::onConnected(board::NetworkRole) { call(windowLinks().closeMultiplayerDialog); }

void BoardWindow::onLinked(board::NetworkRole) {
    if (lobbyVisible()) call(windowLinks().handOffLobby);
}

// The label shows "2", "1" and "0" for one period each and is hidden at the
// last tick, which lets the keys act.
void BoardWindow::onCountdownTick(std::optional<int> shown) {
    if (shown) {
        countdownLabel->setVisible(true);
        countdownLabel->setText(fw::Str(*shown));
        return;
    }
    countdownLabel->setText(QStringLiteral("GO!"));
    countdownLabel->setVisible(false);
}

void BoardWindow::onPeerMessage(board::Player own, const move::MoveMessage& message) {
    board_.applyPeerMessage(own, message);
}

void BoardWindow::onEnded() { countdownLabel->setVisible(false); }

}  // namespace pelgrove
