#pragma once
// The audio layer under Sound and MoviePlayer: sound effects and music
// players made by a module (fw-audio.so, beside the program) on Qt
// Multimedia.
//
// The module, the libraries it loads and every effect and player it makes
// live on the audio thread, which has an event loop of its own; the event
// loop's thread only posts work to it, in order. So neither loading the
// libraries (which at the first start after an install also builds their
// plugin registry) nor starting the music holds the event loop. A program
// that plays sound prepares the layer once its first window has been
// painted: the audio thread loads the libraries then, so start-up does not
// wait for them and the first play finds them loaded; the first effect and
// player reach the sound server on that thread when they first play, so
// that a program at rest holds no more of the libraries than their code. When the module or an audio device is missing, every play is
// silent and nothing fails.
//
// Framework's own (PascalCase): none. Ours (camelCase): prepare, afterPending, Player's play and seek.

#include <QString>
#include <QtGlobal>
#include <functional>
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
    // May be asked from any thread.
    virtual qint64 positionMs() const = 0;
};

// What the module gives: players for sources given as URLs
// ("qrc:/snd/168.wav"). The module's objects are made and used on the
// audio thread only.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Effect> effect(const QString& source) = 0;
    virtual std::unique_ptr<Player> player(const QString& source) = 0;
};

// The module's one entry point: extern "C" Backend* fw_audio_backend().
inline constexpr const char* kBackendEntry = "fw_audio_backend";

// The layer's backend for the event loop's thread: its effects and players
// pass every call on to the audio thread (started by the first of them if
// the program has not prepared it), where the module's own do the work.
// Never nullptr; without the module every play is silent.
Backend* backend();
// Starts the audio thread, which loads the module; once.
void prepare();
// Prepares the layer once a window of the program has been painted (at
// once, if one has been); once.
void prepareOnceShown();
// Whether the audio thread has loaded the module.
bool loaded();
// Runs `done` on the event loop's thread once the audio thread has done
// everything asked of it before this call.
void afterPending(std::function<void()> done);
// Where the module is looked for; empty restores the default (fw-audio.so
// in the executable's folder). A module that could not be loaded is tried
// again at the new place. May wait while the module is being loaded.
void setModulePath(const QString& path);

}  // namespace fw::audio
