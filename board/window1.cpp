/*
 * Builds the board window and ties its controls to the game rules. The first eight construction
 * steps make only cells, the ninth makes the last cells and begins the side panel, and the tenth
 * adds the rest with the timers and sockets. Helpers create a control, configure it and bind its
 * events to methods here. The rules use the panel's pointers without a null check, so all steps
 * must have run before a game method or Event_Open.
 */
#include "window1.h"

#include "gui/application.h"
#include "shell/app.h"
#include "shell/catalogue.h"
#include "shell/menu.h"

namespace pelgrove {

using namespace catalogue;

Window1& Window1::instance() { return fw::implicitInstance<Window1>(); }
Window1* Window1::openWindow() { return fw::openInstance<Window1>(); }

void Window1::Layout() {
    setMenuBar(&Menu::instance());
    fw::WindowSettings s;
    // Controls have fixed coordinates, so the size must hold them: the icon buttons reach 769 +
    // 202 = 971 across, go123txt 509 + 123 = 632 down.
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

void Window1::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    _CreateControls3();
    _CreateControls4();
    _CreateControls5();
    _CreateControls6();
    _CreateControls7();
    _CreateControls8();
    _CreateControls9();
}

// ---- The board cells, 50 per step.

void Window1::createCells(int first, int last) {
    // The range is not checked before cells_ is indexed, so it must stay within 0 to 436; a cell
    // left out would make c1() return nullptr.
    for (int i = first; i <= last; ++i) {
        auto* cell = add(new fw::Canvas(content()), "c1", i);
        // The rules recognise a cell by comparing picture pointers, so the backdrops must be the
        // catalogue's own objects: a wall drawn from a copy would not stop a creature. The start
        // cells get pictures only; the positions are set by rensa().
        if (board::isBorderCell(i))
            cell->setBackdrop(mur());
        else if (i == board::kRedStart)
            cell->setBackdrop(punkf());
        else if (i == board::kGreenStart)
            cell->setBackdrop(skinf());
        else
            cell->setBackdrop(mark());
        cell->setBounds(board::cellLeft(i), board::cellTop(i), board::kCellSize, board::kCellSize);
        cells_[static_cast<size_t>(i)] = cell;
    }
}

void Window1::_CreateControls0() { createCells(0, 49); }
void Window1::_CreateControls1() { createCells(50, 99); }
void Window1::_CreateControls2() { createCells(100, 149); }
void Window1::_CreateControls3() { createCells(150, 199); }
void Window1::_CreateControls4() { createCells(200, 249); }
void Window1::_CreateControls5() { createCells(250, 299); }
void Window1::_CreateControls6() { createCells(300, 349); }
void Window1::_CreateControls7() { createCells(350, 399); }

// ---- The side panel, the timers and the sockets.

fw::BevelButton* Window1::iconButton(const QString& name, int top, fw::PicturePtr icon, void (Window1::*handler)()) {
    auto* b = add(new fw::BevelButton(content()), name);
    b->setIcon(std::move(icon));
    b->setCaption(QString());
    b->setBounds(769, top, 202, 26);
    // The call through the member pointer is virtual, so a subclass that overrides the handler
    // receives the event.
    b->Action = bind([this, handler] { (this->*handler)(); });
    return b;
}

fw::StaticText* Window1::label(const QString& name, int left, int top, int width, int height, const QString& text,
                               int size, bool bold, const QColor& color, int align) {
    auto* t = add(new fw::StaticText(content()), name);
    t->setText(text);
    t->setTextFont(size, bold);
    t->setTextColor(color);
    t->setTextAlign(align);
    t->setBounds(left, top, width, height);
    return t;
}

fw::TCPSocket* Window1::directSocket(const QString& name, void (Window1::*error)(), void (Window1::*data)(),
                                     void (Window1::*connected)()) {
    auto* s = add(new fw::TCPSocket(this), name);
    s->setPort(2763);
    s->setAddress(QString());
    s->Error = bind([this, error] { (this->*error)(); });
    s->DataAvailable = bind([this, data] { (this->*data)(); });
    s->Connected = bind([this, connected] { (this->*connected)(); });
    return s;
}

fw::Timer* Window1::timer(const QString& name, int period, void (Window1::*action)()) {
    auto* t = add(new fw::Timer(this), name);
    // Timers start switched off; multicount, for example, runs once reachGoal() or
    // otherMachineWon() sets ModeMultiple.
    t->setMode(fw::Timer::ModeOff);
    t->setPeriod(period);
    t->Action = bind([this, action] { (this->*action)(); });
    return t;
}

void Window1::_CreateControls8() {
    // The remaining 37 cells: 8 × 50 + 37 = 437, the whole 23 × 19 board.
    createCells(400, 436);
    const QColor white(255, 255, 255);
    StaticText2 = label("StaticText2", 768, 611, 100, 20, "V.1.5.4 2007", 10, false, white, 0);
    BevelButton1 = iconButton("BevelButton1", 141, knapp1(), &Window1::BevelButton1_Action);
    BevelButton2 = iconButton("BevelButton2", 196, knapp2(), &Window1::BevelButton2_Action);

    logocan = add(new fw::Canvas(content()), "logocan");
    logocan->setBackdrop(splash());
    // Left 105 is the logo's idle place. beginLevel() moves it far outside the window instead of
    // hiding it, so showing it again means setting 105 again.
    logocan->setBounds(105, 60, 560, 524);

    MoviePlayer1 = add(new fw::MoviePlayer(content()), "MoviePlayer1");
    MoviePlayer1->setMovie(tovick());
    MoviePlayer1->setLooping(true);
    MoviePlayer1->setBounds(819, 534, 133, 30);
    MoviePlayer1->setVisible(false);

    Rectangle1 = add(new fw::Rectangle(content()), "Rectangle1");
    Rectangle1->setFillColor(QColor(0, 0, 0));
    Rectangle1->setBorderWidth(2);
    Rectangle1->setBorderColors(white, white);
    Rectangle1->setBounds(769, 20, 202, 109);

    // skinr belongs to green and punkr to red, so each picture must stay beside its own score,
    // whose label sits 12 lower: 29 and 41, 68 and 80.
    Canvas1 = add(new fw::Canvas(content()), "Canvas1");
    Canvas1->setBackdrop(skinr());
    Canvas1->setBounds(776, 29, 33, 32);
    Canvas2 = add(new fw::Canvas(content()), "Canvas2");
    Canvas2->setBackdrop(punkr());
    Canvas2->setBounds(776, 68, 33, 32);

    greentxt = label("greentxt", 811, 41, 76, 20, "0", 20, true, white, 0);
    redtxt = label("redtxt", 811, 80, 76, 20, "0", 20, true, white, 0);
    Levelname = label("Levelname", 775, 102, 191, 20, "Level:", 15, true, white, 0);
    // Picture numbers do not follow button numbers, nor does creation order follow the screen: the
    // tops run 141, 168, 196 and on, a pixel or two apart at a height of 26.
    BevelButton4 = iconButton("BevelButton4", 359, knapp5(), &Window1::BevelButton4_Action);
}

void Window1::_CreateControls9() {
    const QColor white(255, 255, 255);
    BevelButton5 = iconButton("BevelButton5", 304, knapp6(), &Window1::BevelButton5_Action);
    BevelButton6 = iconButton("BevelButton6", 387, knapp3(), &Window1::BevelButton6_Action);
    wintxt = label("wintxt", 826, 62, 131, 20, QString(), 20, true, white, 1);
    wintxt->setShrinkToFit(true);  // "GREEN WINS" and longer names stay whole
    BevelButton7 = iconButton("BevelButton7", 250, knapp7(), &Window1::BevelButton7_Action);
    BevelButton3 = iconButton("BevelButton3", 277, knapp8(), &Window1::BevelButton3_Action);
    BevelButton8 = iconButton("BevelButton8", 223, knapp9(), &Window1::BevelButton8_Action);
    servertimer = timer("servertimer", 1000, &Window1::servertimer_Action);
    BevelButton9 = iconButton("BevelButton9", 168, knapp10(), &Window1::BevelButton9_Action);
    connecter = directSocket("connecter", &Window1::connecter_Error, &Window1::connecter_DataAvailable,
                             &Window1::connecter_Connected);
    listener = directSocket("listener", &Window1::listener_Error, &Window1::listener_DataAvailable,
                            &Window1::listener_Connected);
    go123txt = label("go123txt", 29, 509, 130, 123, "3", 100, true, QColor(0, 255, 0), 0);
    go123txt->setVisible(false);
    multicount = timer("multicount", 1500, &Window1::multicount_Action);
    BevelButton10 = iconButton("BevelButton10", 331, knapp11(), &Window1::BevelButton10_Action);
}

// ---- Window events.

void Window1::Event_Open() {
    logocan->setLeft(105);
    // The flag is kept in the shared App, not in the window, so a new window has to clear it; key
    // presses then go to localMove() and rensa() uses the window's own positions.
    App::instance().multi = false;
}

// Direct play between two machines comes with its own handlers.
void Window1::servertimer_Action() {}
// The empty bodies are needed: these virtual methods are bound by address above and must be
// defined for the program to link.
void Window1::BevelButton9_Action() {}
void Window1::connecter_Error() {}
void Window1::connecter_DataAvailable() {}
void Window1::connecter_Connected() {}
void Window1::listener_Error() {}
void Window1::listener_DataAvailable() {}
void Window1::listener_Connected() {}
void Window1::multicount_Action() {}

}  // namespace pelgrove
