// The audio layer with a stand-in module that notes what it is asked and on
// which thread: without a module every play is silent; the layer is prepared
// once the first window is painted; the module's work is all done on the
// audio thread, in the order asked, while the event loop's thread goes on.
#include "gui/audio.h"

#include <QDir>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake.load()) << fake.errorString().toStdString();
        notes = reinterpret_cast<void (*)(QStringList*)>(fake.resolve("fake_audio_notes"));
        hold = reinterpret_cast<void (*)(bool)>(fake.resolve("fake_audio_hold"));
        ASSERT_TRUE(notes && hold);
    }
    void TearDown() override {
        if (hold) hold(false);
        fw::audio::setModulePath(QString());
    }

    // Waits until the audio thread has done everything asked of it so far.
    static bool audioThreadDone() {
        auto done = std::make_shared<bool>(false);
        fw::audio::afterPending([done] { *done = true; });
        return QTest::qWaitFor([done] { return *done; }, 10000);
    }
    // The module's notes without the threads, and the threads they came on.
    std::string said() const { return noted().join(", ").toStdString(); }
    QStringList noted() const {
        QStringList all;
        notes(&all);
        QStringList what;
        for (const QString& n : all) what << n.section('@', 0, 0);
        return what;
    }
    QStringList threads() const {
        QStringList all;
        notes(&all);
        QStringList on;
        for (const QString& n : all) on << n.section('@', 1);
        on.removeDuplicates();
        return on;
    }
    static QString thisThread() {
        return QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
    }

    QLibrary fake{FAKE_AUDIO_MODULE};
    void (*notes)(QStringList*) = nullptr;
    void (*hold)(bool) = nullptr;
};

// One run through the layer's life, which a process lives once: the module,
// once loaded, stays.
TEST_F(AudioTest, TheModuleWorksOnTheAudioThreadOnceAWindowIsPaintedAndTheEventLoopNeverWaits) {
    fw::audio::Backend* layer = fw::audio::backend();
    ASSERT_NE(layer, nullptr);

    // No module: silence, and no error.
    QTemporaryDir dir;
    fw::audio::setModulePath(QDir(dir.path()).filePath("fw-audio.so"));
    std::unique_ptr<fw::audio::Effect> effect = layer->effect("qrc:/snd/1.wav");
    std::unique_ptr<fw::audio::Player> player = layer->player("qrc:/moov/1.wav");
    effect->play();
    player->play(0, true);
    ASSERT_TRUE(audioThreadDone());
    EXPECT_FALSE(fw::audio::loaded());
    EXPECT_EQ(player->positionMs(), 0);

    // Loaded only once a window has been painted, and nothing made yet.
    fw::audio::setModulePath(FAKE_AUDIO_MODULE);
    fw::audio::prepareOnceShown();
    ASSERT_TRUE(audioThreadDone());
    EXPECT_FALSE(fw::audio::loaded()) << "no window painted yet";
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([] { return fw::audio::loaded(); }, 10000));
    EXPECT_EQ(said(), "");

    // The event loop's thread asks and goes on while the audio thread is
    // busy: the first player is held, as the libraries hold it while it
    // reaches the sound server.
    hold(true);
    player->play(250, true);
    effect->play();
    ASSERT_TRUE(QTest::qWaitFor([this] { return noted().contains("player qrc:/moov/1.wav"); }, 10000));
    EXPECT_EQ(player->positionMs(), 250) << "where it was asked to be, until it is there";
    EXPECT_EQ(said(), "player qrc:/moov/1.wav") << "nothing is done here, and nothing waits";

    hold(false);
    ASSERT_TRUE(audioThreadDone());
    EXPECT_EQ(said(), "player qrc:/moov/1.wav, player play 250 loop, effect qrc:/snd/1.wav, effect play")
        << "in the order asked";
    EXPECT_EQ(player->positionMs(), 1250) << "the module's own position";

    player->seek(400);
    EXPECT_EQ(player->positionMs(), 400);
    player->stop();
    EXPECT_EQ(player->positionMs(), 0) << "a stop goes back to the start";
    player.reset();
    effect.reset();
    ASSERT_TRUE(audioThreadDone());
    EXPECT_EQ(noted().mid(4).join(", ").toStdString(), "player seek 400, player stop, player gone, effect gone")
        << "the module's objects go on the audio thread too";

    const QStringList on = threads();
    ASSERT_EQ(on.size(), 1) << on.join(", ").toStdString();
    EXPECT_NE(on.first(), thisThread()) << "nothing of the module runs on the event loop's thread";
}

}  // namespace
