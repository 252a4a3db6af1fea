#include "radiobutton.h"

#include <QRadioButton>

namespace fw {

RadioButton::RadioButton(QWidget* parent) : RectControl(parent), button_(new QRadioButton(this)) {
    // Each button sits alone in its own control, so the group is kept here.
    button_->setAutoExclusive(false);
    button_->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(button_);
    setTextFont(12);
    QObject::connect(button_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) clearOthers();
    });
    // A click on the chosen button leaves it chosen.
    QObject::connect(button_, &QRadioButton::clicked, this, [this] { button_->setChecked(true); });
}

QString RadioButton::Caption() const { return button_->text(); }
void RadioButton::setCaption(const QString& caption) { button_->setText(caption); }
bool RadioButton::Value() const { return button_->isChecked(); }
void RadioButton::setValue(bool chosen) { button_->setChecked(chosen); }
void RadioButton::setTextFont(int size) { button_->setFont(systemFont(size)); }
void RadioButton::resizeEvent(QResizeEvent*) { button_->setGeometry(rect()); }

void RadioButton::clearOthers() {
    if (!parentWidget()) return;
    // The controls have no meta-object of their own: tell them by their type.
    for (QWidget* sibling : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* other = dynamic_cast<RadioButton*>(sibling); other && other != this) other->setValue(false);
}

}  // namespace fw
