/*
 * Audio sources are played in a test world, and the tests read the trace's sound lines, the
 * playing state and the effective volume instead of any actual sound. Wave files written on the
 * spot give clips a known length, from which the expected number of frames follows. The remaining
 * tests cover where a clip's file is looked up and how volumes are limited.
 */
#include "platform/media/AudioSource.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioListener.h"
#include "tests/platform/media/MediaTestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace steppe {
namespace {

// A silent 16-bit mono WAVE file of the given length.
void writeWave(const std::filesystem::path& file, int sampleRate, int samples) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    // Wave files store numbers with the lowest byte first. Shifting the bytes out one at a time
    // gives that order on any machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    // One channel of 16-bit samples takes two bytes a sample.
    uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    out << "RIFF";
    // This size counts everything after itself: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i)
        out.put(0);
}

TEST(AudioSource, EveryPlayIsASoundLine) {
    test::MediaTestWorld t;
    // Horn is never told to play below, so its line in the expected list comes from playing on
    // awake, which Quiet turns off.
    t.loadScene(
        "Sounds",
        {{"objects",
          {{{"name", "Horn"}, {"components", {{{"type", "AudioSource"}, {"clip", "Horn"}}}}},
           {{"name", "Quiet"},
            {"components", {{{"type", "AudioSource"}, {"clip", "Step"}, {"playOnAwake", false}}}}}}}});
    auto* quiet = t.world().find("Quiet")->getComponent<AudioSource>();
    quiet->Play();
    quiet->Play(); // a replay is a play of its own
    quiet->PlayOneShot("Click");
    quiet->clip.clear();
    quiet->Play(); // no clip: nothing to hear
    t.world().find("Quiet")->setActive(false);
    quiet->PlayOneShot("Click"); // an inactive source stays silent

    std::vector<std::pair<std::string, std::string>> heard;
    for (auto& line : t.ofKind("sound"))
        heard.emplace_back(line["object"], line["clip"]);
    std::vector<std::pair<std::string, std::string>> expected{
        {"Horn", "Horn"}, {"Quiet", "Step"}, {"Quiet", "Step"}, {"Quiet", "Click"}};
    EXPECT_EQ(heard, expected);
}

TEST(AudioSource, PlaysForTheClipLengthOnUnscaledTime) {
    test::MediaTestWorld t;
    // 4000 samples at 8000 a second last half a second.
    writeWave(t.contentDir() / "sounds" / "Half.wav", 8000, 4000);
    EXPECT_DOUBLE_EQ(t.world().service<AudioClips>().length("Half"), 0.5);
    EXPECT_DOUBLE_EQ(t.world().service<AudioClips>().length("Missing"), AudioClips::kDefaultLength);
    // A path is not taken as a clip name, so it gets the default length just as a missing clip
    // does.
    EXPECT_DOUBLE_EQ(t.world().service<AudioClips>().length("../Half"), AudioClips::kDefaultLength);

    auto& source = t.world().createObject("Speaker").addComponent<AudioSource>();
    source.clip = "Half";
    source.Play();
    t.world().setTimeScale(0); // a paused game still lets a sound finish
    // Half a second is 30 frames at 60 a second. The checks after 29 and 31 frames leave room for
    // rounding at the exact end.
    t.stepFrames(29);
    EXPECT_TRUE(source.isPlaying());
    t.stepFrames(2);
    EXPECT_FALSE(source.isPlaying());

    source.loop = true;
    source.Play();
    // Far more frames than the clip lasts, so only looping can keep it playing.
    t.stepFrames(120);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    // A one-shot counts as playing even though the source itself was stopped, and deactivating the
    // object ends it too.
    source.PlayOneShot("Half");
    EXPECT_TRUE(source.isPlaying());
    source.gameObject().setActive(false);
    EXPECT_FALSE(source.isPlaying());
}

// The music the build renders is found after the content's own sounds, which win a name they share.
TEST(AudioSource, TheBuildsMusicIsFoundAfterTheContentsSounds) {
    test::MediaTestWorld t;
    std::filesystem::path built = AudioClips::file(t.world(), "MenuTheme");
    ASSERT_FALSE(built.empty()) << "the build renders the menu's theme";
    EXPECT_NE(built.parent_path(), t.contentDir() / "sounds");
    EXPECT_GT(t.world().service<AudioClips>().length("MenuTheme"), 10.0);
    // The content's file appears after the first lookup, and the next lookup has to prefer it, so
    // the earlier answer must not be kept.
    writeWave(t.contentDir() / "sounds" / "MenuTheme.wav", 8000, 4000);
    EXPECT_EQ(AudioClips::file(t.world(), "MenuTheme"), t.contentDir() / "sounds" / "MenuTheme.wav");
    EXPECT_TRUE(AudioClips::file(t.world(), "../MenuTheme").empty());
    EXPECT_TRUE(AudioClips::file(t.world(), "NoSuchPiece").empty());
}

TEST(AudioSource, MuteAndVolumeShapeWhatIsHeard) {
    test::MediaTestWorld t;
    auto& source = t.world().createObject("Speaker").addComponent<AudioSource>();
    auto& listener = t.world().service<AudioListener>();
    struct Case {
        float volume;
        bool mute;
        float listenerVolume;
        float heard;
    };
    // The two volumes are multiplied, so 0.5 and 0.5 give 0.25. Each is first held to at most 1: a
    // listener volume of 2 with a source at 0.5 gives 0.5, where limiting only the product would
    // give 1.
    for (Case c : {Case{1, false, 1, 1}, Case{0.5f, false, 0.5f, 0.25f}, Case{0.8f, true, 1, 0},
                   Case{0.3f, false, 0, 0}, Case{1.5f, false, 1, 1}, Case{0.5f, false, 2, 0.5f}}) {
        source.volume = c.volume;
        source.mute = c.mute;
        listener.setVolume(c.listenerVolume);
        EXPECT_FLOAT_EQ(source.effectiveVolume(), c.heard)
            << "volume " << c.volume << " mute " << c.mute << " listener " << c.listenerVolume;
    }
    // A muted source still plays: unmuting mid-clip is heard.
    source.mute = true;
    source.clip = "Horn";
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // The sound line is written for a muted play as well, so it records that a clip was started,
    // not that it was audible.
    EXPECT_EQ(t.ofKind("sound").size(), 1u);
}

TEST(AudioSource, SceneVolumeOutOfRangeIsRefused) {
    test::MediaTestWorld t;
    // The same 1.5 that is merely limited when set from code is an error in a scene file.
    EXPECT_THROW(
        t.loadScene("Loud",
                    {{"objects",
                      {{{"name", "Horn"}, {"components", {{{"type", "AudioSource"}, {"volume", 1.5}}}}}}}}),
        SceneError);
}

} // namespace
} // namespace steppe
