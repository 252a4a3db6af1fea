// Save of a full grid: every free cell a wall but the goal (433 walls), a
// name, written to a file in a temporary folder through the real atomic
// file writer; the save dialog answers at once. Also the level line alone.
#include "board/level/levelfile.h"
#include "core/folderitem.h"
#include "editor/gridwindow.h"
#include "editor/program.h"
#include "editor/propertiespalette.h"
#include "editor/toolpalette.h"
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
    mapwright::program().initFileTypes();
    mapwright::program().newAppInstance();
    mapwright::program().makeDefaultView();
    mapwright::GridWindow& grid = mapwright::GridWindow::instance();
    grid.invertGrid();
    mapwright::ToolPalette::instance().onGoalTool();
    grid.onCellPressed(grid.cell(412), 0, 0);
    mapwright::PropertiesPalette::instance().levelNameField->setText("Full house");
    for (auto _ : state) grid.saveLevel();
    if (messages) state.SkipWithError("the save failed");
    state.SetLabel(std::to_string(QFileInfo(target.nativePath()).size()) + " bytes");
    mapwright::program().finalise();
    fw::setSaveDialogHandler(nullptr);
    fw::setMsgBoxHandler(nullptr);
}
BENCHMARK(BM_SaveFullGrid)->Unit(benchmark::kMicrosecond);

void BM_LevelLineFullGrid(benchmark::State& state) {
    std::vector<int> walls;
    for (int i = 0; i < pelgrove::board::kCells; ++i)
        if (i != 24 && i != 44 && i != 412) walls.push_back(i);
    for (auto _ : state) benchmark::DoNotOptimize(pelgrove::board::levelLine(walls, 412, QStringLiteral("Full house")));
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
