#pragma once
// A text field, one line or several. Its Text keeps the program's own line
// breaks (carriage returns), whatever the widget shows.
//
// What the user types, pastes or drops into a one-line field is taken whole
// or refused whole, never cut: an edit that would put a refused character
// into the field, or take its text beyond the field's limit, leaves the text
// as it was and sounds the beep. Text that the program sets is taken as it
// is (see setLimitText for the one exception).
//
// Framework's own (PascalCase): EditField, Text, KeyDown; setX sets X. Ours (camelCase): setTypingLimit, canDo.

#include "controls.h"
#include "textcommands.h"

#include <QString>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace fw {

class EditField : public RectControl {
public:
    EditField(QWidget* parent, bool multiLine);
    ~EditField() override;
    QString Text() const;
    void setText(const QString& text);
    // The characters that the user may not put into a one-line field.
    void setRefusedCharacters(const QString& characters);
    // Refuses every control character too (C0, DEL and C1).
    void setRefusesControlCharacters(bool refuses);
    bool MultiLine() const { return multi_ != nullptr; }
    // The most characters the user may bring a one-line field to, by typing
    // or pasting: kDefaultLimit unless set (0 restores it). A longer text
    // that the program sets is kept and shown whole; the user can then
    // shorten it, but not lengthen it.
    static constexpr int kDefaultLimit = 32767;
    void setTypingLimit(int characters);
    int typingLimit() const { return limit_; }
    // The typing limit, which here also cuts a longer text that the
    // program sets.
    void setLimitText(int characters);
    void setPassword(bool masked);
    void setReadOnly(bool readOnly);
    void setBorder(bool border);
    void setTextFont(int size);
    // A key pressed in the field, as the window's key handler gets it;
    // returning True consumes the key, False lets the field take it.
    std::function<bool(const QString& key)> KeyDown;

    // The Edit menu's commands on this field: whether it can do one now
    // (Cut and Copy need a selection and no masked text, Undo an edit to
    // undo, Clear a selection to remove, Paste and every command but Copy a
    // field that may be edited; the clipboard is the menu's affair), and
    // doing it as the user would, under the same refusals.
    bool canDo(TextCommand command) const;
    void doCommand(TextCommand command);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FieldValidator;
    // Whether the user's edit from `before` to `after` is refused.
    bool refuses(const QString& before, const QString& after) const;

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    QString text_;   // the program's text, with carriage returns
    QString shown_;  // what a one-line field showed before the edit at hand
    QString refused_;
    bool refusesControls_ = false;
    bool settingText_ = false;
    bool cutsProgramText_ = false;
    int limit_ = kDefaultLimit;
};

}  // namespace fw
