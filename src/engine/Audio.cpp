#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"

namespace eng {
namespace {
bool g_open = false;
bool g_tried = false;
int g_playCount = 0;
// Clips whose samples are loaded, freed when the device closes.
std::vector<AudioClip*>& Loaded() {
    static std::vector<AudioClip*> clips;
    return clips;
}
std::string& LastName() {
    static std::string name;
    return name;
}

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA writes every step of a failed device search to stderr (nine lines on
// a machine without a sound card). SDL loads the same libasound, so a silent
// error handler set here stays in force for SDL's attempt; the library is
// kept loaded for that. The game says in one line why sound is off.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) {
        SDL_ClearError();
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) set(SilentAlsaError);
    SDL_ClearError();
}
#else
void SilenceAlsa() {}
#endif
}  // namespace

AudioClip::~AudioClip() {
    if (chunk_ && g_open) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
    std::erase(Loaded(), this);
}

bool Audio::Open() {
    if (g_tried) return g_open;
    g_tried = true;
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("sound is off: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info(std::string("sound is off: no sound device (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    g_open = true;
    return true;
}

void Audio::Close() {
    if (g_open) {
        Mix_HaltChannel(-1);
        // Free the clips' samples while the mixer still knows them.
        for (AudioClip* clip : Loaded()) {
            Mix_FreeChunk(static_cast<Mix_Chunk*>(clip->chunk_));
            clip->chunk_ = nullptr;
        }
        Loaded().clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the last user frees SDL's own state
    }
    g_open = false;
    g_tried = false;
}

bool Audio::Available() { return g_open; }

void Audio::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!clip) return;
    ++g_playCount;
    LastName() = clip->name();
    if (!g_open) return;
    if (!clip->chunk_ && !clip->loadFailed_) {
        clip->chunk_ = Mix_LoadWAV(clip->path().c_str());
        if (clip->chunk_) Loaded().push_back(clip.get());
        if (!clip->chunk_) {
            clip->loadFailed_ = true;
            Log::Warning("cannot read sound " + clip->path() + ": " + Mix_GetError());
        }
    }
    auto* chunk = static_cast<Mix_Chunk*>(clip->chunk_);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

int Audio::PlayCount() { return g_playCount; }
const std::string& Audio::LastPlayed() { return LastName(); }

}  // namespace eng
