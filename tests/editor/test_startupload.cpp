// What Mapwright's start-up loads: with the program's style in place, no
// image plugin (its pictures show without decoding, its menu and group boxes
// read no picture through the plugins) and neither Qt Multimedia nor Qt
// Network; and it shows exactly what it did before.
#include "editor_fixture.h"
#include "gui/style.h"

#include <QApplication>
#include <QFile>

using namespace mapwright;

namespace {

// The libraries mapped into this process whose path holds `part`.
QStringList mapped(const QString& part) {
    QFile maps("/proc/self/maps");
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/'))); path.contains(part))
            found.append(path);
    found.removeDuplicates();
    return found;
}

class StartUpLoad : public EditorFixture {};

TEST_F(StartUpLoad, LoadsNoImagePluginNorTheMultimediaOrNetworkLibraries) {
    QApplication::setStyle(fw::newProgramStyle());
    GridWindow& grid = startEditor();
    const QImage shown = grid.grab().toImage();
    for (QWidget* palette : {static_cast<QWidget*>(&ToolPalette::instance()), static_cast<QWidget*>(&PropertiesPalette::instance())})
        palette->grab();
    for (const char* part : {"/imageformats/", "/iconengines/", "libQt6Multimedia", "libQt6Network"})
        EXPECT_EQ(mapped(part), QStringList{}) << part;

    // The same screen as with the platform's own style.
    QApplication::setStyle(QString());
    EXPECT_EQ(grid.grab().toImage(), shown);
}

}  // namespace
