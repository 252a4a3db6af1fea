#pragma once
// A check box with its caption beside it.
//
// Framework's own (PascalCase): CheckBox, Caption, Value; setX sets X. Ours (camelCase): setTextFont.

#include "controls.h"

class QCheckBox;

namespace fw {

class CheckBox : public RectControl {
public:
    explicit CheckBox(QWidget* parent);
    QString Caption() const;
    void setCaption(const QString& caption);
    // Checked or not; setting it raises no event.
    bool Value() const;
    void setValue(bool checked);
    void setTextFont(int size);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QCheckBox* box_;
};

}  // namespace fw
