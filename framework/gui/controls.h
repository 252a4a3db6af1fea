#pragma once
// Controls on a window's content area. Positions are in pixels from the
// top-left corner of the content, for controls on a tab or inside another
// control too. A control created later is drawn above an earlier one.
// Outside text is always shown as plain text.
//
// Framework's own (PascalCase): RGB, Canvas, Backdrop, Action; setX sets X. Ours (camelCase): setBounds, newLabel.

#include "picture.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTabBar;

namespace fw {

namespace audio { class Player; }

class TabPanel;

// A colour from its red, green and blue parts, 0 to 255.
inline QColor RGB(int r, int g, int b) { return QColor(r, g, b); }

// The common part of every visible control.
class RectControl : public QWidget {
public:
    explicit RectControl(QWidget* parent);

    QString Name() const { return name_; }
    int Index() const { return index_; }  // -1 when not in a control array

    int Left() const { return x(); }
    void setLeft(int left) { move(left, y()); }
    int Top() const { return y(); }
    void setTop(int top) { move(x(), top); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void setBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    // The control's own visibility setting; a control on a tab is only shown
    // while its tab is the current one.
    bool Visible() const { return visible_; }
    void setVisible(bool visible) override;
    bool Enabled() const { return isEnabled(); }

    // Puts the control on a tab of a tab panel.
    void placeOnTab(TabPanel* panel, int tab);

    // "System" n-point text: an n-pixel font in the default UI family.
    static QFont systemFont(int size, bool bold = false);

private:
    friend class Window;
    friend class TabPanel;
    void applyVisibility();
    QString name_;
    int index_ = -1;
    bool visible_ = true;
    TabPanel* tabPanel_ = nullptr;
    int tab_ = -1;
};

// A picture area: its backdrop picture is its whole content.
class Canvas : public RectControl {
public:
    explicit Canvas(QWidget* parent);
    const PicturePtr& Backdrop() const { return backdrop_; }
    void setBackdrop(PicturePtr picture);
    // MouseDown(x, y) within the canvas; returns True to ask for drag events.
    std::function<bool(int, int)> MouseDown;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    PicturePtr backdrop_;
};

class StaticText : public RectControl {
public:
    explicit StaticText(QWidget* parent);
    QString Text() const { return text_; }
    void setText(const QString& text);
    QColor TextColor() const { return color_; }
    void setTextColor(const QColor& color);
    void setTextFont(int size, bool bold);
    int TextSize() const { return size_; }
    bool Bold() const { return bold_; }
    // 0 left, 1 centred, 2 right.
    int TextAlign() const { return align_; }
    void setTextAlign(int align);
    bool MultiLine() const { return multiLine_; }
    void setMultiLine(bool multi);
    // A single line wider than the control is drawn in a smaller size, down
    // to kLeastReadableSize; a line too wide even then is drawn at that size
    // and ends in an ellipsis. Never is a glyph cut or a line made
    // unreadably small.
    void setShrinkToFit(bool shrink) { shrinkToFit_ = shrink; update(); }
    static constexpr int kLeastReadableSize = 9;
    // The text as it is drawn (a single line: its line breaks as blanks,
    // and cut short as above), and the size it is drawn at.
    QString shownText() const { return fittedLine().text; }
    int shownSize() const { return fittedLine().font.pixelSize(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Line {
        QFont font;
        QString text;
    };
    Line fittedLine() const;
    bool shrinkToFit_ = false;
    QString text_;
    QColor color_ = Qt::black;
    int size_ = 12;
    bool bold_ = false;
    int align_ = 0;
    bool multiLine_ = false;
};

// An icon button whose picture is its face.
class BevelButton : public RectControl {
public:
    explicit BevelButton(QWidget* parent);
    const PicturePtr& Icon() const { return icon_; }
    void setIcon(PicturePtr icon);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    // The caption's "System" size and weight (12 point plain unless set).
    void setTextFont(int size, bool bold);
    // The pressed state that the program sets (a tool that is chosen, say);
    // a click does not change it. Drawn pushed in.
    bool Value() const { return value_; }
    void setValue(bool pressed);
    std::function<void()> Action;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    PicturePtr icon_;
    QString caption_;
    int captionSize_ = 12;
    bool captionBold_ = false;
    bool down_ = false;
    bool value_ = false;
};

// A filled box with a frame.
class Rectangle : public RectControl {
public:
    explicit Rectangle(QWidget* parent);
    void setFillColor(const QColor& c) { fill_ = c; update(); }
    QColor FillColor() const { return fill_; }
    void setBorderWidth(int w) { border_ = w; update(); }
    int BorderWidth() const { return border_; }
    void setBorderColors(const QColor& topLeft, const QColor& bottomRight);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_ = Qt::white, topLeft_ = Qt::black, bottomRight_ = Qt::black;
    int border_ = 1;
};

// Plays a movie's sound; it may be hidden (then only the sound is perceived).
// Given a movie, it has the audio layer prepared once the program's first
// window is painted (gui/audio.h), so that the first Play starts at once.
class MoviePlayer : public RectControl {
public:
    explicit MoviePlayer(QWidget* parent);
    ~MoviePlayer() override;
    const MoviePtr& Movie() const { return movie_; }
    void setMovie(MoviePtr movie);
    bool Looping() const { return looping_; }
    void setLooping(bool loop) { looping_ = loop; }
    double Position() const;
    void setPosition(double seconds);
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }

private:
    void ensureBackend();
    MoviePtr movie_;
    bool looping_ = false;
    bool playing_ = false;
    double position_ = 0;
    std::unique_ptr<audio::Player> player_;
};

class PushButton : public RectControl {
public:
    explicit PushButton(QWidget* parent);
    QString Caption() const;
    void setCaption(const QString& caption);
    void setTextFont(int size);
    void setDefault(bool isDefault);
    // Return presses the window's default button, Escape its cancel
    // button, each only while it is enabled.
    bool Default() const;
    bool Cancel() const { return cancel_; }
    void setCancel(bool isCancel) { cancel_ = isCancel; }
    std::function<void()> Action;
    void push();  // as a click

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QPushButton* button_;
    bool cancel_ = false;
};

// Tabs along the top (or the bottom); controls placed on a tab are shown
// while it is current.
class TabPanel : public RectControl {
public:
    explicit TabPanel(QWidget* parent);
    void setTabs(const QStringList& captions);
    void setTabsAlongBottom(bool bottom);
    bool TabsAlongBottom() const { return bottom_; }
    int Value() const;  // the current tab, from 0
    void setValue(int tab);
    void setTextFont(int size);
    int tabCount() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    friend class RectControl;
    void refresh();
    QTabBar* bar_;
    std::vector<RectControl*> members_;
    bool bottom_ = false;
};

// A black, left-aligned "System" label, and a push button with a caption:
// how the small windows make most of their controls.
StaticText* newLabel(QWidget* parent, const QString& text, int size, bool bold = false);
PushButton* newPushButton(QWidget* parent, const QString& caption, int size);

}  // namespace fw
