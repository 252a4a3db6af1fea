// An error that no handler catches: the message box shows its text and the
// program ends with status 1. (Its own process: the failure is for the run.)
#include "core/errors.h"
#include "gui/application.h"
#include "gui/dialogs.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

TEST(UnhandledError, ShowsItsTextAndEndsTheProgramWithStatusOne) {
    QStringList shown;
    fw::setMsgBoxHandler([&](const QString& t) { shown << t; });
    fw::installDefaultReports();
    QTimer::singleShot(0, [] { fw::dispatch([] { throw fw::NilObjectException("picture 181 is missing"); }); });
    QTimer::singleShot(0, [] { fw::dispatch([] { throw std::runtime_error("a second error"); }); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(fw::run(), 1);
    EXPECT_EQ(shown, QStringList{"picture 181 is missing"}) << "one report, then the program ends";
    EXPECT_TRUE(fw::failedWithError());
    fw::setMsgBoxHandler(nullptr);
}
