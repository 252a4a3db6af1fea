#pragma once
// A pop-up menu: a button that shows the chosen row of its list and offers
// the others when clicked.
//
// Framework's own (PascalCase): PopupMenu, AddRow, ListIndex, Change; setX sets X. Ours (camelCase): setTextFont.

#include "controls.h"

#include <functional>

class QComboBox;

namespace fw {

class PopupMenu : public RectControl {
public:
    explicit PopupMenu(QWidget* parent);
    void AddRow(const QString& text);
    // Empties the list; no row is chosen afterwards. Raises no Change.
    void DeleteAllRows();
    int ListCount() const;
    // The chosen row (from 0), -1 when none is chosen.
    int ListIndex() const;
    // Chooses row `index`; an index outside the list chooses none. Raises no
    // Change.
    void setListIndex(int index);
    // The text of row `index`, empty when there is no such row.
    QString List(int index) const;
    // The text of the chosen row, empty when none is chosen.
    QString Text() const;
    void setTextFont(int size);

    // The user chose a row (with the mouse or the keyboard), also the row
    // that was already chosen.
    std::function<void()> Change;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QComboBox* box_;
};

}  // namespace fw
