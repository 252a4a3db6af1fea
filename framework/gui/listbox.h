#pragma once
// A list of text rows, a framed picture and a horizontal rule.
//
// Framework's own (PascalCase): ListBox, AddRow, Cell, ListIndex; setX sets X. Ours (camelCase): addRows, findRow.

#include "controls.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>
#include <vector>

class QListWidget;

namespace fw {

// One column of text rows, one row selectable at a time. A row may carry
// more cells (columns 1 and up) that are not shown.
//
// Made for lists of tens of thousands of rows: adding a row, removing any
// row and reading or writing a cell cost about the same on a long list as on
// a short one, and so does findRow, the first row whose cell in the indexed
// column holds a text. Changes made while the event loop is busy are drawn
// together when it next gets control.
class ListBox : public RectControl {
public:
    explicit ListBox(QWidget* parent);
    void AddRow(const QString& text);
    // Appends one row per entry, its cells from column 0 on: what AddRow and
    // setCell would do, faster for many rows.
    void addRows(const QList<QStringList>& rows);
    // Removes row `index` (from 0); nothing when there is no such row. When
    // it was the selected row, no row is selected afterwards.
    void RemoveRow(int index);
    void DeleteAllRows();
    int ListCount() const;
    // Cell `column` of row `index`: column 0 is the row's shown text; empty
    // when there is no such row or the cell was never set.
    QString Cell(int index, int column) const;
    void setCell(int index, int column, const QString& text);
    // Keeps an index of the cells of `column` (-1, the default: none).
    void setIndexedColumn(int column);
    // The first row (from 0) whose cell in the indexed column equals `text`,
    // character for character; -1 when none does or no column is indexed.
    int findRow(const QString& text) const;
    // The selected row (from 0), -1 when none is selected.
    int ListIndex() const;
    // Selects row `index`; -1 (or no such row) selects none and leaves no
    // row marked as the current one, also once the list takes the focus.
    void setListIndex(int index);
    // The text of row `index`, empty when there is no such row.
    QString List(int index) const;
    // The text of the selected row, empty when none is selected.
    QString Text() const;
    void setTextFont(int size, bool bold = false);
    // Runs on a double click on a row (after the row is selected).
    std::function<void()> DoubleClick;
    // Runs when another row, or none, becomes the selected row: by a click,
    // by the program, or because the selected row was removed.
    std::function<void()> Change;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    // Each row has a serial number, given in the order the rows were added,
    // so the serials stand in ascending order: the row of a serial is found
    // by a binary search, and removing a row renumbers nothing.
    using Serial = quint64;
    int rowOf(Serial serial) const;
    void appendSerial(const QStringList& cells);
    void indexAdd(const QString& text, Serial serial);
    void indexRemove(const QString& text, Serial serial);

    QListWidget* list_;
    std::vector<Serial> serials_;             // of each row, in row order
    Serial nextSerial_ = 0;
    // The cells of the rows that have hidden ones (column 0 there is not read).
    QHash<Serial, QStringList> hiddenCells_;
    int indexedColumn_ = -1;
    QHash<QString, QVarLengthArray<Serial, 1>> index_;  // cell text -> its rows' serials, ascending
};

// A picture in a sunken frame.
class ImageWell : public RectControl {
public:
    explicit ImageWell(QWidget* parent);
    const PicturePtr& Image() const { return image_; }
    void setImage(PicturePtr picture);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PicturePtr image_;
};

// A horizontal rule across the control's width.
class Separator : public RectControl {
public:
    explicit Separator(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace fw
