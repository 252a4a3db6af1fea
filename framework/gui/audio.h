#pragma once
// The audio layer under Sound and MoviePlayer: a sound effect and a music
// player, made by a module (fw-audio.so, beside the program) that the
// framework loads on the first play, so that a program's start-up loads no
// multimedia libraries. When the module or an audio device is missing, every
// play is silent and nothing fails.

#include <QString>
#include <QtGlobal>
#include <memory>

namespace fw::audio {

// A short sound, played from its start on each play; plays may overlap.
class Effect {
public:
    virtual ~Effect() = default;
    virtual void play() = 0;
};

// A longer sound (the music), played from a position, once or looping.
class Player {
public:
    virtual ~Player() = default;
    virtual void play(qint64 fromMs, bool loop) = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void stop() = 0;
    virtual qint64 positionMs() const = 0;
};

// What the module gives: players for sources given as URLs ("qrc:/snd/168.wav").
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Effect> effect(const QString& source) = 0;
    virtual std::unique_ptr<Player> player(const QString& source) = 0;
};

// The module's one entry point: extern "C" Backend* fw_audio_backend().
inline constexpr const char* kBackendEntry = "fw_audio_backend";

// The backend, loading the module on the first call; nullptr when it cannot
// be loaded (and then it is not tried again).
Backend* backend();
// Whether the module has been loaded.
bool loaded();
// Where the module is looked for; empty restores the default (fw-audio.so
// in the executable's folder).
void setModulePath(const QString& path);
QString modulePath();

}  // namespace fw::audio
