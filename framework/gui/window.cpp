/*
 * Keeps the program's windows from creation to deletion and turns Qt's key, paint and close events
 * into the window's own terms. One shared table finds a window by its class, and one shared list
 * holds the windows in order of creation. Size, flags and title are computed from settings_, so
 * the size and title setters store there first and then apply. closed_ is the flag that ends a
 * window: shutDown sets it once, and bound handlers, Show and Close do nothing after that. Closing
 * and deleting are separate steps, since a handler of the window may still be running.
 */
#include "window.h"

#include "core/errors.h"
#include "core/windowpart.h"
#include "dialogs.h"
#include "menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <unordered_map>

namespace fw {

namespace {
std::unordered_map<std::type_index, Window*>& registry() {
    static std::unordered_map<std::type_index, Window*> r;
    return r;
}
std::vector<Window*>& openList() {
    static std::vector<Window*> l;
    return l;
}
// A title as the window shows it: Qt would take "[*]" for its mark of a
// modified document; doubled, it shows as written.
QString shownTitle(QString title) { return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); }

}  // namespace

Window* registeredWindow(std::type_index type) {
    auto it = registry().find(type);
    return it == registry().end() ? nullptr : it->second;
}
void registerWindow(std::type_index type, Window* window) { registry()[type] = window; }
// Erases the entry only while it still names this window; one that has since been registered for
// the same class stays.
void unregisterWindow(std::type_index type, Window* window) {
    auto it = registry().find(type);
    if (it != registry().end() && it->second == window) registry().erase(it);
}
std::vector<Window*> openWindows() { return openList(); }

void releaseAllWindows() {
    // Newest first, so that a window made by another goes before it.
    auto windows = openList();
    // Works on a copy of the list, because each destructor erases its window from the list itself.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
}

// Named keys go by their key code, whatever text Qt supplies; other keys give the first character
// of their text.
QString keyText(int qtKey, const QString& text) {
    switch (qtKey) {
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Return: case Qt::Key_Enter: return QString(QChar(13));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Tab: return QString(QChar(9));
    case Qt::Key_Delete: return QString(QChar(127));
    default: break;
    }
    if (text.isEmpty()) return {};
    // A character beyond U+FFFF takes two QChars: U+1F600 arrives as D83D DE00, and cutting after
    // one would leave half a character.
    return text.left(text.at(0).isHighSurrogate() ? 2 : 1);
}

Window::Window() : QWidget(nullptr), content_(new QWidget(this)) {
    setFocusPolicy(Qt::StrongFocus);
    content_->setFocusPolicy(Qt::NoFocus);
    openList().push_back(this);
}

Window::~Window() {
    // Does nothing after Close; it matters for a window deleted directly, as releaseAllWindows
    // does. The child controls still exist here, since QWidget's destructor deletes them later.
    shutDown();
    auto& l = openList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Window::construct() {
    try {
        Layout();
        CreateControls();
        AddMenuHandlers();
        onOpen();
    } catch (...) {
        // Takes the half-built window out of the registry, so that the next use of the accessor
        // starts a new one instead of returning this one.
        shutDown();
        deleteLater();
        throw;
    }
    // A handler run during construction may already have closed the window, which then must not
    // appear.
    if (settings_.visible && !*closed_) Show();
}

// Also run by setMenuBar with the stored settings, so a centred window is centred again with its
// new height.
void Window::applySettings(const WindowSettings& s) {
    settings_ = s;
    setWindowTitle(shownTitle(s.title));
    const Qt::WindowType kind = s.frame == 8 ? Qt::Dialog : s.frame == 3 ? Qt::Tool : Qt::Window;
    // CustomizeWindowHint turns off Qt's default title bar buttons, so each one wanted has to be
    // added below.
    Qt::WindowFlags flags = kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (s.closeButton) flags |= Qt::WindowCloseButtonHint;
    if (s.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (s.maximizeButton && s.resizeable) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    // A floating palette counts as an open window: the program ends when its
    // last window closes, palettes included.
    if (s.frame == 3) setAttribute(Qt::WA_QuitOnClose, true);
    content_->setAutoFillBackground(s.hasBackColor);
    if (s.hasBackColor) {
        QPalette p = content_->palette();
        p.setColor(QPalette::Window, s.backColor);
        content_->setPalette(p);
    }
    applySize();
    if (s.placement == 2) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect r = screen->availableGeometry();
            // Needs the size that applySize has just set. On a free area of 1920 by 1040 at 0,0
            // the centre is 959,519, so a 300 by 300 window goes to 809,369.
            move(r.center() - QPoint(width() / 2, height() / 2));
        }
    }
}

// The settings measure the content alone, and the menu bar's height comes on top. With a bar 22
// high, a 300 by 300 content sits at 0,22 in a window of 300 by 322.
void Window::applySize() {
    const WindowSettings& s = settings_;
    const int top = qmenu_ ? qmenu_->sizeHint().height() : 0;
    content_->setGeometry(0, top, s.width, s.height);
    if (s.resizeable) {
        setMinimumSize(s.minWidth, s.minHeight + top);
        setMaximumSize(s.maxWidth, s.maxHeight + top);
        resize(s.width, s.height + top);
    } else {
        setFixedSize(s.width, s.height + top);
    }
}

// The content keeps its laid-out size; a window with a colour shows it also
// in the area that enlarging the window uncovers beyond the content (below
// the menu bar's row, which keeps the menu bar's look). Painted here, not set
// as the window's palette, which would pass to the menu bar.
void Window::paintEvent(QPaintEvent*) {
    if (!settings_.hasBackColor) return;
    const int top = content_->y();
    QPainter(this).fillRect(0, top, width(), height() - top, settings_.backColor);
}

