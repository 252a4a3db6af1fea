/*
 * Turns menus written as data into a tree of MenuItem objects, and such a tree into a Qt menu bar.
 * buildMenuBar walks the tree two levels deep: the bar's children become menus and their children
 * become actions or separators. The Qt side is filled once from the tree's values, so a later
 * change to a MenuItem does not reach a bar already built.
 */
#include "menu.h"

#include "application.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace fw {

void MenuItem::Append(std::unique_ptr<MenuItem> item) { children_.push_back(std::move(item)); }

// Looks one level down; with duplicate names the one appended first wins.
MenuItem* MenuItem::Child(const QString& name) const {
    for (const auto& c : children_)
        if (c->Name() == name) return c.get();
    return nullptr;
}

std::unique_ptr<MenuBar> makeMenuBar(std::initializer_list<MenuDefinition> menus) {
    auto bar = std::make_unique<MenuBar>();
    const auto fill = [](MenuItem& item, const char* name, const char* text, const char* shortcut, bool autoEnable) {
        item.setName(QString::fromLatin1(name));
        item.setAutoEnable(autoEnable);
        item.setText(QString::fromLatin1(text));
        item.setKeyboardShortcut(QString::fromLatin1(shortcut));
    };
    for (const MenuDefinition& menuDefinition : menus) {
        auto menu = std::make_unique<MenuItem>();
        fill(*menu, menuDefinition.name, menuDefinition.text, "", false);
        for (const MenuItemDefinition& i : menuDefinition.items) {
            // The quit flag picks the class, since isQuitItem() is answered by the type and not by
            // a stored value.
            std::unique_ptr<MenuItem> item = i.quit ? std::make_unique<QuitMenuItem>() : std::make_unique<MenuItem>();
            fill(*item, i.name, i.text, i.shortcut, i.quit);
            item->setTextCommand(i.command);
            menu->Append(std::move(item));
        }
        bar->Append(std::move(menu));
    }
    return bar;
}

MenuDefinition fileMenu() { return {"UntitledMenu2", "File", {{"FileQuit", "Quit", "Cmd+Q", true}}}; }

MenuDefinition editMenu() {
    return {"UntitledMenu0", "Edit",
            {{"EditUndo", "Undo", "Cmd+Z", false, TextCommand::Undo},
             {"UntitledMenu1", "-", ""},
             {"EditCut", "Cut", "Cmd+X", false, TextCommand::Cut},
             {"EditCopy", "Copy", "Cmd+C", false, TextCommand::Copy},
             {"EditPaste", "Paste", "Cmd+V", false, TextCommand::Paste},
             {"EditClear", "Clear", "", false, TextCommand::Clear}}};
}

// Matches in either letter case, so "cmd+Shift+Z" becomes "Ctrl+Shift+Z"; a text without "Cmd+"
// comes back unchanged.
QString platformShortcut(const QString& shortcut) {
    QString s = shortcut;
    s.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"), Qt::CaseInsensitive);
    return s;
}

QMenuBar* buildMenuBar(const MenuBar& bar, QWidget* window) {
    auto* qbar = new QMenuBar(window);
    // Keeps the bar inside the window on platforms that would otherwise show it in a system-wide
    // menu bar.
    qbar->setNativeMenuBar(false);
    for (int i = 0; i < bar.Count(); ++i) {
        const MenuItem* menuItem = bar.Item(i);
        QMenu* menu = qbar->addMenu(menuItem->Text());
        // Runs just before the menu appears, so the text commands can follow the field that has
        // the focus at that moment.
        QObject::connect(menu, &QMenu::aboutToShow, menu, refreshTextCommands);
        for (int j = 0; j < menuItem->Count(); ++j) {
            const MenuItem* item = menuItem->Item(j);
            if (item->isSeparator()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item->Text());
            action->setObjectName(item->Name());
            if (!item->KeyboardShortcut().isEmpty())
                action->setShortcut(QKeySequence(platformShortcut(item->KeyboardShortcut())));
            // Quit is tested first, so a quit item that also had a text command would still quit.
            if (item->isQuitItem()) {
                // Lets the shortcut work from the application's other windows too, not just the
                // one holding this bar.
                action->setShortcutContext(Qt::ApplicationShortcut);
                QObject::connect(action, &QAction::triggered, action, [] { Quit(0); });
            } else if (item->textCommand() != TextCommand::None) {
                bindTextCommand(action, item->textCommand());
            } else {
                // No handler is installed for any other item.
                action->setEnabled(false);
            }
        }
    }
    return qbar;
}

}  // namespace fw
