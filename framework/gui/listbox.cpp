#include "listbox.h"

#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>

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

void ListBox::AddRow(const QString& text) {
    list_->addItem(text);
    appendSerial({});  // no hidden cells yet
    if (indexedColumn_ == 0) indexAdd(text, serials_.back());
}

void ListBox::addRows(const QList<QStringList>& rows) {
    QStringList shown;
    shown.reserve(rows.size());
    for (const QStringList& cells : rows) shown << cells.value(0);
    list_->addItems(shown);  // one insertion for the view, not one per row
    serials_.reserve(serials_.size() + static_cast<std::size_t>(rows.size()));
    if (indexedColumn_ >= 0) index_.reserve(index_.size() + rows.size());
    if (std::any_of(rows.begin(), rows.end(), [](const QStringList& cells) { return cells.size() > 1; }))
        hiddenCells_.reserve(hiddenCells_.size() + rows.size());
    for (const QStringList& cells : rows) {
        appendSerial(cells);
        if (indexedColumn_ >= 0) indexAdd(cells.value(indexedColumn_), serials_.back());
    }
}

void ListBox::appendSerial(const QStringList& cells) {
    const Serial serial = nextSerial_++;
    serials_.push_back(serial);
    if (cells.size() > 1) hiddenCells_.insert(serial, cells);  // shared, not copied
}

void ListBox::RemoveRow(int index) {
    if (index < 0 || index >= list_->count()) return;
    const bool wasSelected = ListIndex() == index;
    const Serial serial = serials_[static_cast<std::size_t>(index)];
    if (indexedColumn_ >= 0) indexRemove(Cell(index, indexedColumn_), serial);
    hiddenCells_.remove(serial);
    serials_.erase(serials_.begin() + index);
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

void ListBox::DeleteAllRows() {
    const bool hadSelection = ListIndex() >= 0;
    {
        const QSignalBlocker quiet(list_);
        list_->clear();
    }
    serials_.clear();
    hiddenCells_.clear();
    index_.clear();
    if (hadSelection && Change) Change();  // after the rows are gone
}

int ListBox::ListCount() const { return list_->count(); }

QString ListBox::Cell(int index, int column) const {
    const QListWidgetItem* item = list_->item(index);
    if (!item || column < 0) return {};
    if (column == 0) return item->text();
    const auto cells = hiddenCells_.constFind(serials_[static_cast<std::size_t>(index)]);
    return cells == hiddenCells_.cend() ? QString() : cells->value(column);
}

void ListBox::setCell(int index, int column, const QString& text) {
    QListWidgetItem* item = list_->item(index);
    if (!item || column < 0) return;
    const Serial serial = serials_[static_cast<std::size_t>(index)];
    if (column == indexedColumn_) {
        indexRemove(Cell(index, column), serial);
        indexAdd(text, serial);
    }
    if (column == 0) {
        item->setText(text);
        return;
    }
    QStringList& cells = hiddenCells_[serial];
    while (cells.size() <= column) cells << QString();
    cells[column] = text;
}

void ListBox::setIndexedColumn(int column) {
    indexedColumn_ = column < 0 ? -1 : column;
    index_.clear();
    if (indexedColumn_ < 0) return;
    for (int row = 0; row < ListCount(); ++row) indexAdd(Cell(row, indexedColumn_), serials_[static_cast<std::size_t>(row)]);
}

int ListBox::findRow(const QString& text) const {
    const auto rows = index_.constFind(text);
    return rows == index_.cend() ? -1 : rowOf(rows->front());
}

int ListBox::rowOf(Serial serial) const {
    const auto at = std::lower_bound(serials_.begin(), serials_.end(), serial);
    return static_cast<int>(at - serials_.begin());
}

void ListBox::indexAdd(const QString& text, Serial serial) {
    auto& rows = index_[text];
    // Ascending: a new row goes last; a cell rewritten on an older row goes
    // in its place.
    rows.insert(std::lower_bound(rows.begin(), rows.end(), serial), serial);
}

void ListBox::indexRemove(const QString& text, Serial serial) {
    const auto rows = index_.find(text);
    if (rows == index_.end()) return;
    const auto at = std::lower_bound(rows->begin(), rows->end(), serial);
    if (at != rows->end() && *at == serial) rows->erase(at);
    if (rows->isEmpty()) index_.erase(rows);
}

int ListBox::ListIndex() const {
    // From the selection's model index: finding an item's row may walk the list.
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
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

// Without a selection the index is -1, for which List finds no item and gives an empty string.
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
    // Drawn after the dark edges, so the two corners they share end up light.
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (!image_) return;
    const QImage& picture = image_->drawn();
    // A 32 pixel wide picture in a 50 pixel well starts at 9; one 70 wide starts at -10 and loses
    // 10 pixels on each side.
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
    // At height 4 the dark line is at 1 and the light one at 2; at height 1 the dark line is at 0.
    p.drawLine(0, height() < 2 ? 0 : y - 1, width() - 1, height() < 2 ? 0 : y - 1);
    if (height() < 2) return;
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, y, width() - 1, y);
}

}  // namespace fw
