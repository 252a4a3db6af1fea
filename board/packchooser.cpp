/*
 * Builds the pack chooser window and carries the player's choice to the board. The list is filled
 * once, when the controls are made; a double-click then stores the pack's name, shows it with its
 * level count and decides whether "Done" is enabled. "Done" hands the stored name to the board and
 * starts the pack, while "close" just closes the window.
 */
#include "packchooser.h"

#include "board/boardwindow.h"
#include "core/folderitem.h"
#include "core/text.h"
#include "shell/catalogue.h"

#include <QFontMetrics>
#include <algorithm>

namespace pelgrove {

namespace {

// Entries whose names begin with "." are the system's, not packs or levels.
bool isListed(const fw::FolderItem& item) { return !item.Name().startsWith(u'.'); }

}  // namespace

PackChooser& PackChooser::instance() { return fw::implicitInstance<PackChooser>(); }
PackChooser* PackChooser::openWindow() { return fw::openInstance<PackChooser>(); }

void PackChooser::Layout() {
    applySettings({.width = 338, .height = 187, .frame = 8, .title = QStringLiteral("Untitled"), .hasBackColor = true,
                   .backColor = fw::RGB(205, 150, 36)});
}

void PackChooser::CreateControls() {
    packList = add(new fw::ListBox(content()), "packList");
    packList->setBounds(7, 27, 110, 114);
    packList->setTextFont(12);
    packList->DoubleClick = bind([this] { onPackDoubleClicked(); });

    packNameLabel = add(fw::newLabel(content(), QStringLiteral("No game selected."), 10, false), "packNameLabel");
    packNameLabel->setBounds(170, 41, 127, 20);

    const QString hint = QStringLiteral("Doubleclick to chose") + fw::Chr(13) + QStringLiteral("a custom game...");
    hintLabel = add(fw::newLabel(content(), hint, 10, false), "hintLabel");
    hintLabel->setMultiLine(true);
    hintLabel->setBounds(7, 145, 110, 28);

    heading = add(fw::newLabel(content(), QStringLiteral("Custom games:"), 12, false), "heading");
    heading->setBounds(7, 6, 100, 20);

    packPicture = add(new fw::ImageWell(content()), "packPicture");
    packPicture->setBounds(121, 27, 47, 48);
    packPicture->setImage(catalogue::picture(catalogue::Entry::PackChooserPicture));

    nameHeading = add(fw::newLabel(content(), QStringLiteral("Name:"), 12, true), "nameHeading");
    nameHeading->setBounds(171, 27, 100, 20);

    doneButton = add(fw::newPushButton(content(), QStringLiteral("Done"), 12), "doneButton");
    doneButton->setBounds(180, 157, 69, 20);
    doneButton->setDefault(true);
    // Stays off until a double-click finds a pack with at least one level, so the button cannot
    // start a pack before one is chosen.
    doneButton->setEnabled(false);
    doneButton->Action = bind([this] { onDone(); });

    closeButton = add(fw::newPushButton(content(), QStringLiteral("close"), 12), "closeButton");
    closeButton->setBounds(261, 157, 69, 20);
    closeButton->Action = bind([this] { onClose(); });

    levelCountLabel = add(fw::newLabel(content(), QStringLiteral("(0 Lvls)"), 10, true), "levelCountLabel");
    levelCountLabel->setBounds(170, 56, 48, 20);

    separator = add(new fw::Separator(content()), "separator");
    separator->setBounds(121, 81, 209, 4);

    // Comes after the controls are made, because it adds rows to packList.
    listPacks();
}

// The packs: every visible entry of "Extras", sorted without regard to case.
void PackChooser::listPacks() {
    const fw::FolderItem extras = fw::GetFolderItem(QStringLiteral(":Extras"));
    QStringList names;
    // Folder items count from 1, so the last index is n itself.
    for (int i = 1, n = extras.Count(); i <= n; ++i) {
        const fw::FolderItem entry = extras.Item(i);
        if (isListed(entry)) names << entry.Name();
    }
    // Names that differ only in case compare as equal, and std::sort promises no order between
    // them.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : names) packList->AddRow(name);
    // No row looks chosen until the player chooses one.
    packList->setListIndex(-1);
}

int PackChooser::levelCount(const QString& name) {
    const fw::FolderItem pack = fw::GetFolderItem(QStringLiteral(":Extras")).Child(name);
    // A plain file in "Extras" is listed like a pack; it gets 0 here, which keeps "Done" disabled.
    if (!pack.Directory()) return 0;
    int count = 0;
    for (int i = 1, n = pack.Count(); i <= n; ++i) {
        const fw::FolderItem entry = pack.Item(i);
        // Counts files by visibility alone, not by name: "Level 01", "notes" and ".x" give 2.
        // Subfolders are left out and not searched.
        if (isListed(entry) && !entry.Directory()) ++count;
    }
    return count;
}

// The name as the label shows it: on one line, and a name wider than the
// label ends in "…", as the list beside it ends it.
QString PackChooser::shownName(QString name) const {
    name.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
    // Measures with the label's own size and weight, since another font would cut the name at the
    // wrong place.
    const QFontMetrics metrics(fw::RectControl::systemFont(packNameLabel->TextSize(), packNameLabel->Bold()));
    return metrics.elidedText(name, Qt::ElideRight, packNameLabel->Width());
}

void PackChooser::onPackDoubleClicked() {
    const QString name = packList->Text();
    const int count = levelCount(name);
    doneButton->setEnabled(count >= 1);
    // Keeps the unshortened name, because the text shown may have lost characters to the "…" and
    // would no longer name the folder. A pack with 0 levels is stored too, with "Done" disabled.
    chosenPack_ = name;
    packNameLabel->setText(shownName(name));
    levelCountLabel->setText(QStringLiteral("(") + fw::Str(count) + QStringLiteral(" Lvls") + QStringLiteral(")"));
}

void PackChooser::onDone() {
    board::Board& board = BoardWindow::instance().board();
    // The name is handed over before Close, and no member of this window is used after it. Name
    // and mode are both set by the time startPack runs.
    board.setPackName(chosenPack_);
    Close();
    board.setMode(board::GameMode::Pack);
    board.startPack();
}

void PackChooser::onClose() { Close(); }

}  // namespace pelgrove
