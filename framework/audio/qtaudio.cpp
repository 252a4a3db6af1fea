// The audio module (fw-audio.so): the framework's audio layer on Qt
// Multimedia, on its default backend. Loaded on the audio thread, where all
// its objects are made and used; see gui/audio.h.
#include "gui/audio.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>
#include <atomic>

namespace {

class QtEffect : public fw::audio::Effect {
public:
    explicit QtEffect(const QString& source) { effect_.setSource(QUrl(source)); }
    void play() override { effect_.play(); }

private:
    QSoundEffect effect_;
};

class QtPlayer : public fw::audio::Player {
public:
    explicit QtPlayer(const QString& source) {
        player_.setAudioOutput(&output_);
        // Without a device the player reports an error and stays silent.
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_, [](QMediaPlayer::Error, const QString&) {});
        QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64 ms) { position_ = ms; });
        player_.setSource(QUrl(source));
    }
    void play(qint64 fromMs, bool loop) override {
        player_.setLoops(loop ? QMediaPlayer::Infinite : 1);
        player_.setPosition(fromMs);
        player_.play();
        position_ = player_.position();
    }
    void seek(qint64 ms) override {
        player_.setPosition(ms);
        position_ = player_.position();
    }
    void stop() override {
        player_.stop();
        position_ = player_.position();
    }
    qint64 positionMs() const override { return position_; }

private:
    QAudioOutput output_;
    QMediaPlayer player_;
    std::atomic<qint64> position_{0};  // for any thread to read
};

class QtBackend : public fw::audio::Backend {
public:
    std::unique_ptr<fw::audio::Effect> effect(const QString& source) override {
        return std::make_unique<QtEffect>(source);
    }
    std::unique_ptr<fw::audio::Player> player(const QString& source) override {
        return std::make_unique<QtPlayer>(source);
    }
    // An output and a player load the backend's plugins (building their
    // registry at the first start after an install) and find the sound
    // server: most of what the first music start would wait for.
};

}  // namespace

extern "C" Q_DECL_EXPORT fw::audio::Backend* fw_audio_backend() {
    static QtBackend backend;
    return &backend;
}
