#pragma once
// The little-arrows control: a pair of small buttons, one arrow up above one
// arrow down, drawn with the platform's button and arrow shapes. A click on
// the upper half raises Up, on the lower half Down. A disabled control is
// drawn greyed and raises nothing.
//
// Framework's own (PascalCase): LittleArrows, Up, Down. Ours (camelCase): none.

#include "controls.h"

#include <functional>

namespace fw {

class LittleArrows : public RectControl {
public:
    explicit LittleArrows(QWidget* parent);
    std::function<void()> Up;
    std::function<void()> Down;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    enum class Half { None, Upper, Lower };
    Half pressed_ = Half::None;
};

}  // namespace fw
