// Turns the PNG pictures into the form the programs read at run time (see
// ResourceFork in framework/gui/picture.h): a 16-byte header, then the pixel
// rows as they lie in memory, so that showing a picture takes no decoding.
//
//   pelgrove_pixconvert <out-folder> <picture.png>...
//
// writes <out-folder>/<name>.pix for each <name>.png.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out-folder> <picture.png>...\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int a = 2; a < argc; ++a) {
        const QString source = QString::fromLocal8Bit(argv[a]);
        const QImage read(source);
        if (read.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", argv[a]);
            return 1;
        }
        const QImage image = read.convertToFormat(read.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        QByteArray bytes("PIX1");
        for (quint32 field : {quint32(image.width()), quint32(image.height()), quint32(image.format())}) {
            const quint32 le = qToLittleEndian(field);
            bytes.append(reinterpret_cast<const char*>(&le), sizeof le);
        }
        for (int y = 0; y < image.height(); ++y)
            bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
        QFile file(out + '/' + QFileInfo(source).completeBaseName() + QStringLiteral(".pix"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
