/*
 * Counts each play, then creates the effect on the first play that finds output enabled and a
 * backend present, keeping it for later plays.
 */
#include "sound.h"

#include "audio.h"

namespace fw {

namespace {
bool& enabledSlot() {
    static bool e = true;
    return e;
}
}  // namespace

void Sound::setAudioEnabled(bool enabled) { enabledSlot() = enabled; }
bool Sound::audioEnabled() { return enabledSlot(); }

Sound::Sound(QString source) : source_(std::move(source)) {}
Sound::~Sound() = default;

void Sound::Play() {
    ++played_;
    if (!audioEnabled()) return;
    if (!effect_) {
        audio::Backend* backend = audio::backend();
        // effect_ stays null here, so the next play asks for the backend again.
        if (!backend) return;
        effect_ = backend->effect(source_);
    }
    effect_->play();
}

}  // namespace fw
