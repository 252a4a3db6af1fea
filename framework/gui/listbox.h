#pragma once
// A list of text rows, a framed picture and a horizontal rule.

#include "controls.h"

class QListWidget;

namespace fw {

// One column of text rows, one row selectable at a time. A row may carry
// more cells (columns 1 and up) that are not shown.
class ListBox : public RectControl {
public:
    explicit ListBox(QWidget* parent);
    void AddRow(const QString& text);
    // Removes row `index` (from 0); nothing when there is no such row. When
    // it was the selected row, no row is selected afterwards.
    void RemoveRow(int index);
    void DeleteAllRows();
    int ListCount() const;
    // Cell `column` of row `index`: column 0 is the row's shown text; empty
    // when there is no such row or the cell was never set.
    QString Cell(int index, int column) const;
    void setCell(int index, int column, const QString& text);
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
    QListWidget* list_;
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
