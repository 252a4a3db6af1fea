#pragma once
// A fixture that brings Mapwright up as its start-up does (file type, App
// with its menu bar, the grid window with both palettes), with the message
// box, the beep and the save dialog replaced, and takes it all down again
// after each test. It also draws the grid as text, one character a cell:
//   '#' wall, '.' ground, 'G' goal, '1' and '2' the start cells, '?' other.

#include "core/errors.h"
#include "core/folderitem.h"
#include "editor/grid.h"
#include "editor/gridwindow.h"
#include "editor/pictures.h"
#include "editor/program.h"
#include "editor/propertiespalette.h"
#include "editor/toolpalette.h"
#include "gui/application.h"
#include "gui/dialogs.h"
#include "gui/picture.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class EditorFixture : public ::testing::Test {
protected:
    struct SaveDialog {
        QString filter, proposedName;
    };

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fw::setBeepHandler([this] { ++beeps; });
        fw::setMsgBoxHandler([this](const QString& t) { messages << t; });
        fw::setUnhandledErrorReport([this](const std::string& m) { errors << QString::fromStdString(m); });
        fw::setSaveDialogHandler([this](const QString& filter, const QString& name) {
            dialogs.push_back({filter, name});
            return saveAs;
        });
    }
    void TearDown() override {
        mapwright::program().finalise();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::setBeepHandler(nullptr);
        fw::setMsgBoxHandler(nullptr);
        fw::setUnhandledErrorReport(nullptr);
        fw::setSaveDialogHandler(nullptr);
        fw::ResourceFork::setRoot(QString());
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }

    // Mapwright as it stands after its start-up, before the event loop.
    mapwright::GridWindow& startEditor() {
        mapwright::program().initFileTypes();
        mapwright::program().newAppInstance();
        mapwright::program().makeDefaultView();
        mapwright::GridWindow& w = mapwright::GridWindow::instance();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // The save dialog answers with this file; a null item cancels.
    void saveInto(const QString& name) { saveAs = fw::FolderItem::fromNativePath(dir.filePath(name)); }
    QByteArray fileBytes(const QString& name) const {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static fw::PicturePtr picture(mapwright::CellKind kind) { return mapwright::picture(kind); }
    static char kindOf(const fw::PicturePtr& p) {
        using mapwright::CellKind;
        if (p == picture(CellKind::Wall)) return '#';
        if (p == picture(CellKind::Ground)) return '.';
        if (p == picture(CellKind::Goal)) return 'G';
        if (p == picture(CellKind::GreenDown)) return '1';
        if (p == picture(CellKind::RedDown)) return '2';
        return '?';
    }
    // The grid as the window shows it, row by row; it always shows its model.
    static std::string drawing(const mapwright::GridWindow& w) {
        std::string out;
        for (int i = 0; i < pelgrove::board::kCells; ++i) {
            const char shown = kindOf(w.cell(i)->Backdrop());
            EXPECT_EQ(shown, kindOf(picture(w.grid().cell(i)))) << "cell " << i << " shows its kind";
            out += shown;
            if (pelgrove::board::column(i) == pelgrove::board::kColumns - 1) out += '\n';
        }
        return out;
    }
    // The start-up grid with some cells changed.
    static std::string startDrawing(const std::vector<std::pair<int, char>>& changes = {}) {
        std::string out;
        for (int i = 0; i < pelgrove::board::kCells; ++i) {
            char c = pelgrove::board::isBorderCell(i) ? '#' : i == 24 ? '1' : i == 44 ? '2' : '.';
            for (const auto& [cell, kind] : changes)
                if (cell == i) c = kind;
            out += c;
            if (pelgrove::board::column(i) == pelgrove::board::kColumns - 1) out += '\n';
        }
        return out;
    }

    // A real click on cell i, delivered to the grid window at the cell's
    // centre, so that the window decides which control gets it.
    static void clickCell(mapwright::GridWindow& w, int i) {
        QWidget* cell = w.cell(i);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, cell->mapTo(&w, QPoint(16, 16)));
    }
    // Runs the event loop until the program quits; a watchdog ends it with
    // -1 should nothing else.
    static int runEventLoop() {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(20000);
        return fw::run();
    }
    static void chooseWallTool() { QTest::mouseClick(mapwright::ToolPalette::instance().wallTool, Qt::LeftButton); }
    static void chooseGoalTool() { QTest::mouseClick(mapwright::ToolPalette::instance().goalTool, Qt::LeftButton); }

    QTemporaryDir dir;
    fw::FolderItem saveAs;
    std::vector<SaveDialog> dialogs;
    int beeps = 0;
    QStringList messages;
    QStringList errors;
};
