#include "listbox.h"

#include <QListWidget>
#include <QPainter>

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
    setTextFont(12);
}

void ListBox::AddRow(const QString& text) { list_->addItem(text); }

void ListBox::RemoveRow(int index) {
    if (index >= 0 && index < list_->count()) delete list_->takeItem(index);
}

int ListBox::ListCount() const { return list_->count(); }

int ListBox::ListIndex() const {
    const auto selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.first());
}

void ListBox::setListIndex(int index) {
    if (index < 0 || index >= list_->count()) {
        list_->clearSelection();
        return;
    }
    list_->setCurrentRow(index);
}

QString ListBox::List(int index) const {
    const QListWidgetItem* item = list_->item(index);
    return item ? item->text() : QString();
}

QString ListBox::Text() const { return List(ListIndex()); }

void ListBox::setTextFont(int size) { list_->setFont(systemFont(size)); }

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
    const int y = height() / 2;
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, y - 1 < 0 ? 0 : y - 1, width() - 1, y - 1 < 0 ? 0 : y - 1);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, y, width() - 1, y);
}

}  // namespace fw
