// The resource catalogue: one shared object per entry, ids counted per kind,
// the pictures as the art draws them, missing resources, transparency, the
// release at exit, and the audio layer loaded only when something plays.
#include "core/errors.h"
#include "gui/controls.h"
#include "gui/picture.h"
#include "gui/sound.h"

#include <QCoreApplication>
#include "shell/catalogue.h"

#include "gui/audio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace cat = pelgrove::catalogue;
using cat::Entry;

namespace {

class CatalogueTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The catalogue outlives each test, so objects loaded from a temporary root would
        // otherwise answer in the next one.
        cat::releaseAll();
        fw::ResourceFork::setRoot(QString());
    }
    // A resource root that holds only the given pictures (copied from the real ones).
    void useRootWith(std::initializer_list<int> pictureIds) {
        ASSERT_TRUE(QDir(dir.path()).mkpath("pict"));
        for (int id : pictureIds)
            ASSERT_TRUE(QFile::copy(QString(":/pict/%1.pix").arg(id), dir.filePath(QString("pict/%1.pix").arg(id))));
        // Pictures already loaded would be returned without a look at the new root, so the slots
        // are emptied before it is set.
        cat::releaseAll();
        fw::ResourceFork::setRoot(dir.path());
    }
    QTemporaryDir dir;
};

// Picture `id` as the art generator drew it, from the source tree.
QImage art(int id) {
    // The path is fixed when the test is compiled, so the source tree must still be in that place
    // when the test runs.
    const QDir sources = QFileInfo(QStringLiteral(__FILE__)).dir();
    return QImage(sources.filePath(QStringLiteral("../../resources/pelgrove/pict/%1.png").arg(id)))
        .convertToFormat(QImage::Format_ARGB32);
}

std::vector<Entry> pictureEntries() {
    std::vector<Entry> v;
    // The entries are walked as plain numbers from 0, which relies on Count standing after the
    // last real entry.
    for (int e = 0; e < static_cast<int>(Entry::Count); ++e)
        if (cat::entryInfo(Entry(e)).kind == cat::EntryInfo::Picture) v.push_back(Entry(e));
    return v;
}

TEST_F(CatalogueTest, EveryPictureLoadsOnceAndStaysTheSameObject) {
    const auto entries = pictureEntries();
    EXPECT_EQ(entries.size(), 32u);
    std::set<const fw::Picture*> distinct;
    for (Entry e : entries) {
        SCOPED_TRACE(cat::entryInfo(e).name);
        // This holds only because TearDown released whatever an earlier test had loaded.
        EXPECT_FALSE(cat::isLoaded(e));
        fw::PicturePtr first = cat::picture(e);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(cat::picture(e), first);
        EXPECT_TRUE(cat::isLoaded(e));
        // Raw pointers are enough here: the catalogue keeps each picture alive, so no address can
        // be reused by a later one during the loop.
        distinct.insert(first.get());
    }
    EXPECT_EQ(distinct.size(), entries.size()) << "no two entries share an object";
    EXPECT_EQ(cat::buttonFace(cat::Button::NewGame), cat::picture(Entry::NewGameFace));
}

TEST_F(CatalogueTest, EveryPictureShowsItsArtPixelForPixel) {
    for (Entry e : pictureEntries()) {
        const fw::PicturePtr p = cat::picture(e);
        const QImage drawn = art(cat::entryInfo(e).id);
        ASSERT_FALSE(drawn.isNull()) << cat::entryInfo(e).name;
        // Both sides are brought to the same format first, because QImage does not treat images of
        // different formats as equal.
        EXPECT_EQ(p->image().convertToFormat(QImage::Format_ARGB32), drawn) << cat::entryInfo(e).name;
    }
}

TEST_F(CatalogueTest, APictureIsShownFromTheProgramsDataWithoutACopy) {
    const QResource logo(":/pict/196.pix");
    ASSERT_TRUE(logo.isValid());
    // The pixels start 16 bytes into the resource. Comparing addresses, not contents, is what
    // proves that nothing was copied; a compressed resource could not pass, as data() would point
    // to the packed bytes.
    EXPECT_EQ(cat::picture(Entry::TitleLogo)->drawn().constBits(), logo.data() + 16);
}

