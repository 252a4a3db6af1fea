// Save of a full grid: every free cell a wall but the goal (433 walls), a
// name, written to a file in a temporary folder through the real atomic
// file writer; the save dialog answers at once. Also the level line alone.
#include "core/folderitem.h"
#include "editor/grid.h"
#include "editor/levelfile.h"
#include "editor/startup.h"
#include "editor/window1.h"
#include "editor/window2.h"
#include "editor/window3.h"
#include "gui/dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_SaveFullGrid(benchmark::State& state) {
    QTemporaryDir dir;
    const fw::FolderItem target = fw::FolderItem::fromNativePath(dir.filePath("Level 01"));
    fw::setSaveDialogHandler([&](const QString&, const QString&) { return target; });
    int messages = 0;
    fw::setMsgBoxHandler([&](const QString&) { ++messages; });
    mapwright::_InitFileTypes();
    mapwright::_NewAppInstance();
    mapwright::_MakeDefaultView();
    mapwright::Window1& grid = mapwright::Window1::instance();
    grid.invert();
    mapwright::Window2::instance().tool2_Action();
    grid.c1_MouseDown(grid.c1(412), 0, 0);
    mapwright::Window3::instance().EditField1->setText("Full house");
    for (auto _ : state) grid.spara();
    if (messages) state.SkipWithError("the save failed");
    state.SetLabel(std::to_string(QFileInfo(target.nativePath()).size()) + " bytes");
    mapwright::finalise();
    fw::setSaveDialogHandler(nullptr);
    fw::setMsgBoxHandler(nullptr);
}
BENCHMARK(BM_SaveFullGrid)->Unit(benchmark::kMicrosecond);

void BM_LevelLineFullGrid(benchmark::State& state) {
    std::vector<int> walls;
    for (int i = 0; i < mapwright::grid::kCells; ++i)
        if (i != 24 && i != 44 && i != 412) walls.push_back(i);
    for (auto _ : state) benchmark::DoNotOptimize(mapwright::levelLine(walls, 412, QStringLiteral("Full house")));
}
BENCHMARK(BM_LevelLineFullGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
