/*
 * Draws a control as two stacked button halves and runs a callback as soon as the left button goes
 * down on one of them. The press records the half in pressed_, which painting reads to sink that
 * half until the release clears it.
 */
#include "littlearrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace fw {

LittleArrows::LittleArrows(QWidget* parent) : RectControl(parent) {}

void LittleArrows::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int upperHeight = height() / 2;
    // The lower half takes the odd pixel: a height of 25 gives 12 above and 13 below.
    const QRect halves[2] = {QRect(0, 0, width(), upperHeight), QRect(0, upperHeight, width(), height() - upperHeight)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state &= ~QStyle::State_HasFocus;
        if (isEnabled()) button.state |= QStyle::State_Raised;
        if (pressed_ == (i == 0 ? Half::Upper : Half::Lower)) button.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &p, this);

        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.state &= ~QStyle::State_HasFocus;
        // Keeps a small margin but at least 3 pixels: a half of 16 by 12 gives a side of 8.
        const int side = std::max(3, std::min(halves[i].width(), halves[i].height()) - 4);
        arrow.rect = QRect(0, 0, side, side);
        arrow.rect.moveCenter(halves[i].center());
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
    }
}

void LittleArrows::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Splits at the same height() / 2 as the painting, so the half that sinks is the half that was
    // hit.
    pressed_ = e->position().y() < height() / 2 ? Half::Upper : Half::Lower;
    update();
    if (pressed_ == Half::Upper && Up) Up();
    if (pressed_ == Half::Lower && Down) Down();
}

void LittleArrows::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = Half::None;
    update();
}

}  // namespace fw
