#pragma once
// A part of a window that is no control (a timer, a socket): the window ends
// it the moment the window closes, so that nothing of it calls back later.
//
// Framework's own (PascalCase): none. Ours (camelCase): WindowPart's endWithWindow.

namespace fw {

class WindowPart {
public:
    virtual void endWithWindow() = 0;

protected:
    ~WindowPart() = default;
};

}  // namespace fw
