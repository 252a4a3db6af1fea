/*
 * Wraps a Qt check box that fills the control. Caption and state live only in that inner box, and
 * focus given to the wrapper passes on to it.
 */
#include "checkbox.h"

#include <QCheckBox>

namespace fw {

CheckBox::CheckBox(QWidget* parent) : RectControl(parent), box_(new QCheckBox(this)) {
    box_->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(box_);
    setTextFont(12);
}

QString CheckBox::Caption() const { return box_->text(); }
void CheckBox::setCaption(const QString& caption) { box_->setText(caption); }
bool CheckBox::Value() const { return box_->isChecked(); }
void CheckBox::setValue(bool checked) { box_->setChecked(checked); }
void CheckBox::setTextFont(int size) { box_->setFont(systemFont(size)); }
void CheckBox::resizeEvent(QResizeEvent*) { box_->setGeometry(rect()); }

}  // namespace fw
