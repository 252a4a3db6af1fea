/*
 * Gives the controls their behaviour: the drawn ones paint themselves from stored fields, while
 * the push button and the tab bar each wrap a Qt widget kept as a child. Setters store a value and
 * ask for a repaint, so nothing is drawn until Qt next delivers a paint event. Visibility runs
 * through one path: a control's own setting and its panel's current tab are combined in
 * applyVisibility(), which the panel calls again for its members when the tab changes. Clicks
 * leave through the Action and MouseDown callbacks, which may be empty. The movie player creates
 * its audio player only on Play and works without one.
 */
#include "controls.h"

#include "audio.h"
#include "sound.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

namespace fw {

// ---- RectControl

RectControl::RectControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Qt keeps a child added to a window already on screen hidden until it is shown explicitly.
    // The qualified call goes straight to Qt, and visible_ already starts as true.
    QWidget::setVisible(true);
}

void RectControl::setVisible(bool visible) {
    visible_ = visible;
    applyVisibility();
}

// The one place that decides what Qt shows. Making a control of tab 1 visible while tab 0 is
// current only records the wish; it appears when the panel's refresh() comes back here with tab 1
// current.
void RectControl::applyVisibility() {
    const bool onTab = !tabPanel_ || tabPanel_->Value() == tab_;
    QWidget::setVisible(visible_ && onTab);
}

void RectControl::placeOnTab(TabPanel* panel, int tab) {
    tabPanel_ = panel;
    tab_ = tab;
    if (panel) panel->members_.push_back(this);
    applyVisibility();
}

QFont RectControl::systemFont(int size, bool bold) {
    QFont f = QApplication::font();
    // QFont accepts only pixel sizes above zero, so zero or a negative size falls back to 12.
    f.setPixelSize(size > 0 ? size : 12);
    f.setBold(bold);
    return f;
}

// ---- Canvas

Canvas::Canvas(QWidget* parent) : RectControl(parent) {}

void Canvas::setBackdrop(PicturePtr picture) {
    if (picture == backdrop_) return;
    backdrop_ = std::move(picture);
    update();
}

void Canvas::paintEvent(QPaintEvent*) {
    if (!backdrop_) return;
    QPainter p(this);
    p.drawImage(0, 0, backdrop_->drawn());
}

void Canvas::mousePressEvent(QMouseEvent* e) {
    if (MouseDown) {
        const QPoint at = e->position().toPoint();
        MouseDown(at.x(), at.y());
    }
}

// ---- StaticText

StaticText::StaticText(QWidget* parent) : RectControl(parent) {}

void StaticText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}
void StaticText::setTextColor(const QColor& color) {
    color_ = color;
    update();
}
void StaticText::setTextFont(int size, bool bold) {
    size_ = size;
    bold_ = bold;
    update();
}
void StaticText::setTextAlign(int align) {
    align_ = align;
    update();
}
void StaticText::setMultiLine(bool multi) {
    multiLine_ = multi;
    update();
}

// Both the painting and shownText()/shownSize() use this, so what they report is what is drawn.
// Multi-line text returns early, as it wraps instead of shrinking.
StaticText::Line StaticText::fittedLine() const {
    Line line{systemFont(size_, bold_), text_};
    if (multiLine_) {
        // The pair must go first: replacing lone returns before it would turn one "\r\n" into two
        // line breaks.
        line.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
        return line;
    }
    line.text.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
    if (!shrinkToFit_) return line;
    // From size 12 this measures at 12, 11 and 10, then leaves the loop with the font at 9. Size 9
    // is not measured here; elidedText() below returns the text unchanged if it fits. A label set
    // at 9 or less skips the loop and keeps its own size.
    for (int size = size_; size > kLeastReadableSize; --size) {
        if (QFontMetrics(line.font).horizontalAdvance(line.text) <= width()) return line;
        line.font = systemFont(size - 1, bold_);
    }
    line.text = QFontMetrics(line.font).elidedText(line.text, Qt::ElideRight, width());
    return line;
}

void StaticText::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    const Line line = fittedLine();
    p.setFont(line.font);
    p.setPen(color_);
    int flags = align_ == 1 ? Qt::AlignHCenter : align_ == 2 ? Qt::AlignRight : Qt::AlignLeft;
    flags |= Qt::AlignTop | (multiLine_ ? Qt::TextWordWrap : Qt::TextSingleLine);
    p.drawText(rect(), flags, line.text);
}

