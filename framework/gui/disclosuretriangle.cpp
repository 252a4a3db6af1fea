/*
 * Draws the triangle and turns a left press, followed by a release inside the control, into a flip
 * of the value and a call of Action. The setter only stores and repaints, so a change made by the
 * program stays silent.
 */
#include "disclosuretriangle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace fw {

DisclosureTriangle::DisclosureTriangle(QWidget* parent) : RectControl(parent) {}

void DisclosureTriangle::setValue(bool expanded) {
    if (expanded == value_) return;
    value_ = expanded;
    update();
}

void DisclosureTriangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At 12 by 12 pixels the expanded corners are (1,3), (11,3) and (6,10).
    const double w = width(), h = height();
    QPolygonF shape;
    if (value_)
        shape << QPointF(1, h * 0.25) << QPointF(w - 1, h * 0.25) << QPointF(w / 2, h - 2);
    else
        shape << QPointF(w * 0.25, 1) << QPointF(w - 2, h / 2) << QPointF(w * 0.25, h - 1);
    const QColor ink = !isEnabled() ? QColor(170, 170, 170) : down_ ? QColor(20, 20, 20) : QColor(90, 90, 90);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(shape);
}

void DisclosureTriangle::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    down_ = true;
    update();
}

void DisclosureTriangle::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    // Qt sends the release here even after the pointer has left, so dragging off cancels the
    // click.
    if (!rect().contains(e->position().toPoint())) {
        update();
        return;
    }
    setValue(!value_);
    if (Action) Action();
}

}  // namespace fw
