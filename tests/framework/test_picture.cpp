// Pictures read from a resource root: a .pix file gives its picture pixel
// for pixel; anything else is no picture, never a crash or a huge allocation.
#include "gui/picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Builds a file of a 16-byte header, four bytes of magic and three little-endian 32-bit fields,
// followed by pixelBytes bytes of data. The byte count is not derived from the sides, so a test
// can make rows that are too short or too long.
QByteArray pix(quint32 width, quint32 height, quint32 format, qsizetype pixelBytes) {
    QByteArray bytes("PIX1");
    for (quint32 field : {width, height, format}) {
        const quint32 le = qToLittleEndian(field);
        bytes.append(reinterpret_cast<const char*>(&le), 4);
    }
    // Counts up in sevens and wraps at 256, so byte 36 is 252 and byte 37 is 3. Nearby bytes all
    // differ, which makes swapped rows or shifted pixels show.
    for (qsizetype i = 0; i < pixelBytes; ++i) bytes.append(char(i * 7));
    return bytes;
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(dir.path()).mkpath("pict"));
        fw::ResourceFork::setRoot(dir.path());
    }
    // The root is global and the temporary folder goes away with the fixture, so no later test may
    // be left pointing at it.
    void TearDown() override { fw::ResourceFork::setRoot(QString()); }
    // Each call overwrites the same picture 500, so a test can read several files in turn only if
    // GetPicture looks at the file again each time.
    fw::PicturePtr read(const QByteArray& bytes) {
        QFile f(dir.filePath("pict/500.pix"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        // Flushes the buffered bytes to disk before the picture is read.
        f.close();
        return fw::ResourceFork::application()->GetPicture(500);
    }
    QTemporaryDir dir;
};

TEST_F(PictureFiles, APixFileGivesItsPixelsRowByRow) {
    const fw::PicturePtr p = read(pix(3, 2, QImage::Format_RGB32, 3 * 2 * 4));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->image().size(), QSize(3, 2));
    EXPECT_EQ(p->image().format(), QImage::Format_RGB32);
    const QByteArray bytes = pix(3, 2, QImage::Format_RGB32, 3 * 2 * 4);
    // A row is 3 pixels of 4 bytes, so row 0 starts at byte 16, behind the header, and row 1 at
    // byte 28. Rows are fetched one by one, as QImage does not promise they are adjacent.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p->image().constScanLine(y)), 12), bytes.mid(16 + 12 * y, 12));
    EXPECT_EQ(read(pix(1, 1, QImage::Format_ARGB32, 4))->image().format(), QImage::Format_ARGB32);
}

// A 2 by 2 picture needs exactly 16 bytes of pixels, so 15 and 17 each miss by one. The 5000 by 1
// file has all its 20000 bytes and is refused for its side alone. The two largest sides multiplied
// in 32 bits would wrap to 1, so they must be checked before multiplying.
TEST_F(PictureFiles, WhatIsNoPixPictureGivesNothing) {
    QByteArray otherMagic = pix(2, 2, QImage::Format_RGB32, 16);
    otherMagic[3] = '2';
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"a header cut short", pix(2, 2, QImage::Format_RGB32, 0).left(10)},
        {"another magic", otherMagic},
        {"a PNG", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\0')},
        {"rows cut short", pix(2, 2, QImage::Format_RGB32, 15)},
        {"bytes after the rows", pix(2, 2, QImage::Format_RGB32, 17)},
        {"no width", pix(0, 2, QImage::Format_RGB32, 0)},
        {"a side too long", pix(5000, 1, QImage::Format_RGB32, 20000)},
        {"sizes that overflow", pix(0xFFFFFFFFu, 0xFFFFFFFFu, QImage::Format_RGB32, 16)},
        {"another pixel format", pix(2, 2, QImage::Format_RGB16, 16)},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.bytes), nullptr) << c.what;
}

}  // namespace
