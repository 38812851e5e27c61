#pragma once
// Sound effects: one-shot clips that overlap what is already playing
// (SDL2_mixer). Without an audio device everything here is silent and
// harmless: clips still load by name and PlayOneShot does nothing.
#include <memory>
#include <string>

namespace eng {

class AudioClip {
public:
    AudioClip(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }

private:
    friend class Audio;
    std::string name_, path_;
    void* chunk_ = nullptr;  // Mix_Chunk, loaded on first play
    bool loadFailed_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

class Audio {
public:
    // Opens the audio device; false (one info line) when there is none.
    static bool Open();
    static void Close();
    static bool Available();
    // Plays the clip once at volume 0..1, mixed over other sounds.
    static void PlayOneShot(const AudioClipPtr& clip, float volume = 1);
    // Clips played so far (also counted without a device; tests read it).
    static int PlayCount();
    static const std::string& LastPlayed();
};

}  // namespace eng
