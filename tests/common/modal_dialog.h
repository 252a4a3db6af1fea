#pragma once
// Runs code that opens a real modal box or dialog and, once it is up, hands
// it to the test and closes it.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs `open` and, once its modal dialog of type `Dialog` is up, hands the
// dialog to `look` and closes it (unless `look` did).
template <class Dialog>
void whileOpen(const std::function<void()>& open, const std::function<void(Dialog&)>& look) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        seen = true;
        look(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start(10);
    open();
    EXPECT_TRUE(seen) << "the dialog showed";
}
