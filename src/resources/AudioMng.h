#pragma once
// The sound effect player of the game scene. Plays nothing while the player
// has switched sound off (the SoundOpen of the settings record it is made
// with, read at every request).
#include "engine/SceneObject.h"
#include "resources/SoundType.h"

class GameData;

class AudioMng : public eng::SceneObject {
public:
    explicit AudioMng(const GameData& settings);
    ~AudioMng() override;

    // The player of the running scene; with none made the process stops
    // with a message.
    static AudioMng& Instance();
    static AudioMng* instance;

    // Plays the effect once, over whatever still sounds. ButtonClick plays
    // nothing; a value outside the enumeration throws std::out_of_range
    // naming "sound" (only while sound is on).
    void PlayOneShot(SoundType sound);
    void PlayAudio(SoundType sound) { PlayOneShot(sound); }

    // The last effect requested and played, and how many were (tests, dumps).
    SoundType LastPlayed() const { return lastPlayed_; }
    int PlayedCount() const { return playedCount_; }

private:
    const GameData* settings_;
    SoundType lastPlayed_ = SoundType::ButtonClick;
    int playedCount_ = 0;
};
