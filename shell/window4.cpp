/*
 * Offers the entries of the folder "Extras" in a list and hands one of them to the board. The
 * listing is made once, while the controls are created. A double-click copies the row's name into
 * StaticText1, and that label, not the list's selection, is what the "Done" handler later reads,
 * so a row that is merely highlighted has no effect on which pack starts. Both buttons close the
 * window.
 */
#include "window4.h"

#include "board/window1.h"
#include "core/folderitem.h"
#include "core/text.h"
#include "shell/catalogue.h"

#include <algorithm>

namespace pelgrove {

namespace {

// Entries whose names begin with "." are the system's, not packs or levels.
bool isListed(const fw::FolderItem& item) { return !item.Name().startsWith(u'.'); }

}  // namespace

Window4& Window4::instance() { return fw::implicitInstance<Window4>(); }
Window4* Window4::openChooser() { return fw::openInstance<Window4>(); }

void Window4::Layout() {
    fw::WindowSettings s;
    s.width = 338;
    s.height = 187;
    s.frame = 8;
    s.placement = 0;
    s.title = QStringLiteral("Untitled");
    s.hasBackColor = true;
    s.backColor = fw::RGB(205, 150, 36);
    s.resizeable = true;
    s.closeButton = true;
    s.minimizeButton = true;
    s.maximizeButton = true;
    s.visible = true;
    applySettings(s);
}

void Window4::CreateControls() { _CreateControls0(); }

void Window4::_CreateControls0() {
    ListBox1 = add(new fw::ListBox(content()), "ListBox1");
    ListBox1->setBounds(7, 27, 110, 114);
    ListBox1->setTextFont(12);
    ListBox1->DoubleClick = bind([this] { ListBox1_DoubleClick(); });

    StaticText1 = add(fw::newLabel(content(), QStringLiteral("No game selected."), 10, false), "StaticText1");
    StaticText1->setBounds(170, 41, 127, 20);

    StaticText2 = add(fw::newLabel(content(), QStringLiteral("Doubleclick to chose") + fw::Chr(13) +
                                           QStringLiteral("a custom game..."), 10, false),
                      "StaticText2");
    StaticText2->setMultiLine(true);
    StaticText2->setBounds(7, 145, 110, 28);

    StaticText3 = add(fw::newLabel(content(), QStringLiteral("Custom games:"), 12, false), "StaticText3");
    StaticText3->setBounds(7, 6, 100, 20);

    ImageWell1 = add(new fw::ImageWell(content()), "ImageWell1");
    ImageWell1->setBounds(121, 27, 47, 48);
    ImageWell1->setImage(catalogue::mapic());

    StaticText4 = add(fw::newLabel(content(), QStringLiteral("Name:"), 12, true), "StaticText4");
    StaticText4->setBounds(171, 27, 100, 20);

    PushButton1 = add(fw::newPushButton(content(), QStringLiteral("Done"), 12), "PushButton1");
    PushButton1->setBounds(180, 157, 69, 20);
    PushButton1->setDefault(true);
    // Disabled until a pack with levels is double-clicked: StaticText1 still holds "No game
    // selected.", which PushButton1_Action would otherwise pass on as a pack name.
    PushButton1->setEnabled(false);
    PushButton1->Action = bind([this] { PushButton1_Action(); });

    PushButton2 = add(fw::newPushButton(content(), QStringLiteral("close"), 12), "PushButton2");
    PushButton2->setBounds(261, 157, 69, 20);
    PushButton2->Action = bind([this] { PushButton2_Action(); });

    StaticText5 = add(fw::newLabel(content(), QStringLiteral("(0 Lvls)"), 10, true), "StaticText5");
    StaticText5->setBounds(170, 56, 48, 20);

    Separator1 = add(new fw::Separator(content()), "Separator1");
    Separator1->setBounds(121, 81, 209, 4);

    // Called directly, and only here, once ListBox1 exists to take the rows.
    ListBox1_Open();
}

// The packs: every visible entry of "Extras", sorted without regard to case.
void Window4::ListBox1_Open() {
    const fw::FolderItem extras = fw::GetFolderItem(QStringLiteral(":Extras"));
    QStringList names;
    // Items are numbered from 1 to Count. Plain files are listed as well as folders; levelCount
    // gives 0 for them, so they cannot be started.
    for (int i = 1, n = extras.Count(); i <= n; ++i) {
        const fw::FolderItem entry = extras.Item(i);
        if (isListed(entry)) names << entry.Name();
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : names) ListBox1->AddRow(name);
}

int Window4::levelCount(const QString& name) {
    const fw::FolderItem pack = fw::GetFolderItem(QStringLiteral(":Extras")).Child(name);
    if (!pack.Directory()) return 0;
    int count = 0;
    for (int i = 1, n = pack.Count(); i <= n; ++i) {
        const fw::FolderItem entry = pack.Item(i);
        // A pack holding "Level 01", "Level 02", a file ".x" and a subfolder counts as 2.
        if (isListed(entry) && !entry.Directory()) ++count;
    }
    return count;
}

void Window4::ListBox1_DoubleClick() {
    const QString name = ListBox1->Text();
    const int count = levelCount(name);
    // Set afresh on every double-click, so choosing an empty pack after a full one disables "Done"
    // again. The name and count are shown either way; 12 levels read "(12 Lvls)".
    PushButton1->setEnabled(count >= 1);
    StaticText1->setText(name);
    StaticText5->setText(QStringLiteral("(") + fw::Str(count) + QStringLiteral(" Lvls") + QStringLiteral(")"));
}

void Window4::PushButton1_Action() {
    Window1& board = Window1::instance();
    // The name is taken before Close, because the label that holds it belongs to this window; apa
    // and Neworload are both set before Newpackgame runs.
    board.apa = StaticText1->Text();
    Close();
    board.Neworload = 3;
    board.Newpackgame();
}

void Window4::PushButton2_Action() { Close(); }

}  // namespace pelgrove
