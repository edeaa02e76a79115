/*
 * Checks what startAudio and startFade make of their script attributes: the settings of the sound
 * and music channels, and the alpha tweens of scene objects with the goals recorded when they end.
 * The fixture writes the art and a tone and shows the hall; a test then runs actions in the scope
 * of its block and reads the channel groups, or steps frames and reads alpha and goals. Volumes
 * and channel groups are global, so the fixture restores them after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/media/OpenALManager.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/script/AudioFadeEntities.h"
#include "game/session/Game.h"
#include "tests/game/script/SceneTestSupport.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/OggVorbisWriter.h"

using QV::test::SceneFixture;
using QV::test::text;

namespace {

// Door and lamp have clips in the art; ghost and vase have none. Each audio has a channel of its
// own, so a group holds just the one a test started.
constexpr const char* kAudioFadeHall = R"(<screen><location>
  <block id="hall">
    <object name="door" id="d"><state id="s"/></object>
    <object name="lamp" id="l"><state id="s"/></object>
    <object name="ghost" id="g"><state id="s"/></object>
    <object name="vase" id="v"><state id="s"/></object>
    <audio id="knock" type="sound" src="data/audio/tone.ogg" channel="sfx" volume="0"/>
    <audio id="creak" type="sound" src="data/audio/tone.ogg" channel="sfx2" volume="0.5" fadeIn="0.25"/>
    <audio id="tune" type="music" src="data/audio/tone.ogg" channel="music" loop="true" volume="0.5"/>
    <audio id="theme" type="music" src="data/audio/tone.ogg" channel="theme" fadeIn="1.5" fadeOut="3"/>
    <audio id="odd" type="speech" src="data/audio/tone.ogg" channel="odd"/>
    <fade id="show" type="fadeIn" time="500">
      <objects><setObject id="d"/><setObject id="g"/><setObject id="l"/></objects><goal value="shown"/>
    </fade>
    <fade id="hide" type="out" time="250"><objects><setObject id="l"/></objects><goal value="hidden"/></fade>
    <fade id="none" type="fadeIn" time="100"><objects><setObject id="nobody"/></objects><goal value="never"/></fade>
    <fade id="bare"><goal value="bare"/></fade>
    <fade id="vanish" time="500"><objects><setObject id="v"/></objects><goal value="vanished"/></fade>
  </block>
</location></screen>)";

class AudioFadeTest : public SceneFixture {
protected:
    // Art, tone and the started mark of the block are all in place before showScene loads the
    // location that uses them.
    AudioFadeTest() {
        QV::test::QvfWriter hall;
        QV::test::QvfSprite& content = hall.sprite("content", 1);
        content.child("door", "door");
        // The second instance of the same "door" sprite, under the name the lamp object looks for.
        content.child("door", "lamp");
        hall.sprite("door", 1).shape(0).rect(0, 0, 10, 10, {255, 255, 255, 255});
        writeArt("data/swf/screens/hall.qvf", hall);
        // The tone lasts 4 s. The fade-out triggers expected below follow from that length.
        tables.folder.write("data/audio/tone.ogg", QV::test::makeOggVorbis({1, 22050, 4.0}));
        markBlockStarted("hall");
        showScene("hall", kAudioFadeHall);
    }
    ~AudioFadeTest() override {
        // This body runs before the members are destroyed, so the channels are released while the
        // manager and the output still exist.
        QV::releaseAllSounds();
        QV::releaseAllMusic();
        QV::soundSettings().MusicGroups.clear();
        QV::soundSettings().effectsVolume = 1.0f;
        QV::soundSettings().musicVolume = 1.0f;
    }

    void run(const std::string& actions) { SceneFixture::run(entity("block", "hall"), "<a>" + actions + "</a>"); }
    std::vector<std::string> goals() {
        std::vector<std::string> out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }

    // Declared before the manager, so it is created first and destroyed last.
    QV::test::LoopbackAudio output;
    QV::OpenALManager manager;
};

}  // namespace

TEST_F(AudioFadeTest, SoundsPlayInTheirGroupWithTheirVolumeAndFadeIn) {
    ASSERT_TRUE(output.ready());
    QV::soundSettings().effectsVolume = 0.8f;
    run(R"(<startAudio id="knock"/><startAudio id="creak"/><startAudio id="odd"/>)");
    // The size is asserted before the first element is read, so an empty group stops the test
    // instead of being indexed.
    ASSERT_EQ(QV::soundSettings().SoundGroups["sfx"].size(), 1u);
    const QV::SoundChannel& knock = *QV::soundSettings().SoundGroups["sfx"][0];
    // A volume of 0 plays at full volume; the fade-in is started even when it is 0 s.
    EXPECT_FLOAT_EQ(manager.getVolume(knock.soundId), 0.8f);
    EXPECT_EQ(knock.fadeState, 1);
    EXPECT_FLOAT_EQ(knock.fadeLength, 0.0f);
    EXPECT_TRUE(manager.isPlaying(knock.soundId));
    ASSERT_EQ(QV::soundSettings().SoundGroups["sfx2"].size(), 1u);
    const QV::SoundChannel& creak = *QV::soundSettings().SoundGroups["sfx2"][0];
    // 0.5 of its own times the effects volume of 0.8.
    EXPECT_FLOAT_EQ(manager.getVolume(creak.soundId), 0.4f);
    // A sound channel counts its fade in milliseconds, so 0.25 s becomes 250; a music channel
    // keeps seconds.
    EXPECT_FLOAT_EQ(creak.fadeLength, 250.0f);
    // Any type but "sound" and "music" plays nothing.
    EXPECT_EQ(QV::soundSettings().SoundGroups.count("odd"), 0u);
    // count is used because operator[] would create the missing group.
    EXPECT_EQ(QV::soundSettings().MusicGroups.count("odd"), 0u);
    EXPECT_TRUE(log.contains("data/audio/tone.ogg"));
    EXPECT_TRUE(log.contains("sfx2"));
}

TEST_F(AudioFadeTest, MusicKeepsItsFadeOutWhichDefaultsToTwoSeconds) {
    ASSERT_TRUE(output.ready());
    QV::soundSettings().musicVolume = 0.6f;
    run(R"(<startAudio id="tune"/><startAudio id="theme"/>)");
    ASSERT_EQ(QV::soundSettings().MusicGroups["music"].size(), 1u);
    const QV::MusicChannel& tune = *QV::soundSettings().MusicGroups["music"][0];
    // 0.5 x 0.6. The theme gives no volume and so plays at the full music volume, 0.6.
    EXPECT_FLOAT_EQ(tune.ownVolume, 0.3f);
    EXPECT_TRUE(tune.crossFade);
    // Unlike a sound, music without a fadeIn starts no fade.
    EXPECT_EQ(tune.fadeState, 0);
    EXPECT_FLOAT_EQ(tune.fadeOutLength, 2.0f);
    EXPECT_NEAR(tune.fadeOutTrigger, 2.0f, 0.01f);
    // The default of 2 s is found on the entity too, not just on the channel.
    EXPECT_FLOAT_EQ(dynamic_cast<AudioEntity*>(entity("audio", "tune"))->fadeOut, 2.0f);

    ASSERT_EQ(QV::soundSettings().MusicGroups["theme"].size(), 1u);
    const QV::MusicChannel& theme = *QV::soundSettings().MusicGroups["theme"][0];
    EXPECT_FLOAT_EQ(theme.ownVolume, 0.6f);
    EXPECT_EQ(theme.fadeState, 1);
    EXPECT_FLOAT_EQ(theme.fadeInLength, 1.5f);
    EXPECT_FLOAT_EQ(theme.fadeOutLength, 3.0f);
    // A 4 s tone with a 3 s fade-out starts fading at 1 s; the tune, with 2 s, at 2 s.
    EXPECT_NEAR(theme.fadeOutTrigger, 1.0f, 0.01f);
}

TEST_F(AudioFadeTest, AFadeTweensTheBoundObjectsItListsAndRunsItsActionsOncePerObject) {
    QV::DisplayObject* door = locationArt()->getChildByName("door", true);
    QV::DisplayObject* lamp = locationArt()->getChildByName("lamp", true);
    run(R"(<startFade id="show"/><startFade id="none"/>)");
    // A fade-in makes its objects transparent at once, before any frame has run.
    EXPECT_FLOAT_EQ(door->alpha, 0.0f);
    EXPECT_FLOAT_EQ(lamp->alpha, 0.0f);
    steps(8);
    // 0.53 of 500 ms is about 267 ms, so a step is some 33 ms; eight more pass the end.
    EXPECT_NEAR(door->alpha, 0.53f, 0.02f);
    EXPECT_EQ(goals(), std::vector<std::string>{});
    steps(8);
    EXPECT_FLOAT_EQ(door->alpha, 1.0f);
    EXPECT_FLOAT_EQ(lamp->alpha, 1.0f);
    // The unbound ghost and the unknown id fade nothing and run nothing.
    EXPECT_EQ(goals(), (std::vector<std::string>{"shown", "shown"}));

    run(R"(<startFade id="hide"/>)");
    // A fade-out leaves alpha alone at its start, and eight steps outlast its 250 ms. The door is
    // not listed and keeps its alpha.
    EXPECT_FLOAT_EQ(lamp->alpha, 1.0f);
    steps(8);
    EXPECT_FLOAT_EQ(lamp->alpha, 0.0f);
    EXPECT_FLOAT_EQ(door->alpha, 1.0f);
    EXPECT_EQ(goals(), (std::vector<std::string>{"shown", "shown", "hidden"}));

    // A fade without "objects" fades nothing.
    run(R"(<startFade id="bare"/>)");
    steps(2);
    // Actions run once per faded object, so with no object the goal "bare" is not recorded.
    EXPECT_EQ(goals().size(), 3u);
}

TEST_F(AudioFadeTest, AFadeWhoseLocationUnloadsMidwayRunsNothing) {
    // A clip the art did not have at first, bound afterwards.
    auto* vase = new QV::Sprite();
    // The name must match the object's, since enable then binds the object to this clip.
    vase->name = "vase";
    locationArt()->addChild(vase);
    entity("object", "vase")->enable();
    run(R"(<startFade id="vanish"/>)");
    // The vase outlives the location on the stage while its tween runs on.
    QV::Handle<QV::DisplayObject> kept(vase);
    // Moved out of the location's art, so that unloading the location does not take the clip with
    // it.
    vase->removeFromParent();
    driver->stage->addChild(vase);
    game->showScreen("hall");
    step();
    // Twenty steps are about 667 ms, past the 500 ms of the fade. Alpha 0 proves that the tween
    // ran to its end, so the missing goal is due to the unloaded location and not to a fade cut
    // short.
    steps(20);
    ASSERT_TRUE(kept.get());
    EXPECT_FLOAT_EQ(kept->alpha, 0.0f);
    EXPECT_EQ(goals(), std::vector<std::string>{});
    // The clip now belongs to no location, so the test takes it off the stage and deletes it.
    kept->removeFromParent();
    QV::deleteLater(kept.get());
}
