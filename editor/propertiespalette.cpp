/*
 * Builds the palette's controls at fixed positions and passes button presses on to the grid
 * window. CreateControls relies on button() and label() for the repeated set-up; the handlers then
 * call GridWindow, which in turn reads or empties levelNameField. Quit alone goes straight to the
 * framework.
 */
#include "propertiespalette.h"

#include "board/level/levelfile.h"
#include "gridwindow.h"
#include "gui/application.h"
#include "palette.h"
#include "toolpalette.h"

namespace mapwright {

PropertiesPalette& PropertiesPalette::instance() { return fw::implicitInstance<PropertiesPalette>(); }
PropertiesPalette* PropertiesPalette::openWindow() { return fw::openInstance<PropertiesPalette>(); }

void PropertiesPalette::Layout() {
    applySettings(paletteSettings(295, QStringLiteral("Properties")));
}

fw::PushButton* PropertiesPalette::button(const QString& name, int left, int top, const QString& caption,
                                          void (PropertiesPalette::*handler)()) {
    auto* b = add(new fw::PushButton(content()), name);
    b->setCaption(caption);
    b->setTextFont(12);
    b->setBounds(left, top, 60, 20);
    // The member pointer is called on this, so when it names a virtual handler such as onSave, a
    // subclass's override is what runs.
    b->Action = bind([this, handler] { (this->*handler)(); });
    return b;
}

fw::StaticText* PropertiesPalette::label(const QString& name, int left, int top, int width, int height,
                                         const QString& text, int size) {
    auto* t = add(new fw::StaticText(content()), name);
    t->setText(text);
    t->setTextFont(size, false);
    t->setBounds(left, top, width, height);
    return t;
}

void PropertiesPalette::CreateControls() {
    // The group boxes are children of content(), just like the controls they frame, so bounds here
    // count from the content area. This frame reaches from 4 down to 94, around the label at 25
    // and the field from 47 to 69.
    levelGroup = add(new fw::GroupBox(content()), QStringLiteral("levelGroup"));
    levelGroup->setCaption(QStringLiteral("Level properties"));
    levelGroup->setTextFont(10);
    levelGroup->setBounds(4, 4, 147, 90);

    nameLabel = label(QStringLiteral("nameLabel"), 11, 25, 100, 20, QStringLiteral("Level Name:"), 10);

    levelNameField = add(new fw::EditField(content(), false), QStringLiteral("levelNameField"));
    levelNameField->setTextFont(12);
    levelNameField->setText(QString());
    // Each of these would change what the game reads from the one-line
    // file: a wall more, a cut name, a second line. A control character
    // would show as a box in the game.
    levelNameField->setRefusedCharacters(pelgrove::board::refusedNameCharacters());
    levelNameField->setRefusesControlCharacters(true);
    levelNameField->setBounds(8, 47, 138, 22);

    editGroup = add(new fw::GroupBox(content()), QStringLiteral("editGroup"));
    editGroup->setCaption(QStringLiteral("Edit"));
    editGroup->setTextFont(10);
    editGroup->setBounds(4, 101, 147, 90);

    // Both button rows lie inside editGroup, which spans 101 to 191: tops 126 and 155 plus the
    // height of 20 end at 146 and 175.
    invertButton = button("invertButton", 7, 126, QStringLiteral("Invert"), &PropertiesPalette::onInvert);
    clearButton = button("clearButton", 80, 126, QStringLiteral("Clear"), &PropertiesPalette::onClear);
    quitButton = button("quitButton", 8, 155, QStringLiteral("Quit"), &PropertiesPalette::onQuit);
    saveButton = button("saveButton", 80, 155, QStringLiteral("Save"), &PropertiesPalette::onSave);

    programLabel = label(QStringLiteral("programLabel"), 4, 242, 70, 27,
                         QStringLiteral("Pelgrove") + QChar(13) + QStringLiteral("Mapwright") + QChar(13), 10);
    programLabel->setMultiLine(true);
    versionLabel = label(QStringLiteral("versionLabel"), 65, 255, 51, 20, QStringLiteral("V. 2.1"), 12);
}

void PropertiesPalette::onOpen() {
    // With the grid window 760 wide this gives 780; the tool palette uses the same sum, so the two
    // line up.
    setLeft(GridWindow::instance().Width() + 20);
    // This builds on the tool palette's position, which is why GridWindow::onOpen shows that
    // palette first. The step of 170 is 31 more than its set height of 139.
    setTop(ToolPalette::instance().Top() + 170);
}

// instance() makes a new grid window when none is open, so the button then acts on a start-up
// grid.
void PropertiesPalette::onInvert() { GridWindow::instance().invertGrid(); }
void PropertiesPalette::onClear() { GridWindow::instance().clearGrid(); }
void PropertiesPalette::onSave() { GridWindow::instance().saveLevel(); }
void PropertiesPalette::onQuit() { fw::Quit(0); }

}  // namespace mapwright
