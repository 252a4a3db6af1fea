#pragma once
// A group box: a titled frame drawn beneath the controls that lie in it.
// Like every control it is placed in content coordinates, and so are the
// controls inside it, which are the window's own controls made after it. It
// takes no clicks, so a control made before it that it frames still works.
//
// Framework's own (PascalCase): GroupBox, Caption; setX sets X. Ours (camelCase): setTextFont.

#include "controls.h"

class QGroupBox;

namespace fw {

class GroupBox : public RectControl {
public:
    explicit GroupBox(QWidget* parent);
    QString Caption() const;
    void setCaption(const QString& caption);
    void setTextFont(int size);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QGroupBox* box_;
};

}  // namespace fw
