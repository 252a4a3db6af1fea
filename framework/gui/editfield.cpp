#include "editfield.h"

#include "core/errors.h"
#include "core/text.h"
#include "dialogs.h"
#include "window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>
#include <limits>

namespace fw {

// Every user edit of a one-line field passes here, whatever made it (a key,
// a paste, a drop, an input method, the Edit menu); a refused one is undone
// whole by the line edit.
class FieldValidator : public QValidator {
public:
    FieldValidator(EditField* field, QObject* parent) : QValidator(parent), field_(field) {}
    State validate(QString& input, int&) const override {
        if (field_->settingText_ || !field_->refuses(field_->shown_, input)) return Acceptable;
        Beep();
        return Invalid;
    }

private:
    EditField* field_;
};

EditField::EditField(QWidget* parent, bool multiLine) : RectControl(parent) {
    if (multiLine) {
        multi_ = new QPlainTextEdit(this);
        multi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QObject::connect(multi_, &QPlainTextEdit::textChanged, this, [this] {
            if (settingText_) return;
            text_ = multi_->toPlainText();
            text_.replace(QChar('\n'), QChar('\r'));
        });
    } else {
        line_ = new QLineEdit(this);
        // The field's own limit is ours to keep: the line edit cuts nothing.
        line_->setMaxLength(std::numeric_limits<int>::max());
        line_->setValidator(new FieldValidator(this, line_));
        QObject::connect(line_, &QLineEdit::textChanged, this, [this](const QString& t) { shown_ = t; });
        QObject::connect(line_, &QLineEdit::textEdited, this, [this](const QString& t) { text_ = t; });
    }
    QWidget* inner = multi_ ? static_cast<QWidget*>(multi_) : line_;
    inner->setFocusPolicy(Qt::StrongFocus);
    inner->installEventFilter(this);
    setFocusProxy(inner);
    setTextFont(12);
}

EditField::~EditField() { forgetTextField(this); }

QString EditField::Text() const { return text_; }

void EditField::setText(const QString& text) {
    text_ = cutsProgramText_ && line_ ? text.left(limit_) : text;
    settingText_ = true;
    if (multi_) {
        QString shown = text_;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
        multi_->setPlainText(shown);
        multi_->moveCursor(QTextCursor::End);
    } else {
        QString shown = text_;
        shown.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
        line_->setText(shown);
    }
    settingText_ = false;
}

bool EditField::refuses(const QString& before, const QString& after) const {
    if (after.size() > limit_ && after.size() > before.size()) return true;
    // What the edit put in: `after` less the part it shares with `before`
    // at the start and at the end.
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    for (qsizetype i = head; i < after.size() - tail; ++i)
        if (refused_.contains(after[i]) || (refusesControls_ && isControlCharacter(after[i]))) return true;
    return false;
}

void EditField::setRefusedCharacters(const QString& characters) { refused_ = characters; }
void EditField::setRefusesControlCharacters(bool refuses) { refusesControls_ = refuses; }

void EditField::setTypingLimit(int characters) {
    limit_ = characters > 0 ? characters : kDefaultLimit;
    cutsProgramText_ = false;
}

void EditField::setLimitText(int characters) {
    setTypingLimit(characters);
    cutsProgramText_ = true;
}

bool EditField::canDo(TextCommand command) const {
    const bool writable = line_ ? !line_->isReadOnly() : !multi_->isReadOnly();
    const bool selection = line_ ? line_->hasSelectedText() : multi_->textCursor().hasSelection();
    const bool masked = line_ && line_->echoMode() != QLineEdit::Normal;
    switch (command) {
    case TextCommand::Undo: return writable && (line_ ? line_->isUndoAvailable() : multi_->document()->isUndoAvailable());
    case TextCommand::Cut: return writable && selection && !masked;
    case TextCommand::Copy: return selection && !masked;
    case TextCommand::Paste: return writable;
    case TextCommand::Clear: return writable && selection;
    case TextCommand::None: break;
    }
    return false;
}

void EditField::doCommand(TextCommand command) {
    switch (command) {
    case TextCommand::Undo: line_ ? line_->undo() : multi_->undo(); break;
    case TextCommand::Cut: line_ ? line_->cut() : multi_->cut(); break;
    case TextCommand::Copy: line_ ? line_->copy() : multi_->copy(); break;
    case TextCommand::Paste: line_ ? line_->paste() : multi_->paste(); break;
    case TextCommand::Clear:
        if (line_) line_->del();
        else multi_->textCursor().removeSelectedText();
        break;
    case TextCommand::None: break;
    }
}

void EditField::setPassword(bool masked) {
    if (line_) line_->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}
void EditField::setReadOnly(bool readOnly) {
    if (line_) line_->setReadOnly(readOnly);
    if (multi_) multi_->setReadOnly(readOnly);
}
void EditField::setBorder(bool border) {
    if (line_) line_->setFrame(border);
    if (multi_) multi_->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}
void EditField::setTextFont(int size) {
    if (line_) line_->setFont(systemFont(size));
    if (multi_) multi_->setFont(systemFont(size));
}
bool EditField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !KeyDown) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = keyText(key->key(), key->text());
    if (text.isEmpty()) return false;
    bool consumed = false;
    dispatch([&] { consumed = KeyDown(text); });
    return consumed;
}

void EditField::resizeEvent(QResizeEvent*) {
    if (line_) line_->setGeometry(rect());
    if (multi_) multi_->setGeometry(rect());
}

}  // namespace fw
