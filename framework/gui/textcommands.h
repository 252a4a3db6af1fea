#pragma once
// The Edit menu's commands on text: Undo, Cut, Copy, Paste and Clear. They
// act on the program's focused text field: the text field that last had the
// keyboard focus, in whichever window, while it is on view and enabled (so
// that a menu bar in one window serves a field in a floating palette). A
// command is enabled exactly while that field can do it; for Paste, while
// the clipboard held a text when an Edit menu last opened (or has changed
// since).
//
// Framework's own (PascalCase): none. Ours (camelCase): doTextCommand, bindTextCommand.

class QAction;

namespace fw {

class EditField;

enum class TextCommand { None, Undo, Cut, Copy, Paste, Clear };

// The program's focused text field, or nullptr.
EditField* focusedTextField();
// Whether the focused text field can do the command now, and doing it.
bool canDoTextCommand(TextCommand command);
void doTextCommand(TextCommand command);

// Makes a menu action do the command, enabled while it can.
void bindTextCommand(QAction* action, TextCommand command);
// Sets the bound actions' enabled state afresh, the clipboard's text
// included (an Edit menu about to show).
void refreshTextCommands();
// A text field that goes is no longer the focused one.
void forgetTextField(const EditField* field);

}  // namespace fw
