#include "listbox.h"

#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>

namespace fw {

// ---- ListBox

ListBox::ListBox(QWidget* parent) : RectControl(parent), list_(new QListWidget(this)) {
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFocusPolicy(Qt::StrongFocus);
    list_->setUniformItemSizes(true);
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (DoubleClick) DoubleClick();
    });
    QObject::connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (Change) Change();
    });
    setTextFont(12);
}

void ListBox::AddRow(const QString& text) { list_->addItem(text); }

void ListBox::RemoveRow(int index) {
    if (index < 0 || index >= list_->count()) return;
    const bool wasSelected = ListIndex() == index;
    {
        // Qt would move the selection to a neighbour of the removed row.
        const QSignalBlocker quiet(list_);
        delete list_->takeItem(index);
        if (wasSelected) {
            list_->clearSelection();
            list_->setCurrentItem(nullptr);
        }
    }
    if (wasSelected && Change) Change();
}

void ListBox::DeleteAllRows() { list_->clear(); }  // raises Change when a row was selected

int ListBox::ListCount() const { return list_->count(); }

QString ListBox::Cell(int index, int column) const {
    const QListWidgetItem* item = list_->item(index);
    if (!item || column < 0) return {};
    return column == 0 ? item->text() : item->data(Qt::UserRole + column).toString();
}

void ListBox::setCell(int index, int column, const QString& text) {
    QListWidgetItem* item = list_->item(index);
    if (!item || column < 0) return;
    if (column == 0)
        item->setText(text);
    else
        item->setData(Qt::UserRole + column, text);
}

int ListBox::ListIndex() const {
    const auto selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.first());
}

void ListBox::setListIndex(int index) {
    if (index < 0 || index >= list_->count()) {
        list_->clearSelection();
        // No current row either: the view would otherwise make its first
        // row current, and draw it so, when it next takes the focus.
        list_->setCurrentIndex(QModelIndex());
        return;
    }
    list_->setCurrentRow(index);
}

QString ListBox::List(int index) const {
    const QListWidgetItem* item = list_->item(index);
    return item ? item->text() : QString();
}

QString ListBox::Text() const { return List(ListIndex()); }

void ListBox::setTextFont(int size, bool bold) { list_->setFont(systemFont(size, bold)); }

void ListBox::resizeEvent(QResizeEvent*) { list_->setGeometry(rect()); }

// ---- ImageWell

ImageWell::ImageWell(QWidget* parent) : RectControl(parent) {}

void ImageWell::setImage(PicturePtr picture) {
    image_ = std::move(picture);
    update();
}

void ImageWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (!image_) return;
    const QImage& picture = image_->drawn();
    p.drawImage((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}

// ---- Separator

Separator::Separator(QWidget* parent) : RectControl(parent) {}

void Separator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A grooved rule: a dark line over a light one; one pixel high, the dark
    // line alone.
    const int y = height() / 2;
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, height() < 2 ? 0 : y - 1, width() - 1, height() < 2 ? 0 : y - 1);
    if (height() < 2) return;
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, y, width() - 1, y);
}

}  // namespace fw
