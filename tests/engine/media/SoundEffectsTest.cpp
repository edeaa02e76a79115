/*
 * Plays generated tone files through the free sound functions and checks the result in the audio
 * manager. Effects sit in the shared sound settings under their group name, in the order they were
 * played, and each channel holds the id of its sound in the manager, or 0 when none was opened.
 * The volume the manager reports is the effects volume times the volume given at play time times
 * any fade progress. Running a frame moves time on and updates the channels, which is when
 * finished ones leave their group.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/media/AudioManager.h"
#include "engine/media/SoundFacade.h"
#include "tests/support/AudioFixture.h"

using QV::AudioManager;
using QV::services;
using QV::String;
using QV::test::AudioFixture;

namespace {

class SoundEffectsTest : public AudioFixture {
protected:
    // Tests that need two sounds at once pass different names, so that each effect has a file of
    // its own.
    String effect(double seconds, const std::string& name = "effect.ogg") { return toneFile(seconds, name); }
    // Uses find() so that asking about an unknown group does not create it, which would upset the
    // group counts. The result 0 therefore means either an empty group or none.
    size_t channelCount(const char* group) const {
        auto it = QV::soundSettings().SoundGroups.find(group);
        return it == QV::soundSettings().SoundGroups.end() ? 0 : it->second.size();
    }
    // Valid only while the channel is still in its group: at() throws for an unknown group, and
    // the index is not checked.
    int32_t idOf(const char* group, size_t index) { return QV::soundSettings().SoundGroups.at(group)[index]->soundId; }
    float gainOf(const char* group, size_t index) { return manager.getVolume(idOf(group, index)); }
};

TEST_F(SoundEffectsTest, AnEffectPlaysAtTheEffectsVolumeAndLeavesItsGroupNearItsEnd) {
    QV::setSoundVolume(0.5f);
    QV::playSound(effect(1.0), "sfx", 0.8f);
    ASSERT_EQ(channelCount("sfx"), 1u);
    // Keeps the id because the channel is gone by the end of the test. Asking the manager for the
    // duration of a closed id then gives 0.
    int32_t id = idOf("sfx", 0);
    // 0.5 for the effects volume times 0.8 for this effect is 0.4.
    EXPECT_FLOAT_EQ(manager.getVolume(id), 0.4f);
    EXPECT_TRUE(manager.isPlaying(id));
    EXPECT_TRUE(QV::isSoundGroupPlaying("sfx"));

    frame(920);
    EXPECT_EQ(channelCount("sfx"), 1u);  // 0.08 s left
    frame(20);
    EXPECT_EQ(channelCount("sfx"), 0u);  // 0.06 s left: finished, its sound closed
    EXPECT_FLOAT_EQ(manager.getDuration(id), 0.0f);
    EXPECT_EQ(manager.openSoundCount(), 0);
}

// An empty name leaves no trace, not even a group. A missing file differs: it gets a channel with
// id 0, which goes at the next update.
TEST_F(SoundEffectsTest, AnEmptyFileNamePlaysNothing) {
    QV::playSound("", "sfx", 1.0f);
    EXPECT_EQ(QV::soundGroupCount(), 0);
    EXPECT_EQ(manager.openSoundCount(), 0);
}

TEST_F(SoundEffectsTest, WithoutASoundAnEffectFinishesAtItsFirstUpdate) {
    struct Case {
        const char* name;
        bool withManager;
    } cases[] = {{"file missing", true}, {"no audio manager", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioManager* saved = QV::services().audioManager;
        // The services are shared, so the saved pointer is put back at the end of each pass.
        if (!c.withManager) QV::services().audioManager = nullptr;
        QV::playSound(String((folder / "absent.ogg").c_str()), "sfx", 1.0f);
        ASSERT_EQ(channelCount("sfx"), 1u);
        EXPECT_EQ(idOf("sfx", 0), 0);
        EXPECT_FALSE(QV::isSoundGroupPlaying("sfx"));
        // No time has to pass: a channel without a sound counts as finished as soon as it is
        // updated.
        QV::updateSounds();
        EXPECT_EQ(channelCount("sfx"), 0u);
        QV::services().audioManager = saved;
    }
    // The capture spans both cases, yet the line appears once, because without a manager the file
    // is not even tried.
    EXPECT_EQ(log.count("Could not open Ogg file: " + (folder / "absent.ogg") + " (missing, unreadable or not a file)"), 1);
}

TEST_F(SoundEffectsTest, GroupNamesAreCaseSensitiveAndAStoppedEffectWaitsForItsSoundToClose) {
    QV::playSound(effect(1.0, "a.ogg"), "sfx", 1.0f);
    QV::playSound(effect(1.0, "b.ogg"), "Sfx", 1.0f);
    EXPECT_EQ(QV::soundGroupCount(), 2);
    EXPECT_FALSE(QV::isSoundGroupPlaying("SFX"));
    EXPECT_EQ(QV::soundGroupCount(), 2);  // asking creates no group

    // Stopping silences the effect but leaves its channel. After 500 ms the 1 s sound is still
    // open; after 1050 ms it has ended and the channel goes.
    QV::stopSoundGroup("sfx");
    EXPECT_FALSE(QV::isSoundGroupPlaying("sfx"));
    EXPECT_TRUE(QV::isSoundGroupPlaying("Sfx"));
    frame(500);
    EXPECT_EQ(channelCount("sfx"), 1u);  // stopped, but its time runs on
    frame(550);
    EXPECT_EQ(channelCount("sfx"), 0u);

    QV::stopSound("Sfx");
    EXPECT_FALSE(QV::isSoundGroupPlaying("Sfx"));
}

TEST_F(SoundEffectsTest, AFadeInGoesOnFromTheFadeAlreadyDone) {
    QV::playSound(effect(2.0, "old.ogg"), "amb", 1.0f);
    // Fade progress is time done over fade length: 100 ms of 200 gives 0.5, and 250 ms is capped
    // at 1.
    QV::fadeInSoundGroup("amb", 0.2f);
    frame(100);
    EXPECT_FLOAT_EQ(gainOf("amb", 0), 0.5f);
    frame(150);
    EXPECT_FLOAT_EQ(gainOf("amb", 0), 1.0f);

    QV::playSound(effect(2.0, "new.ogg"), "amb", 1.0f);
    // The fade is asked for on the whole group, but progress is kept per channel. The old effect
    // has already done 0.25 s, more than the 0.2 s asked for, so it stays at full volume, while
    // the new one has done 20 ms of 200 and stands at 0.1.
    QV::fadeInSoundGroup("amb", 0.2f);
    frame(20);
    EXPECT_FLOAT_EQ(gainOf("amb", 0), 1.0f);  // its earlier fade already covers the length
    EXPECT_FLOAT_EQ(gainOf("amb", 1), 0.1f);  // starts from silence
}

TEST_F(SoundEffectsTest, AFadeInRisesToTheVolumeTheEffectWasPlayedAt) {
    QV::setSoundVolume(0.8f);
    QV::playSound(effect(2.0), "amb", 0.5f);
    // The fade ends at 0.8 * 0.5 = 0.4, not at 1. Halfway it gives 0.2, and running past its
    // length does not push it higher.
    QV::fadeInSoundGroup("amb", 0.2f);
    frame(100);
    EXPECT_FLOAT_EQ(gainOf("amb", 0), 0.2f);
    frame(150);
    EXPECT_FLOAT_EQ(gainOf("amb", 0), 0.4f);
    frame(100);
    EXPECT_FLOAT_EQ(gainOf("amb", 0), 0.4f);
}

TEST_F(SoundEffectsTest, ShortEffectsFadeThroughAnEnginePauseLongOnesWait) {
    struct Case {
        double seconds;
        // With a fade of 1 s and a pause of 500 ms, the 2 s effect moves on to 0.5, while the 4 s
        // effect stays at 0 until the engine clock runs again.
        float gainAfterPause;
    } cases[] = {{2.0, 0.5f}, {4.0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        QV::playSound(effect(c.seconds, std::to_string(c.seconds) + ".ogg"), "fade", 1.0f);
        QV::fadeInSoundGroup("fade", 1.0f);
        QV::EngineClock::pause();
        frame(500);
        QV::EngineClock::resume();
        EXPECT_FLOAT_EQ(gainOf("fade", 0), c.gainAfterPause);
        // Empties the group so that index 0 is the next case's own effect.
        QV::releaseSoundGroup("fade");
    }
}

TEST_F(SoundEffectsTest, VolumePauseResumeAndStopActOnEveryEffect) {
    // Each effect keeps the volume it was played at under the effects volume.
    QV::playSound(effect(2.0, "a.ogg"), "sfx", 0.5f);
    QV::playSound(effect(2.0, "b.ogg"), "GUI", 1.0f);
    QV::setSoundVolume(0.3f);
    EXPECT_FLOAT_EQ(QV::soundSettings().effectsVolume, 0.3f);
    EXPECT_FLOAT_EQ(gainOf("sfx", 0), 0.15f);
    EXPECT_FLOAT_EQ(gainOf("GUI", 0), 0.3f);

    QV::pauseAllSounds();
    EXPECT_FALSE(QV::isSoundGroupPlaying("sfx"));
    EXPECT_FALSE(QV::isSoundGroupPlaying("GUI"));
    // A volume set during the pause must still reach the paused effects: after resuming, 0.6 * 0.5
    // gives 0.3.
    QV::setSoundVolume(0.6f);
    QV::resumeAllSounds();
    EXPECT_TRUE(QV::isSoundGroupPlaying("sfx"));
    EXPECT_FLOAT_EQ(gainOf("sfx", 0), 0.3f);
    EXPECT_FLOAT_EQ(gainOf("GUI", 0), 0.6f);

    QV::stopAllSounds();
    EXPECT_FALSE(QV::isSoundGroupPlaying("sfx"));
    EXPECT_FALSE(QV::isSoundGroupPlaying("GUI"));
}

TEST_F(SoundEffectsTest, ReleasingClosesTheSoundsAndLogsEachChannel) {
    QV::playSound(effect(2.0, "a.ogg"), "voice", 1.0f);
    QV::playSound(effect(2.0, "b.ogg"), "voice", 1.0f);
    QV::playSound(effect(2.0, "c.ogg"), "cutscene", 1.0f);
    // An empty group adds to the group count but not to the log, since the release line is written
    // per channel: two for voice and one for cutscene make three.
    QV::ensureSoundGroup("GAME");
    EXPECT_EQ(QV::soundGroupCount(), 3);

    QV::releaseSoundGroup("voice");
    EXPECT_EQ(log.count("ME RELEASE"), 2);
    EXPECT_EQ(channelCount("voice"), 0u);
    EXPECT_EQ(QV::soundGroupCount(), 3);  // the group stays
    EXPECT_EQ(manager.openSoundCount(), 1);

    QV::releaseAllSounds();
    EXPECT_EQ(log.count("ME RELEASE"), 3);
    EXPECT_EQ(QV::soundGroupCount(), 0);
    EXPECT_EQ(manager.openSoundCount(), 0);
}

TEST_F(SoundEffectsTest, WhileSoundsArePausedNothingFinishesOrFades) {
    // Sets the flag directly instead of calling pauseAllSounds(), so the sounds play on in the
    // manager while the channel updates stand still.
    QV::soundSettings().soundsPaused = true;
    QV::playSound(effect(2.0, "a.ogg"), "sfx", 1.0f);
    QV::fadeInSoundGroup("sfx", 0.5f);
    QV::playSound(effect(1.0, "b.ogg"), "sfx", 1.0f);
    frame(200);
    EXPECT_FLOAT_EQ(gainOf("sfx", 0), 1.0f);  // as played: the fade has not run
    frame(1300);
    EXPECT_EQ(channelCount("sfx"), 2u);  // the short one's sound is closed, its channel kept
    EXPECT_EQ(manager.openSoundCount(), 1);
    // With updates running again, the next frame finds the short effect's sound closed and drops
    // its channel. The 2 s effect is at about 1.5 s and stays.
    QV::soundSettings().soundsPaused = false;
    frame(20);
    EXPECT_EQ(channelCount("sfx"), 1u);
}

}  // namespace
