#pragma once
// Controls on a window's content area. Positions are in pixels from the
// top-left corner of the content, for controls on a tab or inside another
// control too. A control created later is drawn above an earlier one.
// Outside text is always shown as plain text.

#include "picture.h"
#include "textcommands.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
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

// A text field, one line or several. Its Text keeps the program's own line
// breaks (carriage returns), whatever the widget shows.
//
// What the user types, pastes or drops into a one-line field is taken whole
// or refused whole, never cut: an edit that would put a refused character
// into the field, or take its text beyond the field's limit, leaves the text
// as it was and sounds the beep. Text that the program sets is taken as it
// is (see setLimitText for the one exception).
class EditField : public RectControl {
public:
    EditField(QWidget* parent, bool multiLine);
    ~EditField() override;
    QString Text() const;
    void setText(const QString& text);
    // The characters that the user may not put into a one-line field.
    void setRefusedCharacters(const QString& characters);
    // Refuses every control character too (C0, DEL and C1).
    void setRefusesControlCharacters(bool refuses);
    bool MultiLine() const { return multi_ != nullptr; }
    // The most characters the user may bring a one-line field to, by typing
    // or pasting: kDefaultLimit unless set (0 restores it). A longer text
    // that the program sets is kept and shown whole; the user can then
    // shorten it, but not lengthen it.
    static constexpr int kDefaultLimit = 32767;
    void setTypingLimit(int characters);
    int typingLimit() const { return limit_; }
    // The typing limit, which here also cuts a longer text that the
    // program sets.
    void setLimitText(int characters);
    void setPassword(bool masked);
    void setReadOnly(bool readOnly);
    void setBorder(bool border);
    void setTextFont(int size);
    // A key pressed in the field, as the window's key handler gets it;
    // returning True consumes the key, False lets the field take it.
    std::function<bool(const QString& key)> KeyDown;

    // The Edit menu's commands on this field: whether it can do one now
    // (Cut and Copy need a selection and no masked text, Undo an edit to
    // undo, Clear a selection to remove, Paste and every command but Copy a
    // field that may be edited; the clipboard is the menu's affair), and
    // doing it as the user would, under the same refusals.
    bool canDo(TextCommand command) const;
    void doCommand(TextCommand command);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FieldValidator;
    // Whether the user's edit from `before` to `after` is refused.
    bool refuses(const QString& before, const QString& after) const;

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    QString text_;   // the program's text, with carriage returns
    QString shown_;  // what a one-line field showed before the edit at hand
    QString refused_;
    bool refusesControls_ = false;
    bool settingText_ = false;
    bool cutsProgramText_ = false;
    int limit_ = kDefaultLimit;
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
