#pragma once
// The board window: the 23 × 19 board of cells, the side panel of icon
// buttons and score labels, the countdown and reset timers and the two
// direct-play sockets. The window's and its controls' events are bound to the
// methods below, each named after its control and event.

#include "core/tcpsocket.h"
#include "core/timer.h"
#include "gui/window.h"

#include "boardgrid.h"
#include "gui/picture.h"

#include <array>

namespace fw { class FolderItem; }

namespace pelgrove {

struct LevelData;

class Window1 : public fw::Window {
public:
    // The open board window, or a new one.
    static Window1& instance();
    // The open board window or nullptr; never makes one.
    static Window1* openWindow();

    // State of a game (all 0, False or empty in a new window).
    int gubbpos = 0;
    int gubbpos2 = 0;
    bool startgame = false;
    int greenpoint = 0;
    int redpoint = 0;
    int wichlvl = 0;
    int Neworload = 0;  // 1 level series, 2 single level file, 3 level pack, 4 two-machine game
    QString apa;        // the chosen level pack's folder inside "Extras"
    int go123integer = 0;
    bool go123bolean = false;

    // Board cell i (0 to 436); nullptr outside the board.
    fw::Canvas* c1(int i) const { return i >= 0 && i < board::kCells ? cells_[static_cast<size_t>(i)] : nullptr; }

    // The side panel.
    fw::StaticText* StaticText2 = nullptr;
    fw::BevelButton* BevelButton1 = nullptr;
    fw::BevelButton* BevelButton2 = nullptr;
    fw::Canvas* logocan = nullptr;
    fw::MoviePlayer* MoviePlayer1 = nullptr;
    fw::Rectangle* Rectangle1 = nullptr;
    fw::Canvas* Canvas1 = nullptr;
    fw::Canvas* Canvas2 = nullptr;
    fw::StaticText* greentxt = nullptr;
    fw::StaticText* redtxt = nullptr;
    fw::StaticText* Levelname = nullptr;
    fw::BevelButton* BevelButton4 = nullptr;
    fw::BevelButton* BevelButton5 = nullptr;
    fw::BevelButton* BevelButton6 = nullptr;
    fw::StaticText* wintxt = nullptr;
    fw::BevelButton* BevelButton7 = nullptr;
    fw::BevelButton* BevelButton3 = nullptr;
    fw::BevelButton* BevelButton8 = nullptr;
    fw::Timer* servertimer = nullptr;
    fw::BevelButton* BevelButton9 = nullptr;
    fw::TCPSocket* connecter = nullptr;
    fw::TCPSocket* listener = nullptr;
    fw::StaticText* go123txt = nullptr;
    fw::Timer* multicount = nullptr;
    fw::BevelButton* BevelButton10 = nullptr;

    // Handlers of the controls' events.
    virtual void BevelButton1_Action();   // New game
    virtual void BevelButton2_Action();   // Open level
    virtual void BevelButton4_Action();   // About
    virtual void BevelButton5_Action();   // More dots
    virtual void BevelButton6_Action();   // Quit
    virtual void BevelButton7_Action();   // End game
    virtual void BevelButton3_Action();   // Map editor
    virtual void BevelButton8_Action();   // Custom game
    virtual void servertimer_Action();
    virtual void BevelButton9_Action();   // Multiplayer
    virtual void connecter_Error();
    virtual void connecter_DataAvailable();
    virtual void connecter_Connected();
    virtual void listener_Error();
    virtual void listener_DataAvailable();
    virtual void listener_Connected();
    virtual void multicount_Action();
    virtual void BevelButton10_Action();  // Preferences

    // The game.
    virtual void rensa();
    virtual void newgam();
    virtual void Greenwin();
    virtual void nextlevel();
    virtual void Openpack();
    virtual void Newpackgame();
    virtual void prickar();
    virtual void redwin();
    virtual void Greenwinmulti();
    virtual void redwinmulti();
    virtual void Endgame();

    bool Event_KeyDown(const QString& key) override;

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    virtual void _CreateControls1();
    virtual void _CreateControls2();
    virtual void _CreateControls3();
    virtual void _CreateControls4();
    virtual void _CreateControls5();
    virtual void _CreateControls6();
    virtual void _CreateControls7();
    virtual void _CreateControls8();
    virtual void _CreateControls9();
    void AddMenuHandlers() override {}
    void Event_Open() override;

private:
    void createCells(int first, int last);
    fw::BevelButton* iconButton(const QString& name, int top, fw::PicturePtr icon, void (Window1::*handler)());
    fw::StaticText* label(const QString& name, int left, int top, int width, int height, const QString& text,
                          int size, bool bold, const QColor& color, int align);
    fw::TCPSocket* directSocket(const QString& name, void (Window1::*error)(), void (Window1::*data)(),
                                void (Window1::*connected)());
    fw::Timer* timer(const QString& name, int period, void (Window1::*action)());

    // The game rules' own steps.
    bool cellShows(int i, const fw::PicturePtr& picture) const;
    void setCell(int i, fw::PicturePtr picture);
    void placeRandomDots();
    void drawWalls(const LevelData& level);
    void drawGoal(const LevelData& level);
    void beginLevel();
    void showFinalResult();
    void resetScores();
    void loadNumberedLevel(const fw::FolderItem& folder, bool seriesDots);
    void teleport(int& position, const fw::PicturePtr& picture);
    void localMove(bool green, int step, const fw::PicturePtr& moverPicture, const fw::PicturePtr& otherPicture);
    void networkKey(const QString& key);
    void scoreAndGoOn(bool green);
    void reachGoal(bool green);
    void otherMachineWon(bool green);

    std::array<fw::Canvas*, board::kCells> cells_{};
};

}  // namespace pelgrove