void Window::setWidth(int width) {
    settings_.width = width;
    applySize();
}

void Window::setHeight(int height) {
    settings_.height = height;
    applySize();
}

void Window::setTitle(const QString& title) {
    // Keeps the title as written, so that Title() never returns the doubled mark.
    settings_.title = title;
    setWindowTitle(shownTitle(title));
}

void Window::setMenuBar(MenuBar* bar) {
    menuBar_ = bar;
    // Only the Qt menu bar is deleted here; the MenuBar it was built from is merely pointed to. A
    // null bar leaves the window without one.
    delete qmenu_;
    qmenu_ = bar ? buildMenuBar(*bar, this) : nullptr;
    if (qmenu_) {
        qmenu_->setGeometry(0, 0, settings_.width, qmenu_->sizeHint().height());
    }
    // The new bar may differ in height, so the content's offset and the window's size are worked
    // out again.
    applySettings(settings_);
}

QPoint Window::defaultPlacement() const {
    QPoint at(0, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen()) at = screen->availableGeometry().topLeft();
    return at + QPoint(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
}

// Takes screen coordinates of the content, not of the window. With a menu bar 22 high, top 100
// puts the window at 78, and Top() gives 100 again.
void Window::placeContent(int left, int top) {
    setGeometry(left - content_->x(), top - content_->y(), width(), height());
}

int Window::Left() const { return geometry().x() + content_->x(); }
int Window::Top() const { return geometry().y() + content_->y(); }

void Window::setLeft(int left) {
    // Qt sets WA_Moved once a position was given. After setLeft(200) on a new window, setTop
    // therefore keeps the 200 instead of taking the default.
    const bool placed = testAttribute(Qt::WA_Moved) || isVisible();
    placeContent(left, placed ? Top() : defaultPlacement().y());
}

void Window::setTop(int top) {
    const bool placed = testAttribute(Qt::WA_Moved) || isVisible();
    placeContent(placed ? Left() : defaultPlacement().x(), top);
}

void Window::Show() {
    if (*closed_) return;
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    activateWindow();
}

void Window::Close() {
    if (*closed_) return;
    shutDown();
    hide();
    // The guarded pointer covers a window that is deleted, by releaseAllWindows for instance,
    // before this runs.
    whenNoModalOpen([self = QPointer<Window>(this)] {
        if (self) self->deleteLater();
    });
}

void Window::shutDown() {
    if (*closed_) return;
    *closed_ = true;
    // Done at closing, not at deletion, so the accessor can make a new window while this one still
    // waits to be deleted.
    if (registered_) unregisterWindow(type_, this);
    registered_ = false;
    // Stop what could still call back: timers and sockets end with the window.
    for (QObject* c : controls_)
        if (auto* part = dynamic_cast<WindowPart*>(c)) part->endWithWindow();
}

void Window::addControl(QObject* control, const QString& name, int index) {
    controls_.push_back(control);
    if (index < 0) {
        byName_.insert(name, control);
    } else {
        auto& array = arrays_[name];
        // Indices may come in any order: adding index 2 first makes three places, with nullptr in
        // 0 and 1 until they are filled.
        if (array.size() <= static_cast<size_t>(index)) array.resize(static_cast<size_t>(index) + 1, nullptr);
        array[static_cast<size_t>(index)] = control;
    }
    if (auto* rc = dynamic_cast<RectControl*>(control)) {
        rc->name_ = name;
        rc->index_ = index;
        rc->raise();  // the drawing order is the order of adding
    }
}

QObject* Window::controlByName(const QString& name) const { return byName_.value(name, nullptr); }

QObject* Window::controlByNameIndex(const QString& name, int index) const {
    auto it = arrays_.constFind(name);
    // A gap in the array also gives nullptr, from the line below.
    if (it == arrays_.constEnd() || index < 0 || static_cast<size_t>(index) >= it->size()) return nullptr;
    return (*it)[static_cast<size_t>(index)];
}


std::function<void()> Window::bind(std::function<void()> handler) {
    // The handler shares the flag itself and not the window, so the check still works after the
    // window is deleted.
    auto closed = closed_;
    return [closed, handler = std::move(handler)] {
        if (*closed) return;
        dispatch(handler);
    };
}

void Window::keyPressEvent(QKeyEvent* event) {
    const QString key = keyText(event->key(), event->text());
    if (key.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    bool handled = false;
    // A copy, because onKeyDown may close the window; after that no member is touched.
    auto closed = closed_;
    dispatch([&] { handled = onKeyDown(key); });
    if (*closed) return;
    if (!handled) handled = pressStandardButton(key);
    if (!handled) event->ignore();
}

// Return presses the default button and Escape the cancel button, each only
// while it is enabled; a window that declares none presses nothing.
bool Window::pressStandardButton(const QString& key) {
    const bool isReturn = key == QString(QChar(13));
    if (!isReturn && key != QString(QChar(27))) return false;
    for (QObject* c : controls_) {
        auto* button = dynamic_cast<PushButton*>(c);
        if (!button || !(isReturn ? button->Default() : button->Cancel())) continue;
        // The first button that matches decides: when it is disabled, later ones are not tried and
        // the key counts as not handled.
        if (!button->isEnabled()) return false;
        button->push();
        return true;
    }
    return false;
}

void Window::closeEvent(QCloseEvent* event) {
    bool refuse = false;
    // false says that this window alone is closing, not the whole program.
    dispatch([&] { refuse = CancelClose(false); });
    if (refuse) {
        event->ignore();
        return;
    }
    event->accept();
    Close();
}

}  // namespace fw
