#include "picture.h"

#include "sound.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace fw {

Picture::Picture(QImage image) : image_(std::move(image)) {}

void Picture::setTransparent(int value) {
    if (value == transparent_) return;
    transparent_ = value;
    pixmap_ = QPixmap();
}

const QPixmap& Picture::pixmap() const {
    if (pixmap_.isNull() && !image_.isNull()) {
        if (transparent_) {
            QImage keyed = image_.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < keyed.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
                for (int x = 0; x < keyed.width(); ++x)
                    if ((row[x] & 0x00FFFFFFu) == 0x00FFFFFFu) row[x] = 0;
            }
            pixmap_ = QPixmap::fromImage(keyed);
        } else {
            pixmap_ = QPixmap::fromImage(image_);
        }
    }
    return pixmap_;
}

namespace {
QString& rootSlot() {
    static QString r;
    return r;
}
QString resourcePath(const char* kind, int id, const char* ext) {
    return ResourceFork::root() + QString::fromLatin1(kind) + '/' + QString::number(id) + '.' + QString::fromLatin1(ext);
}
}  // namespace

void ResourceFork::setRoot(const QString& root) {
    rootSlot() = root;
    if (!rootSlot().isEmpty() && !rootSlot().endsWith('/')) rootSlot() += '/';
}
QString ResourceFork::root() { return rootSlot().isEmpty() ? QStringLiteral(":/") : rootSlot(); }

std::optional<ResourceFork> ResourceFork::application() {
    if (!QDir(root()).exists()) return std::nullopt;
    return ResourceFork();
}

PicturePtr ResourceFork::GetPicture(int id) const {
    QImage image(resourcePath("pict", id, "png"));
    if (image.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(image));
}

SoundPtr ResourceFork::GetSound(int id) const {
    const QString path = resourcePath("snd", id, "wav");
    if (!QFile::exists(path)) return nullptr;
    return std::make_shared<Sound>(path.startsWith(':') ? "qrc" + path : QUrl::fromLocalFile(path).toString());
}

MoviePtr GetMovieFromResource(int id) {
    const QString path = resourcePath("moov", id, "wav");
    if (!QFile::exists(path)) return nullptr;
    return std::make_shared<Movie>(path.startsWith(':') ? "qrc" + path : QUrl::fromLocalFile(path).toString());
}

}  // namespace fw
