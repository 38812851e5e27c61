/*
 * Turns a sound request into a clip name, has Res find the clip and plays it once. The shared
 * pointer follows the player constructed last, so one must exist before Instance() is called.
 */
#include "resources/AudioMng.h"

#include <stdexcept>

#include "engine/Invariant.h"
#include "engine/Log.h"
#include "resources/Res.h"
#include "storage/GameData.h"

AudioMng* AudioMng::instance = nullptr;

const char* SoundTypeName(SoundType sound) {
    static const char* names[] = {"ButtonClick", "MovePromote", "MoveCapture", "MoveError", "Move", "Undo",
                                  "Check",       "Win",         "Lose",        "Draw",      "TimeOut"};
    // The names stand in enum order, so the value is the index: 4 gives "Move".
    int i = static_cast<int>(sound);
    return i >= 0 && i <= 10 ? names[i] : "";
}

// Keeps the address of the settings, which must outlive the player.
AudioMng::AudioMng(const GameData& settings) : settings_(&settings) { instance = this; }

AudioMng::~AudioMng() {
    // A newer player may already have replaced this one.
    if (instance == this) instance = nullptr;
}

AudioMng& AudioMng::Instance() {
    if (!instance) eng::NoneInstalled("AudioMng");
    return *instance;
}

void AudioMng::PlayOneShot(SoundType sound) {
    if (sound == SoundType::ButtonClick) return;
    if (!settings_->SoundOpen) return;
    int value = static_cast<int>(sound);
    if (value < 0 || value > 10) throw std::out_of_range("sound");
    // Recorded before the lookup, so a request whose clip is missing still counts.
    lastPlayed_ = sound;
    ++playedCount_;
    eng::Log::Info(std::string("sound: ") + SoundTypeName(sound));
    if (auto clip = Res::GetAudioClip(SoundTypeName(sound))) eng::Audio::PlayOneShot(clip);
}
