#pragma once
// The grid window: the 437 cells of the level being drawn, as the control
// array "c1", and nothing else. A cell's picture is its whole state; the
// window also keeps the goal's cell in wormpos. Clicks on cells apply the
// tool of the tool palette (Window2); the properties palette's buttons
// (Window3) call invert, cleeer and spara.

#include "gui/window.h"

#include <QByteArrayView>

namespace mapwright {

class Window1 : public fw::Window {
public:
    // The grid cell class: a picture control that knows its index in "c1"
    // from its construction on.
    class Cell : public fw::Canvas {
    public:
        Cell(QWidget* parent, int index) : fw::Canvas(parent), constructedIndex_(index) {}
        int constructedIndex() const { return constructedIndex_; }

    private:
        int constructedIndex_;
    };

    // The open grid window, or a new one in its start-up state.
    static Window1& instance();
    // The open grid window or nullptr; never makes one.
    static Window1* openWindow();

    // The goal's cell; 0 while no goal is placed (cell 0 is a border cell
    // and can hold no goal).
    int wormpos = 0;

    // Cell i, looked up by the array name "c1"; nullptr outside 0..436.
    fw::Canvas* c1(int i) const;

    // A mouse-down on a cell (bound to every cell): applies the current tool
    // to it. The ring and the start cells never change, whatever reaches
    // here. The position is not used; returns False (no drag follows).
    virtual bool c1_MouseDown(fw::Canvas* cell, int x, int y);
    // Swaps ground and wall over the grid (the Invert button).
    virtual void invert();
    // Back to the start-up grid, no goal and no name (the Clear button).
    virtual void cleeer();
    // Saves the grid as a level file (the Save button).
    virtual void spara();

protected:
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();  // cells 0 to 49
    virtual void _CreateControls1();  // 50 to 99
    virtual void _CreateControls2();  // 100 to 149
    virtual void _CreateControls3();  // 150 to 199
    virtual void _CreateControls4();  // 200 to 249
    virtual void _CreateControls5();  // 250 to 299
    virtual void _CreateControls6();  // 300 to 349
    virtual void _CreateControls7();  // 350 to 399
    virtual void _CreateControls8();  // 400 to 436
    void AddMenuHandlers() override {}
    void Event_Open() override;

    // The property record that cell i is set up with: the program's constant.
    virtual QByteArrayView cellRecord(int i) const;

private:
    void createCells(int first, int last);
    void createCell(int i);
    // Cell i, or fw::NilObjectException.
    fw::Canvas& cell(int i) const;
};

}  // namespace mapwright
