#include "textcommands.h"

#include "editfield.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QList>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>

namespace fw {

namespace {

// Follows the focus to text fields and keeps the bound actions' enabled
// state up to date with the field, its selection and the clipboard.
class Tracker : public QObject {
public:
    static Tracker* existing() { return slot(); }
    static Tracker& instance() {
        if (!slot()) slot() = new Tracker;
        return *slot();
    }

    EditField* field() const {
        if (!field_ || !field_->isVisible() || !field_->isEnabled()) return nullptr;
        return field_;
    }

    void bind(QAction* action, TextCommand command) {
        actions_.append({action, command});
        QObject::connect(action, &QAction::triggered, action, [command] { doTextCommand(command); });
        refresh();
    }

    bool can(TextCommand command) const {
        EditField* f = field();
        return f && f->canDo(command) && (command != TextCommand::Paste || clipboardHasText_);
    }

    // Looks at the clipboard again. Asking it what it holds costs (on X11 a
    // round trip to its owner, and Qt loads every image plugin to name the
    // formats), so it is asked only when an Edit menu opens; between times
    // Paste counts on what it saw last, or on a text after a change.
    void readClipboard() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        clipboardHasText_ = data && data->hasText();
        refresh();
    }

    void refresh() {
        for (qsizetype i = actions_.size() - 1; i >= 0; --i) {
            if (!actions_[i].action) {
                actions_.removeAt(i);
                continue;
            }
            actions_[i].action->setEnabled(can(actions_[i].command));
        }
    }

    // Called while the field is being destroyed, before it stops being one.
    void forget(const EditField* field) {
        if (field_ != field) return;
        follow(nullptr);
        refresh();
    }

private:
    static QPointer<Tracker>& slot() {
        static QPointer<Tracker> tracker;
        return tracker;
    }

    Tracker() : QObject(QCoreApplication::instance()) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (auto* f = now ? dynamic_cast<EditField*>(now->parentWidget()) : nullptr) follow(f);
            refresh();
        });
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
            clipboardHasText_ = true;
            refresh();
        });
    }

    void follow(EditField* field) {
        if (field == field_) return;
        for (const QMetaObject::Connection& c : fieldConnections_) disconnect(c);
        fieldConnections_.clear();
        field_ = field;
        if (!field) return;
        const auto changed = [this] { refresh(); };
        if (auto* line = field->findChild<QLineEdit*>()) {
            fieldConnections_ << connect(line, &QLineEdit::textChanged, this, changed)
                              << connect(line, &QLineEdit::selectionChanged, this, changed);
        } else if (auto* text = field->findChild<QPlainTextEdit*>()) {
            fieldConnections_ << connect(text, &QPlainTextEdit::textChanged, this, changed)
                              << connect(text, &QPlainTextEdit::selectionChanged, this, changed)
                              << connect(text, &QPlainTextEdit::undoAvailable, this, changed);
        }
    }

    struct Bound {
        QPointer<QAction> action;
        TextCommand command;
    };
    QPointer<EditField> field_;
    QList<QMetaObject::Connection> fieldConnections_;
    QList<Bound> actions_;
    bool clipboardHasText_ = true;
};

}  // namespace

EditField* focusedTextField() { return Tracker::instance().field(); }

bool canDoTextCommand(TextCommand command) { return Tracker::instance().can(command); }

void doTextCommand(TextCommand command) {
    if (canDoTextCommand(command)) focusedTextField()->doCommand(command);
}

void bindTextCommand(QAction* action, TextCommand command) { Tracker::instance().bind(action, command); }
void refreshTextCommands() { Tracker::instance().readClipboard(); }
void forgetTextField(const EditField* field) {
    if (Tracker* tracker = Tracker::existing()) tracker->forget(field);
}

}  // namespace fw
