/*
 * Drives the music functions with generated tones and a fake clock, and reads the outcome from the
 * channels and the sounds' gains. Playing a track adds a channel to a named group or adjusts the
 * one already there; each frame then moves fades along, marks channels finished and closes their
 * sounds. A finished channel stays in its group until the next update removes it, so many tests
 * check the two in separate frames. A channel's own volume already includes the music volume at
 * the time it was set.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/EngineServices.h"
#include "engine/media/AudioManager.h"
#include "engine/media/SoundFacade.h"
#include "tests/support/AudioFixture.h"

using QV::MusicChannel;
using QV::services;
using QV::String;
using QV::test::AudioFixture;

namespace {

class MusicTest : public AudioFixture {
protected:
    String track(double seconds, const std::string& name = "theme.ogg") { return toneFile(seconds, name); }
    // As with a standard map, asking for an unknown group here adds an empty one, while channel
    // throws for an unknown group or index.
    std::vector<std::unique_ptr<MusicChannel>>& channels(const char* group) { return QV::soundSettings().MusicGroups[group]; }
    MusicChannel& channel(const char* group, size_t index) { return *QV::soundSettings().MusicGroups.at(group).at(index); }
    float gainOf(const char* group, size_t index) { return manager.getVolume(channel(group, index).soundId); }
};

TEST_F(MusicTest, PlayingTheTrackAlreadyPlayingOnlyChangesItsVolumeAndLoop) {
    QV::setMusicVolume(0.5f);
    String theme = track(10.0);
    QV::playMusic(theme, "Music", false, 0.8f, false);
    ASSERT_EQ(channels("Music").size(), 1u);
    // The music volume is multiplied in once: 0.5 x 0.8 = 0.4, and 0.5 x 0.6 = 0.3 after the
    // second call.
    EXPECT_FLOAT_EQ(channel("Music", 0).ownVolume, 0.4f);
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.4f);
    EXPECT_TRUE(channel("Music", 0).crossFade);  // on from creation, whatever the loop argument
    EXPECT_TRUE(manager.isPlaying(channel("Music", 0).soundId));

    QV::playMusic(theme, "Music", false, 0.6f, false);
    ASSERT_EQ(channels("Music").size(), 1u);
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.3f);
    EXPECT_FALSE(channel("Music", 0).crossFade);
    EXPECT_NE(channel("Music", 0).fadeState, -1);
    // The sound already open was reused, not opened a second time.
    EXPECT_EQ(manager.openSoundCount(), 1);
}

TEST_F(MusicTest, PlayingATrackHeldTwiceFadesBothAndStartsAThird) {
    String theme = track(10.0);
    QV::playMusic(theme, "Music", true, 1.0f, false);
    // With the last argument true, the same track gets a second channel instead of having its
    // first adjusted.
    QV::playMusic(theme, "Music", true, 1.0f, true);
    channel("Music", 0).fadeState = 0;  // two copies, neither fading
    QV::playMusic(theme, "Music", true, 0.7f, false);
    ASSERT_EQ(channels("Music").size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(channel("Music", i).ownVolume, 0.7f);
        EXPECT_EQ(channel("Music", i).fadeState, -1);
        EXPECT_TRUE(channel("Music", i).stopping);
    }
    EXPECT_EQ(channel("Music", 2).fadeState, 0);
    EXPECT_FLOAT_EQ(gainOf("Music", 2), 0.7f);
}

TEST_F(MusicTest, AnEmptyFileFadesTheGroupOutOverItsFadeOutLength) {
    QV::playMusic(track(10.0), "MENU", false, 1.0f, false);
    frame(1000);
    // The empty name starts no new channel; it marks the one playing as stopping, and the fade
    // itself is left to the frames that follow.
    QV::playMusic("", "MENU", false, 1.0f, false);
    ASSERT_EQ(channels("MENU").size(), 1u);
    EXPECT_TRUE(channel("MENU", 0).stopping);
    frame(500);  // the fade's first frame: its reference
    EXPECT_FLOAT_EQ(gainOf("MENU", 0), 1.0f);
    frame(500);
    EXPECT_FLOAT_EQ(gainOf("MENU", 0), 0.5f);
    // One second after the reference the fade is complete: the sound closes now, but the channel
    // leaves the group one frame later.
    frame(500);
    EXPECT_TRUE(channel("MENU", 0).finished);
    EXPECT_EQ(manager.openSoundCount(), 0);
    frame(50);
    EXPECT_TRUE(channels("MENU").empty());
}

TEST_F(MusicTest, ScheduledFadeOutsOfLongAndShortTracks) {
    struct Case {
        double seconds;
        float fadeSeconds;
        float trigger;
        float length;
    } cases[] = {
        {10.0, 2.0f, 8.0f, 2.0f},
        {3.0, 4.0f, 2.0f, 1.0f},  // shorter than the fade: one second before the end, over one second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        QV::playMusic(track(c.seconds, std::to_string(c.seconds) + ".ogg"), "Ambient", true, 1.0f, false);
        QV::setMusicGroupFadeOut("Ambient", c.fadeSeconds);
        EXPECT_FLOAT_EQ(channel("Ambient", 0).fadeOutTrigger, c.trigger);
        EXPECT_FLOAT_EQ(channel("Ambient", 0).fadeOutLength, c.length);
        // Empties the group, so that the next case finds its track at index 0 again.
        QV::releaseMusicGroup("Ambient");
    }
}

TEST_F(MusicTest, ATrackShorterThanOneSecondGivenAnEndFadeStopsAtOnce) {
    QV::playMusic(track(0.5, "blip.ogg"), "MINI", true, 1.0f, false);
    QV::setMusicGroupFadeOut("MINI", 2.0f);
    // The trigger is 0.5 - 1 = -0.5 s, already past when the track begins, so the first frame ends
    // it without a fade.
    EXPECT_FLOAT_EQ(channel("MINI", 0).fadeOutTrigger, -0.5f);
    frame(50);
    EXPECT_TRUE(channel("MINI", 0).finished);
    EXPECT_EQ(manager.openSoundCount(), 0);
}

TEST_F(MusicTest, ATrackWithoutAnEndFadeEndsWhateverItsLoopFlag) {
    QV::playMusic(track(1.0), "Music", true, 1.0f, false);
    // At 0.84 s there are 0.16 s left, just above the limit of 0.15; 20 ms later there are 0.14.
    // The loop flag has no say, since repeating depends on an end fade.
    frame(840);
    EXPECT_FALSE(channel("Music", 0).finished);
    frame(20);  // less than 0.15 s left
    EXPECT_TRUE(channel("Music", 0).finished);
    frame(50);
    EXPECT_TRUE(channels("Music").empty());
    EXPECT_EQ(manager.openSoundCount(), 0);
}

// A looped track repeats by cross-fading into a fresh copy of itself: the
// first copy's end fade starts at 2.0 s; the next frame starts a copy that
// fades in over the first copy's fade-in length and is itself scheduled to
// fade min(3 / 1.5, 2) = 2 s before its end.
TEST_F(MusicTest, ALoopedTrackCrossFadesIntoFreshCopies) {
    QV::playMusic(track(3.0), "MENU", true, 1.0f, false);
    QV::fadeInMusicGroup("MENU", 0.5f);
    // Four seconds do not fit into a track of three, so the fade is set to start at 2.0 s and last
    // one second.
    QV::setMusicGroupFadeOut("MENU", 4.0f);
    int32_t first = channel("MENU", 0).soundId;
    frame(250);
    EXPECT_FLOAT_EQ(gainOf("MENU", 0), 0.5f);  // fading in
    while (channels("MENU").size() == 1) {
        // Fails the test on the fake clock if no copy ever starts, where the loop would otherwise
        // run forever.
        ASSERT_LT(clock.now(), 5000u);
        frame(50);
    }
    // The copy starts at 2.10 s, two frames of 50 ms after the trigger.
    EXPECT_NEAR(manager.getCurrentTime(first), 2.1f, 1e-4f);
    MusicChannel& next = channel("MENU", 1);
    EXPECT_EQ(next.fadeState, 1);
    EXPECT_FLOAT_EQ(next.fadeInLength, 0.5f);
    EXPECT_FLOAT_EQ(next.fadeOutTrigger, 1.0f);
    EXPECT_FLOAT_EQ(next.fadeOutLength, 2.0f);
    EXPECT_TRUE(channel("MENU", 0).stopping);
    EXPECT_FALSE(channel("MENU", 0).crossFade);

    // It keeps going: always something audible, never a pile-up of copies.
    std::set<int32_t> copies;
    // Ten seconds of frames. As a copy begins its end fade after 1.0 s, a new one follows about
    // once a second, which gives the eight or more different sounds expected below.
    for (int i = 0; i < 200; ++i) {
        frame(50);
        auto& group = channels("MENU");
        ASSERT_FALSE(group.empty());
        ASSERT_LE(group.size(), 4u);
        float loudest = 0.0f;
        for (auto& c : group) {
            copies.insert(c->soundId);
            loudest = std::max(loudest, manager.getVolume(c->soundId));
        }
        ASSERT_GT(loudest, 0.2f) << i;
    }
    EXPECT_GE(copies.size(), 8u);
}

// The own volume already holds the music volume; fades and resumes must not apply it again.
TEST_F(MusicTest, TheMusicVolumeIsAppliedOnceThroughPausesAndFades) {
    QV::setMusicVolume(0.5f);
    QV::playMusic(track(10.0), "Music", false, 1.0f, false);
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.5f);
    int32_t id = channel("Music", 0).soundId;

    QV::pauseMusicGroup("Music");
    EXPECT_FALSE(manager.isPlaying(id));
    // A second passes while paused, yet the sound's position stays at zero.
    frame(1000);
    EXPECT_FLOAT_EQ(manager.getCurrentTime(id), 0.0f);
    QV::resumeMusicGroup("Music");
    EXPECT_TRUE(manager.isPlaying(id));
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.5f);

    QV::pauseAllMusic();
    EXPECT_FALSE(manager.isPlaying(id));
    QV::resumeAllMusic();
    EXPECT_TRUE(manager.isPlaying(id));
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.5f);

    QV::fadeInMusicGroup("Music", 1.0f);
    frame(500);
    // Half of the one-second fade gives 0.5 x 0.5 = 0.25; with the music volume applied twice it
    // would be 0.125.
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.25f);
    frame(600);
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.5f);
    EXPECT_EQ(channel("Music", 0).fadeState, 0);

    QV::setMusicGroupVolume("Music", 0.6f);
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.3f);
    QV::playMusic("", "Music", false, 1.0f, false);
    // This first frame only sets the fade's reference; the 500 ms after it are the half that
    // brings 0.3 to 0.15.
    frame(50);
    frame(500);
    EXPECT_FLOAT_EQ(gainOf("Music", 0), 0.15f);  // halfway through a one-second fade of 0.3
}

TEST_F(MusicTest, ATrackStoppedAndPlayedAgainInOneFrameStartsAfresh) {
    String theme = track(10.0);
    QV::playMusic(theme, "MINI", false, 1.0f, false);
    QV::stopMusicGroup("MINI");
    EXPECT_TRUE(channel("MINI", 0).finished);
    QV::playMusic(theme, "MINI", false, 1.0f, false);
    // A finished channel does not count as the track already playing, so a new one joins it until
    // the next frame clears the old one away.
    ASSERT_EQ(channels("MINI").size(), 2u);
    frame(50);
    ASSERT_EQ(channels("MINI").size(), 1u);
    EXPECT_TRUE(manager.isPlaying(channel("MINI", 0).soundId));
}

TEST_F(MusicTest, GroupsAreListedInByteOrderAndReleasingKeepsTheirNames) {
    QV::playMusic(track(10.0, "a.ogg"), "ambient", false, 1.0f, false);
    QV::playMusic(track(10.0, "b.ogg"), "Music", false, 1.0f, false);
    QV::playMusic(track(10.0, "c.ogg"), "MENU", false, 1.0f, false);
    ASSERT_EQ(QV::musicGroupCount(), 3);
    // Capitals sort before small letters, and E before u, hence MENU, Music, ambient. An index
    // outside the range gives an empty name.
    EXPECT_EQ(QV::musicGroupName(0), String("MENU"));
    EXPECT_EQ(QV::musicGroupName(1), String("Music"));
    EXPECT_EQ(QV::musicGroupName(2), String("ambient"));
    EXPECT_TRUE(QV::musicGroupName(3).isEmpty());
    EXPECT_TRUE(QV::musicGroupName(-1).isEmpty());

    QV::releaseMusicGroup("Music");
    EXPECT_EQ(manager.openSoundCount(), 2);
    // Stopping closes the sounds but leaves the channels in place as finished; releasing removes
    // the channels and keeps the group names.
    QV::stopAllMusic();
    EXPECT_EQ(manager.openSoundCount(), 0);
    EXPECT_TRUE(channel("MENU", 0).finished);
    QV::releaseAllMusic();
    EXPECT_EQ(QV::musicGroupCount(), 3);
    EXPECT_TRUE(channels("ambient").empty());
}

TEST_F(MusicTest, WithoutASoundAMusicChannelIsFinishedFromTheStart) {
    QV::AudioManager* saved = QV::services().audioManager;
    QV::services().audioManager = nullptr;
    QV::playMusic(track(10.0), "Music", true, 1.0f, false);
    // Restored before the second call, so the first channel lacks an audio manager and the second
    // only a file that exists.
    QV::services().audioManager = saved;
    QV::playMusic(String((folder / "absent.ogg").c_str()), "Music", true, 1.0f, false);
    ASSERT_EQ(channels("Music").size(), 2u);
    EXPECT_TRUE(channel("Music", 0).finished);
    EXPECT_TRUE(channel("Music", 1).finished);
    QV::updateSounds();
    EXPECT_TRUE(channels("Music").empty());
}

}  // namespace
