#pragma once
// A fixture that brings Mapwright up as its start-up does (file type, App
// with its menu bar, the grid window with both palettes), with the message
// box, the beep and the save dialog replaced, and takes it all down again
// after each test. It also draws the grid as text, one character a cell:
//   '#' wall, '.' ground, 'G' goal, '1' and '2' the start cells, '?' other.

#include "core/errors.h"
#include "core/folderitem.h"
#include "editor/grid.h"
#include "editor/pictures.h"
#include "editor/startup.h"
#include "editor/window1.h"
#include "editor/window2.h"
#include "editor/window3.h"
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
        mapwright::finalise();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::setBeepHandler(nullptr);
        fw::setMsgBoxHandler(nullptr);
        fw::setUnhandledErrorReport(nullptr);
        fw::setSaveDialogHandler(nullptr);
        fw::ResourceFork::setRoot(QString());
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }

    // Mapwright as it stands after its start-up, before the event loop.
    mapwright::Window1& startEditor() {
        mapwright::_InitFileTypes();
        mapwright::_NewAppInstance();
        mapwright::_MakeDefaultView();
        mapwright::Window1& w = mapwright::Window1::instance();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // The save dialog answers with this file; a null item cancels.
    void saveInto(const QString& name) { saveAs = fw::FolderItem::fromNativePath(dir.filePath(name)); }
    QByteArray fileBytes(const QString& name) const {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static char kindOf(const fw::PicturePtr& p) {
        if (p == mapwright::mur()) return '#';
        if (p == mapwright::mark()) return '.';
        if (p == mapwright::mask()) return 'G';
        if (p == mapwright::skinf()) return '1';
        if (p == mapwright::punkf()) return '2';
        return '?';
    }
    // The grid, row by row.
    static std::string drawing(const mapwright::Window1& w) {
        std::string out;
        for (int i = 0; i < mapwright::grid::kCells; ++i) {
            out += kindOf(w.c1(i)->Backdrop());
            if (mapwright::grid::column(i) == mapwright::grid::kColumns - 1) out += '\n';
        }
        return out;
    }
    // The start-up grid with some cells changed.
    static std::string startDrawing(const std::vector<std::pair<int, char>>& changes = {}) {
        std::string out;
        for (int i = 0; i < mapwright::grid::kCells; ++i) {
            char c = mapwright::grid::isBorderCell(i) ? '#' : i == 24 ? '1' : i == 44 ? '2' : '.';
            for (const auto& [cell, kind] : changes)
                if (cell == i) c = kind;
            out += c;
            if (mapwright::grid::column(i) == mapwright::grid::kColumns - 1) out += '\n';
        }
        return out;
    }

    // A real click on cell i, delivered to the grid window at the cell's
    // centre, so that the window decides which control gets it.
    static void clickCell(mapwright::Window1& w, int i) {
        QWidget* cell = w.c1(i);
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
    static void chooseWallTool() { QTest::mouseClick(mapwright::Window2::instance().tool1, Qt::LeftButton); }
    static void chooseGoalTool() { QTest::mouseClick(mapwright::Window2::instance().tool2, Qt::LeftButton); }

    QTemporaryDir dir;
    fw::FolderItem saveAs;
    std::vector<SaveDialog> dialogs;
    int beeps = 0;
    QStringList messages;
    QStringList errors;
};
