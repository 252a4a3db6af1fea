#pragma once
// The game's sound and its looping music. Without an audio device both stay
// silent; playing never fails the program, nor holds its event loop: the
// audio layer (gui/audio.h) does the work on a thread of its own.
//
// Framework's own (PascalCase): Sound, Movie, Play. Ours (camelCase): setAudioEnabled, timesPlayed.

#include <QString>
#include <memory>

namespace fw {

namespace audio { class Effect; }

class Sound {
public:
    explicit Sound(QString source);
    ~Sound();
    void Play();
    QString source() const { return source_; }
    int timesPlayed() const { return played_; }

    // Tests switch audio output off; plays are still counted.
    static void setAudioEnabled(bool enabled);
    static bool audioEnabled();

private:
    QString source_;
    std::unique_ptr<audio::Effect> effect_;
    int played_ = 0;
};

// A movie: here, the level music, a sound file.
class Movie {
public:
    explicit Movie(QString source) : source_(std::move(source)) {}
    QString source() const { return source_; }

private:
    QString source_;
};

}  // namespace fw
