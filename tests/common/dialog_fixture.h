#pragma once
// The multiplayer dialog linked into the program as Pelgrove's start-up links
// it, on a private program folder with an empty "Bookmarks" folder, the
// credential store in memory and a scripted save dialog; and helpers that
// press, type and choose as a user does.

#include "board_fixture.h"
#include "board/windowlinks.h"
#include "lobby/bookmarkeditor.h"
#include "lobby/bookmarks/credentialstore.h"
#include "lobby/multiplayerdialog.h"
#include "shell/statuslog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <optional>

class DialogFixture : public BoardFixture {
protected:
    // What the scripted save dialog was asked, and what it answers.
    struct SaveDialog {
        int shown = 0;
        QString filter;
        QString proposedName;
        std::optional<QString> answer;  // a path below the program folder; none: cancelled
    };

    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath("Bookmarks"));
        pelgrove::setCredentialStore(&store);
        pelgrove::MultiplayerDialog::registerLinks();
        startApp();
        fw::setSaveDialogHandler([this](const QString& filter, const QString& name) {
            ++saveDialog.shown;
            saveDialog.filter = filter;
            saveDialog.proposedName = name;
            if (!saveDialog.answer) return fw::FolderItem();
            return fw::FolderItem::fromNativePath(QDir(dir.path()).filePath(*saveDialog.answer));
        });
    }
    void TearDown() override {
        BoardFixture::TearDown();
        pelgrove::statusLog().setView(nullptr);
        pelgrove::windowLinks() = {};
        pelgrove::MultiplayerDialog::setLoginAction(nullptr);
        pelgrove::setCredentialStore(nullptr);
        fw::setSaveDialogHandler(nullptr);
    }

    static pelgrove::MultiplayerDialog& openDialog() { return pelgrove::MultiplayerDialog::instance(); }
    static pelgrove::MultiplayerDialog& dialog() {
        pelgrove::MultiplayerDialog* d = pelgrove::MultiplayerDialog::openWindow();
        EXPECT_NE(d, nullptr) << "a dialog is open";
        return *d;
    }

    static void click(fw::PushButton* b) { QTest::mouseClick(b->findChild<QPushButton*>(), Qt::LeftButton); }
    static void showTab(fw::TabPanel* tabs, int tab) {
        auto* bar = tabs->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    // Replaces a one-line field's text by typing.
    static void retype(fw::EditField* f, const QString& text) {
        QLineEdit* e = f->findChild<QLineEdit*>();
        e->setFocus();
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, text);
    }
    // Chooses a row of a pop-up with the mouse.
    static void choose(fw::PopupMenu* menu, int row) {
        auto* box = menu->findChild<QComboBox*>();
        box->showPopup();
        QAbstractItemView* view = box->view();
        const QRect at = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
    }
    // What a control shows: a label's or field's text, a button's caption.
    static QString textOf(fw::RectControl* c) {
        if (auto* t = dynamic_cast<fw::StaticText*>(c)) return t->Text();
        if (auto* f = dynamic_cast<fw::EditField*>(c)) return f->Text();
        if (auto* b = dynamic_cast<fw::PushButton*>(c)) return b->Caption();
        if (auto* r = dynamic_cast<fw::RadioButton*>(c)) return r->Caption();
        if (auto* g = dynamic_cast<fw::GroupBox*>(c)) return g->Caption();
        return QString();
    }
    // The text size in points of the system font (0: a picture).
    static int sizeOf(fw::RectControl* c) {
        if (auto* t = dynamic_cast<fw::StaticText*>(c)) return t->TextSize();
        if (dynamic_cast<fw::Canvas*>(c)) return 0;
        return c->findChild<QWidget*>()->font().pixelSize();
    }
    static bool masked(fw::RectControl* c) {
        auto* line = c->findChild<QLineEdit*>();
        return line && line->echoMode() == QLineEdit::Password;
    }
    static QStringList rows(const fw::PopupMenu* menu) {
        QStringList r;
        for (int i = 0; i < menu->ListCount(); ++i) r << menu->List(i);
        return r;
    }
    // Runs what is queued (the store's answers among it).
    static void settle() { QCoreApplication::sendPostedEvents(); }

    QString bookmarkPath(const QString& name) const { return QDir(dir.path()).filePath("Bookmarks/" + name); }
    QByteArray readBookmark(const QString& name) const {
        QFile f(bookmarkPath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    pelgrove::MemoryCredentialStore store;
    SaveDialog saveDialog;
};
