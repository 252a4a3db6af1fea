#include "style.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace fw {

namespace {

// An icon of a style that asks the style for it on its first use.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : style_(const_cast<QStyle*>(style)), which_(which), widget_(const_cast<QWidget*>(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& icon() {
        if (!loaded_) {
            loaded_ = true;
            if (style_) icon_ = style_->standardIcon(which_, nullptr, widget_);
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<QWidget> widget_;
    bool loaded_ = false;
    QIcon icon_;
};

// Puts the picture file `path` into the pixmap cache where QPixmap(path)
// looks for it (the key Qt 6 gives a file: its path, time, size and pixmap
// kind), read as PNG without asking the image plugins. Should the key not
// be Qt's, the style reads the file itself, as it would anyway.
void cachePngAsQtFindsIt(const QString& path) {
    const auto hex = [](auto value) {
        static const char digits[] = "0123456789abcdef";
        QString text;
        const auto* byte = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i) {
            text += QLatin1Char(digits[byte[i] & 0xf]);
            text += QLatin1Char(digits[byte[i] >> 4]);
        }
        return text;
    };
    const QFileInfo info(path);
    const QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
                        hex(uint(info.lastModified().toSecsSinceEpoch())) + hex(quint64(info.size())) +
                        hex(uint(0));  // the kind of a plain pixmap
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) QPixmapCache::insert(key, QPixmap::fromImage(image));
}

class ProgramStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameGroupBox && !groupBoxFrameCached_) {
            groupBoxFrameCached_ = true;
            cachePngAsQtFindsIt(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStandardIcon(baseStyle(), which, widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    mutable bool groupBoxFrameCached_ = false;
};

}  // namespace

QStyle* newProgramStyle() { return new ProgramStyle; }

}  // namespace fw
