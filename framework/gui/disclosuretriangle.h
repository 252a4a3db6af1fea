#pragma once
// A disclosure triangle: pointing right while collapsed, down while expanded.
// A click turns it over and then raises Action, which reads the new Value.
//
// Framework's own (PascalCase): DisclosureTriangle, Value, Action; setX sets X. Ours (camelCase): none.

#include "controls.h"

namespace fw {

class DisclosureTriangle : public RectControl {
public:
    explicit DisclosureTriangle(QWidget* parent);
    // True: expanded. Setting it raises no event.
    bool Value() const { return value_; }
    void setValue(bool expanded);
    std::function<void()> Action;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool value_ = false;
    bool down_ = false;
};

}  // namespace fw
