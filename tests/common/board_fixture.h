#pragma once
// A board window on a private program folder (its "Levels" and "Extras"
// written by the test) with a scripted random source: each draw names the
// cell it should give (cell × 412 is what the rules multiply by), and once
// the script is used up every draw gives cell 0, a wall, so that nothing
// lands by chance.

#include "board/window1.h"
#include "core/folderitem.h"
#include "core/random.h"
#include "game_fixture.h"
#include "shell/catalogue.h"
#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <deque>
#include <vector>

class BoardFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        fw::setProgramFolder(dir.path());
        fw::setRandomSource([this] {
            if (draws.empty()) return 0.0;
            const int cell = draws.front();
            draws.pop_front();
            return (cell + 0.5) / 412.0;
        });
    }
    void TearDown() override {
        GameFixture::TearDown();
        fw::setRandomSource(nullptr);
        fw::setProgramFolder(QString());
        fw::setOpenDialogHandler(nullptr);
        fw::setLauncher(nullptr);
    }

    pelgrove::Window1& openBoard() {
        startApp();
        pelgrove::_MakeDefaultView();
        return pelgrove::Window1::instance();
    }

    // Writes a file below the program folder ("Levels/Level 01").
    QString writeFile(const QString& relative, const QByteArray& bytes) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
        return path;
    }

    // A level as Mapwright writes it: the ring and `walls`, the goal, the name.
    static QByteArray levelText(std::vector<int> walls, int goal, const QByteArray& name) {
        for (int i = 0; i < pelgrove::board::kCells; ++i)
            if (pelgrove::board::isBorderCell(i)) walls.push_back(i);
        std::sort(walls.begin(), walls.end());
        walls.erase(std::unique(walls.begin(), walls.end()), walls.end());
        QByteArray text;
        for (int w : walls) text += QByteArray::number(w) + ',';
        return text + '$' + QByteArray::number(goal) + "$#" + name + "#\n";
    }

    // The picture objects of all cells.
    static std::vector<const fw::Picture*> snapshot(const pelgrove::Window1& w) {
        std::vector<const fw::Picture*> cells;
        for (int i = 0; i < pelgrove::board::kCells; ++i) cells.push_back(w.c1(i)->Backdrop().get());
        return cells;
    }
    static int countCells(const pelgrove::Window1& w, const fw::PicturePtr& p) {
        int n = 0;
        for (int i = 0; i < pelgrove::board::kCells; ++i) n += w.c1(i)->Backdrop() == p;
        return n;
    }
    static int soundsPlayed() { return pelgrove::catalogue::Tovick2()->timesPlayed(); }

    std::deque<int> draws;
};