// ---- BevelButton

BevelButton::BevelButton(QWidget* parent) : RectControl(parent) {}

void BevelButton::setIcon(PicturePtr icon) {
    icon_ = std::move(icon);
    update();
}
void BevelButton::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}
void BevelButton::setTextFont(int size, bool bold) {
    captionSize_ = size;
    captionBold_ = bold;
    update();
}
void BevelButton::setValue(bool pressed) {
    if (pressed == value_) return;
    value_ = pressed;
    update();
}

void BevelButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!isEnabled()) p.setOpacity(0.4);
    if (icon_) {
        const QImage& face = icon_->drawn();
        // A face larger than the button gets a negative offset and is cropped evenly: 32 pixels in
        // a width of 20 start at -6.
        p.drawImage((width() - face.width()) / 2, (height() - face.height()) / 2, face);
    } else {
        p.fillRect(rect(), QColor(200, 200, 200));
    }
    if (!caption_.isEmpty()) {
        p.setFont(systemFont(captionSize_, captionBold_));
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, caption_);
    }
    // Painted after the face and caption so that both darken. The shade is the same for a held
    // mouse button and a set value; only the latter adds the edges below.
    if (down_ || value_) p.fillRect(rect(), QColor(0, 0, 0, 90));
    if (value_) {
        // Pushed in: a deep shade on the upper and left edges, light on the others.
        const QColor shade(0, 0, 0, 220), light(255, 255, 255, 170);
        p.fillRect(0, 0, width(), 2, shade);
        p.fillRect(0, 0, 2, height(), shade);
        p.fillRect(0, height() - 1, width(), 1, light);
        p.fillRect(width() - 1, 0, 1, height(), light);
    }
}

void BevelButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    down_ = true;
    update();
}

void BevelButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    update();
    // Action comes last, with down_ already cleared, so a callback that opens a dialog does not
    // leave the button drawn as held. Releasing outside the button cancels the click.
    if (rect().contains(e->position().toPoint()) && Action) Action();
}

// ---- Rectangle

Rectangle::Rectangle(QWidget* parent) : RectControl(parent) {}

void Rectangle::setBorderColors(const QColor& topLeft, const QColor& bottomRight) {
    topLeft_ = topLeft;
    bottomRight_ = bottomRight;
    update();
}

void Rectangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    // Keeps opposite sides from overlapping: a width of 3 on a 10 by 4 box becomes min(3, 5, 2) =
    // 2. The bottom and right strips are painted last and so take the two corners they share with
    // the others.
    const int b = std::min({border_, width() / 2, height() / 2});
    if (b <= 0) return;
    p.fillRect(0, 0, width(), b, topLeft_);
    p.fillRect(0, 0, b, height(), topLeft_);
    p.fillRect(0, height() - b, width(), b, bottomRight_);
    p.fillRect(width() - b, 0, b, height(), bottomRight_);
}

// ---- MoviePlayer

MoviePlayer::MoviePlayer(QWidget* parent) : RectControl(parent) {}
// Defined here because the header only forward-declares audio::Player, and unique_ptr needs the
// complete type to delete it.
MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::setMovie(MoviePtr movie) {
    Stop();
    movie_ = std::move(movie);
    player_.reset();  // made again, for the new movie, on the next Play
    if (movie_ && Sound::audioEnabled()) audio::prepareOnceShown();
}

// May leave player_ null, when sound is off or there is no backend, so its users test it first. An
// existing player is kept until setMovie() drops it.
void MoviePlayer::ensureBackend() {
    if (player_ || !movie_ || !Sound::audioEnabled()) return;
    if (audio::Backend* backend = audio::backend()) player_ = backend->player(movie_->source());
}

double MoviePlayer::Position() const {
    if (player_) return player_->positionMs() / 1000.0;
    return position_;
}

void MoviePlayer::setPosition(double seconds) {
    position_ = seconds;
    if (player_) player_->seek(static_cast<qint64>(seconds * 1000));
}

