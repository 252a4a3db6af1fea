#pragma once
// A radio button with its caption beside it. The radio buttons that lie
// directly on one content area form one group: choosing one, by a click or
// by the program, clears the others.
//
// Framework's own (PascalCase): RadioButton, Caption, Value; setX sets X. Ours (camelCase): setTextFont.

#include "controls.h"

class QRadioButton;

namespace fw {

class RadioButton : public RectControl {
public:
    explicit RadioButton(QWidget* parent);
    QString Caption() const;
    void setCaption(const QString& caption);
    // Chosen or not; choosing one clears the others of its group.
    bool Value() const;
    void setValue(bool chosen);
    void setTextFont(int size);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void clearOthers();
    QRadioButton* button_;
};

}  // namespace fw
