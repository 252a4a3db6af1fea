#pragma once
// A board window on a private program folder (its "Levels" and "Extras"
// written by the test) with a scripted random source (testfiles::ScriptedDraws).

#include "board/boardwindow.h"
#include "core/folderitem.h"
#include "core/random.h"
#include "game_fixture.h"
#include "level_files.h"
#include "shell/catalogue.h"

#include <vector>

class BoardFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        fw::setProgramFolder(dir.path());
        fw::setRandomSource([this] { return draws.next(); });
    }
    void TearDown() override {
        GameFixture::TearDown();
        fw::setRandomSource(nullptr);
        fw::setProgramFolder(QString());
        fw::setOpenDialogHandler(nullptr);
        fw::setLauncher(nullptr);
    }

    // The start-up with the board window as the default window.
    pelgrove::BoardWindow& openBoard() {
        startApp();
        return pelgrove::BoardWindow::instance();
    }

    // Writes a file below the program folder ("Levels/Level 01").
    QString writeFile(const QString& relative, const QByteArray& bytes) {
        return testfiles::writeFile(dir.path(), relative, bytes);
    }
    static QByteArray levelText(std::vector<int> walls, int goal, const QByteArray& name) {
        return testfiles::levelText(std::move(walls), goal, name);
    }
    static fw::PicturePtr picture(pelgrove::board::CellKind kind) { return pelgrove::BoardWindow::picture(kind); }

    // The picture objects that the cells show.
    static std::vector<const fw::Picture*> shown(const pelgrove::BoardWindow& w) {
        std::vector<const fw::Picture*> cells;
        for (int i = 0; i < pelgrove::board::kCells; ++i) cells.push_back(w.cell(i)->Backdrop().get());
        return cells;
    }
    // The pictures of the board's kinds, cell by cell.
    static std::vector<const fw::Picture*> kindsOf(const pelgrove::board::Board& b) {
        std::vector<const fw::Picture*> cells;
        for (int i = 0; i < pelgrove::board::kCells; ++i) cells.push_back(picture(b.cell(i)).get());
        return cells;
    }
    static int soundsPlayed() { return pelgrove::catalogue::creatureSound()->timesPlayed(); }

    testfiles::ScriptedDraws draws;
};