TEST_F(CatalogueTest, PicturesSuitTheControlsThatShowThem) {
    struct Size { Entry e; int w, h; };
    const Size sizes[] = {{Entry::Ground, 32, 32},         {Entry::GreenDown, 32, 32},         {Entry::RedRight, 32, 32},
                          {Entry::NewGameFace, 202, 26},   {Entry::PreferencesFace, 202, 26},  {Entry::TitleLogo, 560, 524},
                          {Entry::CreditsPicture, 153, 29}, {Entry::PackChooserPicture, 47, 48}, {Entry::NetworkPicture, 67, 76},
                          {Entry::SettingsGreenPicture, 40, 40}, {Entry::MessageIcon, 25, 22}, {Entry::KickIcon, 25, 22}};
    for (const auto& s : sizes) {
        fw::PicturePtr p = cat::picture(s.e);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(QSize(p->Width(), p->Height()), QSize(s.w, s.h)) << cat::entryInfo(s.e).name;
    }
}

TEST_F(CatalogueTest, Id168NamesASoundAMovieAndAPicture) {
    EXPECT_EQ(cat::entryInfo(Entry::CreatureSound).id, 168);
    EXPECT_EQ(cat::entryInfo(Entry::LevelMusic).id, 168);
    EXPECT_EQ(cat::entryInfo(Entry::GreenDown).id, 168);
    fw::SoundPtr sound = cat::creatureSound();
    fw::MoviePtr movie = cat::levelMusic();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(movie, nullptr);
    // Different sources show that the lookup goes by kind as well as by number.
    EXPECT_NE(sound->source(), movie->source());
    EXPECT_EQ(cat::creatureSound(), sound);
    EXPECT_EQ(cat::levelMusic(), movie);
}

TEST_F(CatalogueTest, EachButtonHasItsOwnFace) {
    using cat::Button;
    const std::pair<Button, int> faces[] = {
        {Button::NewGame, 176}, {Button::OpenLevel, 177}, {Button::Quit, 178},       {Button::About, 185},
        {Button::MoreDots, 186}, {Button::EndGame, 187},  {Button::MapEditor, 191},  {Button::CustomGame, 192},
        {Button::Multiplayer, 194}, {Button::Preferences, 200}};
    for (const auto& [button, id] : faces) {
        const fw::PicturePtr face = cat::buttonFace(button);
        ASSERT_NE(face, nullptr) << id;
        // The face is compared with the art file itself, so a button tied to the wrong entry fails
        // even though that entry loads properly.
        EXPECT_EQ(face->image().convertToFormat(QImage::Format_ARGB32), art(id)) << id;
    }
}

TEST_F(CatalogueTest, OnlyTheSixTransparentPicturesKeyOutWhite) {
    for (Entry e : pictureEntries()) {
        fw::PicturePtr p = cat::picture(e);
        EXPECT_EQ(p->Transparent(), cat::entryInfo(e).transparent ? 1 : 0) << cat::entryInfo(e).name;
    }
    const QImage shown = cat::picture(Entry::MessageIcon)->drawn();
    const QImage source = cat::picture(Entry::MessageIcon)->image();
    int keyed = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // The mask drops the alpha byte, so only the colour decides. The next check works both
            // ways: a white pixel must be see-through, and any other pixel must not be.
            const bool white = (source.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
            EXPECT_EQ(qAlpha(shown.pixel(x, y)) == 0, white) << x << "," << y;
            keyed += white;
        }
    // An icon without white would pass the loop without showing any keying, so at least one keyed
    // pixel is required.
    EXPECT_GT(keyed, 0) << "the icon has see-through parts";
}

TEST_F(CatalogueTest, AMissingPictureYieldsNothingAndIsLookedForAgain) {
    // Ground comes from 179.pix, which is left out at first. A failed lookup must not be
    // remembered, or the file copied in below would go unnoticed.
    useRootWith({180});
    EXPECT_EQ(cat::picture(Entry::Ground), nullptr);
    EXPECT_FALSE(cat::isLoaded(Entry::Ground));
    ASSERT_TRUE(QFile::copy(":/pict/179.pix", dir.filePath("pict/179.pix")));
    EXPECT_NE(cat::picture(Entry::Ground), nullptr) << "the next call looks again";
    EXPECT_NE(cat::picture(Entry::Wall), nullptr);
}

