/*
 * Wraps a QComboBox that fills the control and itself keeps the rows and the choice, so there is
 * no second copy to hold in step with it.
 */
#include "popupmenu.h"

#include <QComboBox>

namespace fw {

PopupMenu::PopupMenu(QWidget* parent) : RectControl(parent), box_(new QComboBox(this)) {
    box_->setFocusPolicy(Qt::TabFocus);
    box_->setEditable(false);
    setFocusProxy(box_);
    setTextFont(12);
    // activated comes from a choice by the user and not from setCurrentIndex(), which is why a
    // choice made by the program raises no Change.
    QObject::connect(box_, &QComboBox::activated, this, [this](int) {
        if (Change) Change();
    });
}

void PopupMenu::AddRow(const QString& text) {
    const int chosen = box_->currentIndex();
    box_->addItem(text);
    // A new row is offered, not chosen (the combo box would choose the first).
    box_->setCurrentIndex(chosen);
}

void PopupMenu::DeleteAllRows() { box_->clear(); }

int PopupMenu::ListCount() const { return box_->count(); }
int PopupMenu::ListIndex() const { return box_->currentIndex(); }
void PopupMenu::setListIndex(int index) { box_->setCurrentIndex(index >= 0 && index < box_->count() ? index : -1); }
QString PopupMenu::List(int index) const { return index >= 0 && index < box_->count() ? box_->itemText(index) : QString(); }
// With nothing chosen ListIndex() is -1, which List() turns into an empty text.
QString PopupMenu::Text() const { return List(ListIndex()); }
void PopupMenu::setTextFont(int size) { box_->setFont(systemFont(size)); }
void PopupMenu::resizeEvent(QResizeEvent*) { box_->setGeometry(rect()); }

}  // namespace fw
