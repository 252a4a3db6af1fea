/*
 * Loads pictures, sounds and movies by number from below one resource root, and prepares pictures
 * for drawing. For a picture, readPicture fetches the bytes and pixImage checks them before a
 * Picture wraps the image. Nothing is cached by id here, so two requests for the same id give two
 * separate objects. The root is shared by the whole process and must be set before the requests
 * that should use it.
 */
#include "picture.h"

#include "sound.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QtEndian>
#include <cstring>
#include <QUrl>

namespace fw {

Picture::Picture(QImage image) : image_(std::move(image)) {}

// A change drops the keyed copy, so the next drawn() makes it afresh if it needs one; setting the
// same value again keeps it.
void Picture::setTransparent(int value) {
    if (value == transparent_) return;
    transparent_ = value;
    keyed_ = QImage();
}

const QImage& Picture::drawn() const {
    if (!transparent_ || image_.isNull()) return image_;
    if (keyed_.isNull()) {
        keyed_ = image_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < keyed_.height(); ++y) {
            // scanLine() detaches from pixels shared with image_, so the loaded picture stays as
            // it was. The mask below ignores alpha: 0xFFFFFFFF becomes 0, fully see-through, while
            // 0xFFFEFFFF stays.
            auto* row = reinterpret_cast<QRgb*>(keyed_.scanLine(y));
            for (int x = 0; x < keyed_.width(); ++x)
                if ((row[x] & 0x00FFFFFFu) == 0x00FFFFFFu) row[x] = 0;
        }
    }
    return keyed_;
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

namespace {

constexpr qsizetype kPixHeader = 16;
constexpr quint32 kMaxPixSide = 4096;

// The picture that `bytes` hold, using them in place: null when they are no
// .pix picture.
QImage pixImage(const uchar* bytes, qsizetype size) {
    // The size is tested first, so that the header reads stay within the bytes.
    if (size < kPixHeader || std::memcmp(bytes, "PIX1", 4) != 0) return {};
    const quint32 width = qFromLittleEndian<quint32>(bytes + 4);
    const quint32 height = qFromLittleEndian<quint32>(bytes + 8);
    const quint32 format = qFromLittleEndian<quint32>(bytes + 12);
    if (width == 0 || height == 0 || width > kMaxPixSide || height > kMaxPixSide) return {};
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32) return {};
    // The size must match exactly: a picture of 2 by 3 needs 16 + 24 = 40 bytes. The side limit
    // above keeps the pixel data to 64 MiB at most.
    if (size != kPixHeader + qsizetype(width) * height * 4) return {};
    // The image borrows the pixels, so the bytes must outlive it.
    return QImage(bytes + kPixHeader, int(width), int(height), int(width) * 4, QImage::Format(format));
}

QImage readPicture(const QString& path) {
    if (path.startsWith(u':')) {
        // Compiled in and stored as it is: shown from the program's data,
        // which must then lie on a 4-byte boundary as a pixel row does.
        const QResource resource(path);
        // A compressed or misaligned resource falls through to QFile below, which reads it
        // unpacked into memory.
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression &&
            reinterpret_cast<quintptr>(resource.data() + kPixHeader) % 4 == 0)
            return pixImage(resource.data(), resource.size());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kPixHeader + qint64(kMaxPixSide) * kMaxPixSide * 4) return {};
    const QByteArray bytes = file.readAll();
    // The deep copy gives the image its own pixels, since `bytes` is freed on return.
    return pixImage(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()).copy();
}

}  // namespace

PicturePtr ResourceFork::GetPicture(int id) const {
    QImage image = readPicture(resourcePath("pict", id, "pix"));
    if (image.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(image));
}

SoundPtr ResourceFork::GetSound(int id) const {
    const QString path = resourcePath("snd", id, "wav");
    if (!QFile::exists(path)) return nullptr;
    // Turns ":/snd/5.wav" into the URL "qrc:/snd/5.wav"; a path on disk becomes a file URL.
    return std::make_shared<Sound>(path.startsWith(':') ? "qrc" + path : QUrl::fromLocalFile(path).toString());
}

MoviePtr GetMovieFromResource(int id) {
    const QString path = resourcePath("moov", id, "wav");
    if (!QFile::exists(path)) return nullptr;
    return std::make_shared<Movie>(path.startsWith(':') ? "qrc" + path : QUrl::fromLocalFile(path).toString());
}

}  // namespace fw
