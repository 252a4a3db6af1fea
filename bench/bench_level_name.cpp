// Memory and time of a level whose name field is as long as a level file
// may be (1 MiB): the board window shown and painted, then the level read
// from Levels/ as New game reads it, shown in the side panel and painted.
// Prints the peak resident memory before and after, and the time the load
// and its paint took.
//
//   bench_level_name [--name-bytes N]   (default: the whole 1 MiB cap)
//
// Run it with and without a long name to see what the name costs:
//   build/release/bench/bench_level_name --name-bytes 10
//   build/release/bench/bench_level_name
#include "board/boardwindow.h"
#include "board/level/board.h"
#include "board/level/levelfile.h"
#include "core/folderitem.h"
#include "shell/app.h"
#include "shell/program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>

using namespace pelgrove;

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// The border ring, the goal on 200 and a name of `nameBytes` letters and
// blanks, cut so that the whole file stays within the reader's cap.
QByteArray levelText(qsizetype nameBytes) {
    QByteArray text;
    for (int i = 0; i < board::kCells; ++i)
        if (board::isBorderCell(i)) text += QByteArray::number(i) + ',';
    text += "$200$#";
    nameBytes = std::min(nameBytes, board::kMaxLevelFileBytes - text.size() - 2);
    const QByteArray words = "A long way round the maze ";
    QByteArray name;
    name.reserve(nameBytes);
    while (name.size() < nameBytes) name += words;
    name.truncate(nameBytes);
    return text + name + "#\n";
}

}  // namespace

int main(int argc, char** argv) {
    qsizetype nameBytes = board::kMaxLevelFileBytes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--name-bytes") == 0 && i + 1 < argc) {
            nameBytes = std::stoll(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--name-bytes N]\n", argv[0]);
            return 2;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Levels");
    const QByteArray text = levelText(nameBytes);
    QFile file(dir.filePath("Levels/Level 01"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return 1;
    file.close();
    fw::setProgramFolder(dir.path());

    program().initFileTypes();
    program().newAppInstance();
    App::instance().musicOn = 0;
    BoardWindow& w = BoardWindow::instance();
    w.show();
    QCoreApplication::processEvents();
    w.grab();  // every control painted once
    const double before = peakMegabytes();

    QElapsedTimer timer;
    timer.start();
    w.board().setMode(board::GameMode::Series);
    w.board().startSeries();
    QCoreApplication::processEvents();
    w.grab();  // the side panel painted with the level's name
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double after = peakMegabytes();

    std::printf("level file %lld bytes (name %lld bytes): peak resident memory %.1f MB before the level, %.1f MB "
                "after (+%.1f MB); load and paint %.1f ms\n",
                static_cast<long long>(text.size()), static_cast<long long>(text.size() - text.indexOf('#') - 3), before,
                after, after - before, ms);
    program().finalise();
    return 0;
}