void MoviePlayer::Play() {
    if (!movie_) return;
    playing_ = true;
    ensureBackend();
    // Starts from the position last set, in milliseconds: 1.5 seconds becomes 1500. Stop() does
    // not update position_.
    if (player_) player_->play(static_cast<qint64>(position_ * 1000), looping_);
}

void MoviePlayer::Stop() {
    playing_ = false;
    if (player_) player_->stop();
}

// ---- PushButton

PushButton::PushButton(QWidget* parent) : RectControl(parent), button_(new QPushButton(this)) {
    button_->setFocusPolicy(Qt::TabFocus);
    // Action is read at the time of the click, so it can be assigned or replaced after
    // construction.
    QObject::connect(button_, &QPushButton::clicked, this, [this] {
        if (Action) Action();
    });
    setTextFont(12);
}
QString PushButton::Caption() const { return button_->text(); }
void PushButton::setCaption(const QString& caption) { button_->setText(caption); }
void PushButton::setTextFont(int size) { button_->setFont(systemFont(size)); }
void PushButton::setDefault(bool isDefault) {
    button_->setDefault(isDefault);
    // In a dialog, Qt lets an auto-default button become the default when it gets focus; with that
    // off, the role stays as set here.
    button_->setAutoDefault(false);
}
bool PushButton::Default() const { return button_->isDefault(); }
void PushButton::push() {
    if (isEnabled()) button_->click();
}
void PushButton::resizeEvent(QResizeEvent*) { button_->setGeometry(rect()); }

// ---- TabPanel

TabPanel::TabPanel(QWidget* parent) : RectControl(parent), bar_(new QTabBar(this)) {
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setDrawBase(false);
    QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int) { refresh(); });
    setTextFont(12);
}

void TabPanel::setTabs(const QStringList& captions) {
    while (bar_->count() > 0) bar_->removeTab(0);
    for (const QString& c : captions) bar_->addTab(c);
    bar_->setCurrentIndex(0);
    // Needed even after setCurrentIndex(0): the first tab added becomes current by itself, so that
    // call may change nothing and send no signal. With no captions the current index is -1.
    refresh();
}
int TabPanel::Value() const { return bar_->currentIndex(); }
void TabPanel::setValue(int tab) { bar_->setCurrentIndex(tab); }
int TabPanel::tabCount() const { return bar_->count(); }
void TabPanel::setTextFont(int size) {
    bar_->setFont(systemFont(size));
    // The bar's height depends on its font, yet the panel's own size has not changed, so Qt would
    // send no resize event. The handler ignores its argument, which is why null will do.
    resizeEvent(nullptr);
}
void TabPanel::refresh() {
    for (RectControl* m : members_) m->applyVisibility();
}
void TabPanel::setTabsAlongBottom(bool bottom) {
    bottom_ = bottom;
    bar_->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    resizeEvent(nullptr);
    update();
}
void TabPanel::resizeEvent(QResizeEvent*) {
    const int barHeight = bar_->sizeHint().height();
    // In a panel 200 high with a bar of 24, a bottom bar starts at 176 and a top one at 0.
    bar_->setGeometry(0, bottom_ ? height() - barHeight : 0, width(), barHeight);
}

void TabPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int barHeight = bar_->sizeHint().height();
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::Window).lighter(104));
    // The page's outline shares one pixel row with the bar, a child drawn above it, so the two
    // join without a gap. With the sizes 200 and 24, the outline spans rows 0 to 176 here, or 23
    // to 199 for tabs on top.
    if (bottom_)
        p.drawRect(0, 0, width() - 1, height() - barHeight);
    else
        p.drawRect(0, barHeight - 1, width() - 1, height() - barHeight);
}

StaticText* newLabel(QWidget* parent, const QString& text, int size, bool bold) {
    auto* t = new StaticText(parent);
    t->setText(text);
    t->setTextFont(size, bold);
    t->setTextColor(Qt::black);
    return t;
}

// The button belongs to its parent, which deletes it. Action is still empty, so clicks do nothing
// until the caller sets it.
PushButton* newPushButton(QWidget* parent, const QString& caption, int size) {
    auto* b = new PushButton(parent);
    b->setCaption(caption);
    b->setTextFont(size);
    return b;
}

}  // namespace fw
