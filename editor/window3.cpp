/*
 * Builds the palette that holds the level name and passes its button presses on. Invert, Clear and
 * Save go straight to Window1, which owns the grid, so no level state but the name lives here. The
 * name is used from the other side: Window1::spara reads EditField1 when saving and
 * Window1::cleeer empties it.
 */
#include "window3.h"

#include "gui/application.h"
#include "levelfile.h"
#include "window1.h"
#include "window2.h"

namespace mapwright {

Window3& Window3::instance() { return fw::implicitInstance<Window3>(); }
Window3* Window3::openWindow() { return fw::openInstance<Window3>(); }

void Window3::Layout() {
    fw::WindowSettings s;
    s.width = 155;
    s.height = 295;
    s.minWidth = 64;
    s.minHeight = 64;
    s.title = QStringLiteral("Properties");
    s.frame = 3;  // floating palette
    s.visible = true;
    s.closeButton = true;
    s.resizeable = true;
    s.maximizeButton = false;
    s.minimizeButton = false;
    applySettings(s);
}

void Window3::CreateControls() { _CreateControls0(); }

// The handler is a pointer to a virtual method called on this, so an override in a derived class
// is the one that runs.
fw::PushButton* Window3::button(const QString& name, int left, int top, const QString& caption,
                                void (Window3::*handler)()) {
    auto* b = add(new fw::PushButton(content()), name);
    b->setCaption(caption);
    b->setTextFont(12);
    b->setBounds(left, top, 60, 20);
    b->Action = bind([this, handler] { (this->*handler)(); });
    return b;
}

fw::StaticText* Window3::label(const QString& name, int left, int top, int width, int height, const QString& text,
                               int size) {
    auto* t = add(new fw::StaticText(content()), name);
    t->setText(text);
    t->setTextFont(size, false);
    t->setBounds(left, top, width, height);
    return t;
}

// Every control is a child of content(), so positions count from the window's content and not from
// the group box around them. GroupBox1 covers 4 to 94 downwards, which takes in the name field at
// 47 to 69; moving a box does not move what it frames. Each box is made before the controls inside
// it, as Qt stacks later siblings on top.
void Window3::_CreateControls0() {
    GroupBox1 = add(new fw::GroupBox(content()), QStringLiteral("GroupBox1"));
    GroupBox1->setCaption(QStringLiteral("Level properties"));
    GroupBox1->setTextFont(10);
    GroupBox1->setBounds(4, 4, 147, 90);

    StaticText2 = label(QStringLiteral("StaticText2"), 11, 25, 100, 20, QStringLiteral("Level Name:"), 10);

    EditField1 = add(new fw::EditField(content(), false), QStringLiteral("EditField1"));
    EditField1->setTextFont(12);
    EditField1->setText(QString());
    // Each of these would change what the game reads from the one-line
    // file: a wall more, a cut name, a second line.
    EditField1->setRefusedCharacters(refusedNameCharacters());
    EditField1->setBounds(8, 47, 138, 22);

    GroupBox2 = add(new fw::GroupBox(content()), QStringLiteral("GroupBox2"));
    GroupBox2->setCaption(QStringLiteral("Edit"));
    GroupBox2->setTextFont(10);
    GroupBox2->setBounds(4, 101, 147, 90);

    PushButton1 = button(QStringLiteral("PushButton1"), 7, 126, QStringLiteral("Invert"), &Window3::PushButton1_Action);
    PushButton2 = button(QStringLiteral("PushButton2"), 80, 126, QStringLiteral("Clear"), &Window3::PushButton2_Action);
    PushButton4 = button(QStringLiteral("PushButton4"), 8, 155, QStringLiteral("Quit"), &Window3::PushButton4_Action);
    PushButton3 = button(QStringLiteral("PushButton3"), 80, 155, QStringLiteral("Save"), &Window3::PushButton3_Action);

    StaticText3 = label(QStringLiteral("StaticText3"), 4, 242, 70, 27,
                        QStringLiteral("Pelgrove") + QChar(13) + QStringLiteral("Mapwright") + QChar(13), 10);
    // The text holds carriage returns, QChar(13), between its lines.
    StaticText3->setMultiLine(true);
    StaticText1 = label(QStringLiteral("StaticText1"), 65, 255, 51, 20, QStringLiteral("V. 2.1"), 12);
}

// Uses the same left edge as Window2, so the two palettes line up. Window2 must have its place
// first, which Window1::Event_Open sees to by showing it before this one.
void Window3::Event_Open() {
    setLeft(Window1::instance().Width() + 20);
    setTop(Window2::instance().Top() + 170);
}

void Window3::PushButton1_Action() { Window1::instance().invert(); }
void Window3::PushButton2_Action() { Window1::instance().cleeer(); }
void Window3::PushButton3_Action() { Window1::instance().spara(); }
void Window3::PushButton4_Action() { fw::Quit(0); }

}  // namespace mapwright
