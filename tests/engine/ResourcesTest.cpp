// The resource loader over an assets folder, and sound without a device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TextResources.h"

namespace fs = std::filesystem;

namespace {

// Checks image, text and sound loading against a small assets folder built on disk for each test.
// The fixture writes real PNG, WAV and text files, points the loader at them, and afterwards
// removes them and puts the usual root back. The loader's root and cache and the player's count
// are reached through static calls and outlive a test, so the cache is cleared on both sides and
// plays are counted from a starting value.
void WritePng(const fs::path& p, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SavePNG(s, p.string().c_str()), 0);
    SDL_FreeSurface(s);
}

// A short silent 16-bit mono WAV.
void WriteWav(const fs::path& p) {
    // 441 samples at 44100 a second last 10 ms and take 882 bytes.
    const uint32_t samples = 441, rate = 44100, bytes = samples * 2;
    std::ofstream out(p, std::ios::binary);
    // Copies the number's bytes as they lie in memory, which gives the little-endian fields WAV
    // needs only on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the file's first 8 bytes: 36 bytes of remaining headers plus 882 of
    // samples make 918.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::string silence(bytes, '\0');
    out.write(silence.data(), bytes);
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        // The process id keeps test processes running side by side out of each other's folders.
        root = fs::temp_directory_path() / ("engine-assets-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Textures" / "Game");
        fs::create_directories(root / "Sounds");
        fs::create_directories(root / "ChallengeData" / "1");
        // Written in reverse name order, so a sorted result cannot simply come from the order of
        // creation.
        WritePng(root / "Textures" / "Game" / "2_wK@2x.png", 64, 128);
        WritePng(root / "Textures" / "Game" / "1_wK@2x.png", 32, 32);
        std::ofstream(root / "Textures" / "Game" / "notes.txt") << "not an image";
        std::ofstream(root / "Textures" / "Game" / "broken.png") << "not a png either";
        WriteWav(root / "Sounds" / "Move.wav");
        WriteWav(root / "Sounds" / "Capture.wav");
        std::ofstream(root / "ChallengeData" / "1" / "0.txt") << "6k1/8/8/8/8/8/8/R5K1 w - - 0 1";
        // A sprite cached by an earlier test under the same path would otherwise hide the files
        // just written.
        eng::Resources::ClearCache();
        eng::TextResources::SetRoot(root.string());
    }
    void TearDown() override {
        eng::Resources::ClearCache();
        eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(ResourcesTest, SpritesOfAFolderComeSortedByNameAndCached) {
    auto sprites = eng::Resources::LoadAllSprites("Textures/Game");
    ASSERT_EQ(sprites.size(), 2u);  // the broken file is left out with a warning
    EXPECT_EQ(sprites[0]->name(), "1_wK@2x");
    EXPECT_EQ(sprites[1]->name(), "2_wK@2x");
    EXPECT_EQ(sprites[1]->width(), 64);
    EXPECT_EQ(sprites[1]->height(), 128);
    EXPECT_TRUE(eng::Log::Has("cannot read image", true));
    // The path has no extension, and equality here means the same loaded object, not just an equal
    // picture.
    EXPECT_EQ(eng::Resources::LoadSprite("Textures/Game/2_wK@2x"), sprites[1]);
    EXPECT_EQ(eng::Resources::LoadAllSprites("Textures/Game")[0], sprites[0]);
}

TEST_F(ResourcesTest, MissingOrOutsideResourcesAnswerNothing) {
    EXPECT_TRUE(eng::Resources::LoadAllSprites("Textures/Nowhere").empty());
    EXPECT_EQ(eng::Resources::LoadSprite("Textures/Game/9_wK@2x"), nullptr);
    // This path leads out of the root and back to a PNG that exists, so the null answer comes from
    // refusing the path, not from a missing file.
    EXPECT_EQ(eng::Resources::LoadSprite("../" + root.filename().string() + "/Textures/Game/1_wK@2x"), nullptr);
    EXPECT_TRUE(eng::Resources::LoadAllSprites("..").empty());
    EXPECT_FALSE(eng::Resources::LoadText("ChallengeData/1/9").has_value());
    EXPECT_EQ(eng::Resources::LoadText("ChallengeData/1/0").value_or(""), "6k1/8/8/8/8/8/8/R5K1 w - - 0 1");
}

TEST_F(ResourcesTest, ClipsLoadByNameAndPlayingWithoutADeviceIsHarmless) {
    auto clips = eng::Resources::LoadAllAudioClips("Sounds");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), "Capture");
    EXPECT_EQ(clips[1]->name(), "Move");
    eng::Audio::Close();  // no device open
    // Other tests in the process may have played clips, so only the difference counts: one for the
    // clip, none for the null.
    int before = eng::Audio::PlayCount();
    eng::Audio::PlayOneShot(clips[1]);
    eng::Audio::PlayOneShot(nullptr);
    EXPECT_EQ(eng::Audio::PlayCount(), before + 1);
    EXPECT_EQ(eng::Audio::LastPlayed(), "Move");
}

TEST_F(ResourcesTest, OverlappingClipsPlayOnTheDummyDevice) {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "runs with SDL_AUDIODRIVER=dummy";
    ASSERT_TRUE(eng::Audio::Open());
    auto clips = eng::Resources::LoadAllAudioClips("Sounds");
    for (int i = 0; i < 20; ++i) eng::Audio::PlayOneShot(clips[i % 2], 0.5f);  // more than the channels
    // Also shows that the handwritten WAV files could be decoded once a device was open.
    EXPECT_FALSE(eng::Log::Has("cannot read sound", true));
    eng::Audio::Close();
}

}  // namespace