TEST_F(CatalogueTest, AMissingTransparentPictureRaisesAndCachesNothing) {
    useRootWith({179});
    for (Entry e : {Entry::NetworkPicture, Entry::SettingsGreenPicture, Entry::SettingsRedPicture, Entry::MessageIcon,
                    Entry::InfoIcon, Entry::KickIcon}) {
        // A missing plain picture gives a null pointer, as in the test above, but a missing
        // transparent one raises. The slot must stay empty after the exception as well.
        EXPECT_THROW(cat::picture(e), fw::NilObjectException) << cat::entryInfo(e).name;
        EXPECT_FALSE(cat::isLoaded(e));
    }
    EXPECT_EQ(cat::creatureSound(), nullptr) << "a missing sound yields nothing";
}

TEST_F(CatalogueTest, WithoutResourcesPicturesAndTheSoundRaise) {
    // With no root folder at all, even a plain picture and the sound raise, while both give null
    // when the root exists but lacks the file. The movie gives null here too.
    fw::ResourceFork::setRoot(dir.filePath("nowhere"));
    EXPECT_THROW(cat::picture(Entry::Ground), fw::NilObjectException);
    EXPECT_THROW(cat::creatureSound(), fw::NilObjectException);
    EXPECT_EQ(cat::levelMusic(), nullptr);
}

TEST_F(CatalogueTest, ReleaseEmptiesEverySlotAndTheNextUseLoadsAnew) {
    fw::PicturePtr before = cat::picture(Entry::Ground);
    std::weak_ptr<fw::Picture> watch = before;
    // The result is dropped on purpose: this fills a slot that is not a picture, so the loop below
    // also covers the release of another kind.
    cat::levelMusic();
    // The test's own reference has to go, or the weak pointer could not expire even after the
    // catalogue let go of the picture.
    before.reset();
    cat::releaseAll();
    for (int e = 0; e < static_cast<int>(Entry::Count); ++e) EXPECT_FALSE(cat::isLoaded(Entry(e)));
    EXPECT_TRUE(watch.expired()) << "the catalogue held the only reference";
    EXPECT_NE(cat::picture(Entry::Ground), nullptr);
}

}  // namespace

namespace {

// Sound and music through the audio layer: first without its module, then
// with the real one, which finds no audio device here. Every play is
// silent and none fails.
TEST_F(CatalogueTest, PlayingTheSoundAndTheMusicNeverFailsWithOrWithoutTheAudioModule) {
    fw::Sound::setAudioEnabled(true);
    const QString programDir = QString::fromLocal8Bit(qgetenv("PELGROVE_PROGRAM_DIR"));
    // The program folder comes from the environment; a run started without that variable fails
    // here and does not skip the real module.
    ASSERT_FALSE(programDir.isEmpty());
    struct Case {
        QString module;
        bool loads;
    };
    // The missing module has to come first. Each round expects loaded() to be false at its start,
    // and the round with the real module ends with it true.
    for (const Case& c : {Case{dir.filePath("none/fw-audio.so"), false}, Case{programDir + "/fw-audio.so", true}}) {
        SCOPED_TRACE(c.module.toStdString());
        fw::audio::setModulePath(c.module);
        fw::SoundPtr sound = cat::creatureSound();
        ASSERT_NE(sound, nullptr);
        fw::MoviePlayer player(nullptr);
        player.setMovie(cat::levelMusic());
        player.setLooping(true);
        EXPECT_FALSE(fw::audio::loaded()) << "not before the audio thread has tried this place";
        sound->Play();
        sound->Play();
        // The count is 2 in both rounds because releaseAll() at the end of a round makes the next
        // one load a new sound object.
        EXPECT_EQ(sound->timesPlayed(), 2);
        player.setPosition(0);
        player.Play();
        EXPECT_TRUE(player.isPlaying());
        QCoreApplication::processEvents();
        player.Stop();
        EXPECT_FALSE(player.isPlaying());
        player.setPosition(0);
        player.Play();
        EXPECT_TRUE(player.isPlaying()) << "it starts again from the beginning";
        player.Stop();
        bool done = false;
        // Loading happens on the audio thread, so loaded() has no settled answer until that thread
        // has worked through the queued plays. qWaitFor keeps the event loop running meanwhile.
        fw::audio::afterPending([&done] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; })) << "the audio thread has done every play";
        EXPECT_EQ(fw::audio::loaded(), c.loads);
        cat::releaseAll();
    }
    fw::audio::setModulePath(QString());
}

}  // namespace
