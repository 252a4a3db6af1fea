#pragma once
// Message boxes, the beep and the open and save dialogs. Each can be
// replaced (tests).
//
// Framework's own (PascalCase): MsgBox, Beep, GetOpenFolderItem, GetSaveFolderItem. Ours (camelCase): whenNoModalOpen.

#include "core/folderitem.h"

#include <QString>
#include <functional>

class QWidget;

namespace fw {

// Shows a modal message box, centred over the window it belongs to, and
// returns when it is dismissed. A message too long for a line breaks where
// the Unicode rules allow, but a path in it only after a "/" (a name wider
// than the box can grow, where it must); the box's text stays the message.
void MsgBox(const QString& text);
// The window that a message box or a dialog belongs to: the active window,
// unless that is a floating palette, which belongs in turn to the
// program's document window in front. Nullptr when there is none.
QWidget* dialogOwner();
// The system beep.
void Beep();
// Asks for one file to open, starting in the dialog folder; no item when
// cancelled. "????" accepts every file.
FolderItem GetOpenFolderItem(const QString& filter);
// Asks where to save a file, proposing `defaultName` in `folder` (when it
// is no folder, the dialog folder); no item when cancelled. The name is
// taken as typed (no extension is added); the dialog asks before an existing
// file is replaced. The dialog shows that folder and name even when the name
// is a folder there; Save on a name that is a folder answers that folder
// (which no save writes) rather than opening it. Mac type codes have no
// meaning here: `filter` shows every file.
FolderItem GetSaveFolderItem(const QString& filter, const QString& defaultName, const FolderItem& folder = {});

// The folder the open and save dialogs start in: the one set, while it is
// an existing folder, else the program folder.
FolderItem dialogFolder();
void setDialogFolder(const FolderItem& folder);

// Runs `action` now when no modal box or dialog of these is open, else
// once the last of them has returned.
void whenNoModalOpen(std::function<void()> action);

void setMsgBoxHandler(std::function<void(const QString&)> handler);    // nullptr restores
void setBeepHandler(std::function<void()> handler);                    // nullptr restores
void setOpenDialogHandler(std::function<FolderItem(const QString&)> handler);  // nullptr restores
// The handler gets the filter and the proposed name.
void setSaveDialogHandler(std::function<FolderItem(const QString&, const QString&)> handler);  // nullptr restores

}  // namespace fw
