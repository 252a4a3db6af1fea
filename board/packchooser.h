#pragma once
// The level-pack chooser: lists the packs in the folder "Extras", shows the
// name and the number of levels of the pack double-clicked, and starts it on
// the board with "Done".

#include "gui/listbox.h"
#include "gui/window.h"

namespace pelgrove {

class PackChooser : public fw::Window {
public:
    // The open chooser, or a new one (with a fresh listing of "Extras").
    static PackChooser& instance();
    // The open chooser or nullptr; never makes one.
    static PackChooser* openWindow();

    fw::ListBox* packList = nullptr;
    fw::StaticText* packNameLabel = nullptr;  // the chosen pack's name, cut to its width
    fw::StaticText* hintLabel = nullptr;
    fw::StaticText* heading = nullptr;
    fw::ImageWell* packPicture = nullptr;
    fw::StaticText* nameHeading = nullptr;
    fw::PushButton* doneButton = nullptr;
    fw::PushButton* closeButton = nullptr;
    fw::StaticText* levelCountLabel = nullptr;  // its level count
    fw::Separator* separator = nullptr;

    virtual void onPackDoubleClicked();
    virtual void onDone();
    virtual void onClose();

    // The visible level files of the pack `name` inside "Extras"; 0 for a
    // name that is no folder of it.
    static int levelCount(const QString& name);

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void listPacks();
    QString shownName(QString name) const;

    QString chosenPack_;  // the pack last double-clicked, whole
};

}  // namespace pelgrove
