#include "render/SoundMixer.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace steppe;

namespace {

struct Mixed : ::testing::Test {
    static WorldOptions options() {
        WorldOptions o;
        o.contentDir = std::string(STEPPE_SOURCE_DIR) + "/content";
        return o;
    }
    World world{options()};

    AudioSource& source(const char* clip, bool playOnAwake) {
        world.scenes().loadDocument(
            {{"objects",
              {{{"name", "Drum"},
                {"components", {{{"type", "AudioSource"}, {"clip", clip}, {"playOnAwake", playOnAwake}}}}}}}},
            "mixer");
        return *world.find("Drum")->getComponent<AudioSource>();
    }
    void step() { world.step(1.0 / 60); }
};

} // namespace

TEST_F(Mixed, VoicesFollowTheirSources) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundMixer& mixer = world.service<SoundMixer>();
    ASSERT_TRUE(mixer.hasDevice());
    AudioSource& drum = source("LevelComplete", true);
    step();
    EXPECT_EQ(mixer.voices(), 1);
    drum.Play(); // starts its clip again rather than over itself
    step();
    EXPECT_EQ(mixer.voices(), 1);
    drum.Stop();
    step();
    EXPECT_EQ(mixer.voices(), 0);
    drum.Play();
    drum.PlayOneShot("Howl"); // over the clip
    step();
    EXPECT_EQ(mixer.voices(), 2);
    drum.gameObject().setActive(false);
    step();
    EXPECT_EQ(mixer.voices(), 1); // a one-shot finishes on its own
    // A clip with no file plays nothing and breaks nothing.
    drum.gameObject().setActive(true);
    drum.PlayOneShot("NoSuchClip");
    step();
}

TEST_F(Mixed, RunsSilentWithoutAnAudioDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundMixer& mixer = world.service<SoundMixer>();
    EXPECT_FALSE(mixer.hasDevice());
    AudioSource& drum = source("Hit", true);
    step();
    drum.Play();
    step();
    EXPECT_EQ(mixer.voices(), 0);
    EXPECT_TRUE(drum.isPlaying()); // the game's own view of the source is unchanged
}
