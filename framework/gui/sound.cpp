#include "sound.h"

#include <QSoundEffect>
#include <QUrl>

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
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl(source_));
    }
    effect_->play();
}

}  // namespace fw
