#pragma once
// A fixture that brings Pelgrove up as its start-up does (file types, App with
// its menu bar, no window unless asked), with the beep, the message box and
// audio replaced, and a private preference file; and takes it all down again
// after each test.

#include "core/errors.h"
#include "core/prefstore.h"
#include "gui/application.h"
#include "gui/dialogs.h"
#include "gui/sound.h"
#include "gui/window.h"
#include "shell/app.h"
#include "shell/program.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fw::PreferenceStore::setDefaultFilePath(dir.filePath("prefs.json"));
        fw::Sound::setAudioEnabled(false);
        fw::setBeepHandler([this] { ++beeps; });
        fw::setMsgBoxHandler([this](const QString& t) { messages << t; });
        fw::setUnhandledErrorReport([this](const std::string& m) { errors << QString::fromStdString(m); });
    }
    void TearDown() override {
        pelgrove::program().finalise();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::setBeepHandler(nullptr);
        fw::setMsgBoxHandler(nullptr);
        fw::setUnhandledErrorReport(nullptr);
        fw::PreferenceStore::setDefaultFilePath(QString());
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }
    // The start-up up to (and without) the default window.
    pelgrove::App& startApp() {
        pelgrove::program().initFileTypes();
        pelgrove::program().newAppInstance();
        return pelgrove::App::instance();
    }

    QTemporaryDir dir;
    int beeps = 0;
    QStringList messages;
    QStringList errors;
};
