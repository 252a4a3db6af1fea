#pragma once
// The grid window: the 437 cells of the level being drawn, as the control
// array "c1", and nothing else. It shows its Grid, cell by cell. Clicks on
// cells apply the tool of the tool palette; the properties palette's buttons
// call invertGrid, clearGrid and saveLevel. A press anywhere in the grid
// brings back a palette that the user closed or that was hidden, so that
// the tools and Save are never out of reach.

#include "core/folderitem.h"
#include "editor/grid.h"
#include "gui/window.h"

#include <QByteArrayView>

namespace mapwright {

class GridWindow : public fw::Window {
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
    static GridWindow& instance();
    // The open grid window or nullptr; never makes one.
    static GridWindow* openWindow();

    GridWindow();

    // The level this window shows.
    const Grid& grid() const { return grid_; }

    // Cell i, looked up by the array name "c1"; nullptr outside 0..436.
    fw::Canvas* cell(int i) const;

    // A mouse-down on a cell (bound to every cell): applies the current tool
    // to it. The ring and the start cells never change, whatever reaches
    // here. The position is not used; returns False (no drag follows).
    virtual bool onCellPressed(fw::Canvas* cell, int x, int y);
    // Swaps ground and wall over the grid (the Invert button).
    virtual void invertGrid();
    // Back to the start-up grid, no goal and no name (the Clear button).
    virtual void clearGrid();
    // Saves the grid as a level file (the Save button). The dialog starts
    // where the last level was saved, at first in "Levels". A file that
    // cannot be written, or that would lie in "Extras" among the pack
    // folders, is refused with a message.
    virtual void saveLevel();

protected:
    void Layout() override;
    void CreateControls() override;
    void onOpen() override;
    // The close box ends Mapwright, as Quit does: the palettes go with it
    // and nothing is asked.
    void closeEvent(QCloseEvent* event) override;
    // A press that no enabled cell takes (on a ring or start cell, which
    // are disabled, or beside the grid) only brings back the palettes.
    void mousePressEvent(QMouseEvent* event) override;

    // The property record that cell i is set up with: the program's constant.
    virtual QByteArrayView cellRecord(int i) const;

private:
    void createCell(int i);
    // Shows each palette again: one that was closed comes back new, in its
    // start-up state and place (the tool palette first, as the properties
    // palette places itself below it); one that was only hidden or
    // minimised comes back as it was, the name typed and the tool chosen
    // kept. A palette that is shown stays as it is.
    static void bringBackPalettes();
    // Whether `file` would lie in the program's "Extras" folder itself.
    static bool inPacksFolder(const fw::FolderItem& file);
    // Cell i, or fw::NilObjectException.
    fw::Canvas& existingCell(int i) const;

    Grid grid_;
};

}  // namespace mapwright
