#pragma once
// Pelgrove's catalogue of pictures, its sound and its music. Each entry loads
// on first use and then stays the one shared object until exit, so that every
// control showing a picture of the catalogue shows the same object.

#include "gui/picture.h"
#include "gui/sound.h"

namespace pelgrove::catalogue {

// Catalogue order, which is also the order of release at exit.
enum class Entry {
    CreatureSound, LevelMusic,
    GreenDown, GreenLeft, GreenRight, GreenUp, RedLeft, RedDown, RedUp, RedRight,
    NewGameFace, OpenLevelFace, QuitFace, Ground, Wall, BlackDot, WhiteDot, Goal,
    AboutFace, MoreDotsFace, EndGameFace, CreditsPicture, PackChooserPicture, MapEditorFace, CustomGameFace,
    MultiplayerFace, NetworkPicture, TitleLogo, SettingsGreenPicture, SettingsRedPicture, PreferencesFace,
    MessageIcon, InfoIcon, KickIcon,
    Count
};

struct EntryInfo {
    const char* name;  // the resource's name
    enum Kind { Picture, Sound, Movie } kind;
    int id;
    bool transparent;
};
const EntryInfo& entryInfo(Entry e);

// A picture entry: its object, or empty when the resource is missing. A
// missing transparent picture, or no resources at all, raises
// fw::NilObjectException.
fw::PicturePtr picture(Entry e);
fw::SoundPtr creatureSound();  // same rule as a picture without transparency
fw::MoviePtr levelMusic();     // empty when missing

// The faces of the board's side-panel buttons.
enum class Button {
    NewGame, Multiplayer, OpenLevel, CustomGame, EndGame, MapEditor, MoreDots, Preferences, About, Quit
};
fw::PicturePtr buttonFace(Button b);

bool isLoaded(Entry e);
// Releases every slot once, in catalogue order.
void releaseAll();

}  // namespace pelgrove::catalogue
