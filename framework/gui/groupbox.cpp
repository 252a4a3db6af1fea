#include "groupbox.h"

#include <QGroupBox>

namespace fw {

GroupBox::GroupBox(QWidget* parent) : RectControl(parent), box_(new QGroupBox(this)) {
    // A frame takes no clicks: a control it frames that was made before it
    // lies beneath it and still gets them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    box_->setFocusPolicy(Qt::NoFocus);
    setTextFont(10);
}

QString GroupBox::Caption() const { return box_->title(); }
void GroupBox::setCaption(const QString& caption) { box_->setTitle(caption); }
void GroupBox::setTextFont(int size) { box_->setFont(systemFont(size)); }
void GroupBox::resizeEvent(QResizeEvent*) { box_->setGeometry(rect()); }

}  // namespace fw
