/*
 * Loads pictures, the sound and the music on first request and keeps each in one slot per Entry. A
 * request looks in its slot first; an empty slot leads to a load by the id in kEntries, and a
 * successful result is stored and handed out from then on. A failed load leaves the slot empty, so
 * the next request tries again. After releaseAll the slots are empty and a request loads anew.
 */
#include "catalogue.h"

#include "core/errors.h"

#include <array>
#include <variant>

namespace pelgrove::catalogue {

namespace {
// Count stands last in Entry, so its value is the number of entries before it; it sizes both the
// table and the slots.
constexpr int kCount = static_cast<int>(Entry::Count);

// The resource names and ids, in catalogue order.
const std::array<EntryInfo, kCount> kEntries = {{
    {"Tovick2", EntryInfo::Sound, 168, false},   {"tovick", EntryInfo::Movie, 168, false},
    {"skinf", EntryInfo::Picture, 168, false},   {"skinl", EntryInfo::Picture, 169, false},
    {"skinr", EntryInfo::Picture, 170, false},   {"skinb", EntryInfo::Picture, 171, false},
    {"punkl", EntryInfo::Picture, 172, false},   {"punkf", EntryInfo::Picture, 173, false},
    {"punkb", EntryInfo::Picture, 174, false},   {"punkr", EntryInfo::Picture, 175, false},
    {"knapp1", EntryInfo::Picture, 176, false},  {"knapp2", EntryInfo::Picture, 177, false},
    {"knapp3", EntryInfo::Picture, 178, false},  {"mark", EntryInfo::Picture, 179, false},
    {"mur", EntryInfo::Picture, 180, false},     {"svart", EntryInfo::Picture, 181, false},
    {"vit", EntryInfo::Picture, 182, false},     {"mask", EntryInfo::Picture, 183, false},
    {"knapp5", EntryInfo::Picture, 185, false},  {"knapp6", EntryInfo::Picture, 186, false},
    {"knapp7", EntryInfo::Picture, 187, false},  {"credit", EntryInfo::Picture, 188, false},
    {"mapic", EntryInfo::Picture, 190, false},   {"knapp8", EntryInfo::Picture, 191, false},
    {"knapp9", EntryInfo::Picture, 192, false},  {"knapp10", EntryInfo::Picture, 194, false},
    {"nettovi2", EntryInfo::Picture, 195, true}, {"splash", EntryInfo::Picture, 196, false},
    {"vobbvitbak", EntryInfo::Picture, 198, true}, {"vobvitbak2", EntryInfo::Picture, 199, true},
    {"knapp11", EntryInfo::Picture, 200, false}, {"brev", EntryInfo::Picture, 201, true},
    {"info", EntryInfo::Picture, 202, true},     {"kick", EntryInfo::Picture, 203, true},
}};

// The face of each button, in the order of Button.
constexpr std::array<Entry, 10> kFaces = {
    Entry::NewGameFace, Entry::MultiplayerFace, Entry::OpenLevelFace, Entry::CustomGameFace, Entry::EndGameFace,
    Entry::MapEditorFace, Entry::MoreDotsFace, Entry::PreferencesFace, Entry::AboutFace, Entry::QuitFace,
};

using Slot = std::variant<std::monostate, fw::PicturePtr, fw::SoundPtr, fw::MoviePtr>;
// The array is built on the first call, so it is ready however early a caller asks. It is returned
// by reference because callers store into it.
std::array<Slot, kCount>& cacheSlots() {
    static std::array<Slot, kCount> s;
    return s;
}
// Valid for real entries; Entry::Count would be one past the last slot.
Slot& slotOf(Entry e) { return cacheSlots()[static_cast<size_t>(e)]; }

// The name serves the error text alone; resources are looked up by id.
fw::ResourceFork forkOrThrow(const EntryInfo& i) {
    auto fork = fw::ResourceFork::application();
    if (!fork) throw fw::NilObjectException(std::string("no application resources for ") + i.name);
    return *fork;
}
}  // namespace

// The row is found by position, so kEntries must keep the exact order of Entry. GreenDown has the
// value 2 and therefore reads the third row, "skinf" with id 168.
const EntryInfo& entryInfo(Entry e) { return kEntries[static_cast<size_t>(e)]; }

fw::PicturePtr picture(Entry e) {
    Slot& slot = slotOf(e);
    if (auto* p = std::get_if<fw::PicturePtr>(&slot)) return *p;
    const EntryInfo& i = entryInfo(e);
    fw::PicturePtr loaded = forkOrThrow(i).GetPicture(i.id);
    if (!loaded) {
        // A plain picture that is missing comes back empty and leaves the slot as it was; a
        // transparent one cannot, since the next step works on the object.
        if (i.transparent) throw fw::NilObjectException(std::string("missing picture ") + i.name);
        return nullptr;
    }
    // The mark is set once, before the object enters the slot, so whoever gets it later finds it
    // already transparent.
    if (i.transparent) loaded->setTransparent(1);
    slot = loaded;
    return loaded;
}

fw::SoundPtr creatureSound() {
    Slot& slot = slotOf(Entry::CreatureSound);
    if (auto* s = std::get_if<fw::SoundPtr>(&slot)) return *s;
    const EntryInfo& i = entryInfo(Entry::CreatureSound);
    fw::SoundPtr loaded = forkOrThrow(i).GetSound(i.id);
    // Storing an empty pointer would still change the slot's type: get_if would then return that
    // empty pointer on each later call, and isLoaded would answer true.
    if (loaded) slot = loaded;
    return loaded;
}

fw::MoviePtr levelMusic() {
    Slot& slot = slotOf(Entry::LevelMusic);
    if (auto* m = std::get_if<fw::MoviePtr>(&slot)) return *m;
    fw::MoviePtr loaded = fw::GetMovieFromResource(entryInfo(Entry::LevelMusic).id);
    if (loaded) slot = loaded;
    return loaded;
}

// kFaces is indexed by Button, so a new button needs its face at the same position. EndGame has
// the value 4 and picks EndGameFace.
fw::PicturePtr buttonFace(Button b) { return picture(kFaces[static_cast<size_t>(b)]); }

bool isLoaded(Entry e) { return !std::holds_alternative<std::monostate>(slotOf(e)); }

void releaseAll() {
    for (Slot& s : cacheSlots()) s = std::monostate{};
}

}  // namespace pelgrove::catalogue
