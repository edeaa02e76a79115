/*
 * Plays whole speeches in a running game: a script action starts one, time and clicks carry it
 * through its lines, and its finish actions run at the end. The tests read the speech's own layers
 * and also what it borrows meanwhile, namely the HUD, the music volume, the input lock and the
 * stage's click listener. expectNothingLeft then checks that all of this was given back, whether
 * the speech ran to its end or its location went away. Waits of 700 ms cover one fade and waits of
 * 1400 ms cover two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/Bitmap.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/media/OpenALManager.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/script/SpeechEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/game/script/ConversationFixture.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/OggVorbisWriter.h"

using QV::test::ConversationFixture;
using QV::test::text;

namespace {

// "talk" varies its lines: a speaker with a position and a frame, the same speaker without a frame
// and with a missing voice, and another speaker without a voice. It also has both "finish" and
// "finished", so that the choice between them shows. "short" has just "finished", and "away"
// leaves the location from its finish actions. The door's "held" state locks the input.
constexpr const char* kSpeechHall = R"(<screen><location>
  <block id="hall">
    <object name="door"><state id="s"><event type="click"><goal value="door"/></event></state>
      <state id="held"><property name="lockInput" value="true"/><event type="click"><goal value="door"/></event></state>
    </object>
    <speech id="talk">
      <text speakSrc="BUTLER" speakPos="left" speakFrame="2" text="S_ONE" audio="data/audio/one.ogg"/>
      <text speakSrc="BUTLER" speakPos="right" string="S_TWO" text="S_ONE" audio="data/audio/missing.ogg"/>
      <text speakSrc="MAID" text="S_THREE"/>
      <finish><goal value="spoke"/></finish>
      <finished><goal value="never"/></finished>
    </speech>
    <speech id="short"><text text="S_ONE" audio="data/audio/one.ogg"/><finished><goal value="short"/></finished></speech>
    <speech id="away">
      <text text="S_ONE" audio="data/audio/one.ogg"/>
      <finish><goal value="away"/><portal target="cellar"/></finish>
    </speech>
  </block>
</location></screen>)";

// The listener is a plain function and cannot reach the fixture, so the events are kept outside
// it. The constructor empties the list, or events of an earlier test would be counted.
std::vector<int32_t> hudEvents;
void recordHudEvent(QV::Event* event) { hudEvents.push_back(event->type); }

class SpeechTest : public ConversationFixture {
protected:
    // The art and sound files are written before the hall is shown and a speech can ask for them.
    // The list of HUD events is emptied and the listeners are added after that, so slides during
    // loading are not recorded. The music starts last, at volume 1, which is the level a finished
    // speech has to restore.
    SpeechTest()
        : ConversationFixture(R"(<string id="S_ONE">Good evening.</string><string id="S_TWO">Dinner is served.</string>
            <string id="S_THREE">Thank you.</string><string id="BUTLER">Butler</string>
            <string id="MAID">Maid</string><string id="GUI_CLICK_TO_CONTINUE">Click to continue</string>)") {
        QV::test::QvfWriter hud;
        hud.sprite("content", 1).child("bar", "inventory_bar");
        hud.sprite("bar", 1).shape(0).rect(0, 700, 1024, 68, {40, 40, 40, 255});
        writeArt("data/swf/GUI_HUD.qvf", hud);

        QV::test::QvfWriter backdrop;
        backdrop.sprite("content", 1).shape(0).rect(0, 0, 1024, 768, {10, 20, 60, 255});
        writeArt("data/swf/dialogs/hall.qvf", backdrop);

        // A character clip of three frames; the maid is a picture.
        QV::test::QvfWriter butler;
        butler.sprite("content", 3).stop(0).shape(0).rect(0, 0, 200, 400, {90, 60, 30, 255});
        writeArt("data/swf/characters/BUTLER.qvf", butler);
        folder.write("data/images/characters/MAID.png", QV::test::solidPng(120, 300, 0xffcc8844));

        folder.write("data/audio/one.ogg", QV::test::makeOggVorbis({1, 22050, 1.0}));
        folder.write("data/audio/tune.ogg", QV::test::makeOggVorbis({1, 22050, 4.0}));
        showHall(kSpeechHall);
        hudEvents.clear();
        game->hud->addEventListenerFunction(HUD_EVENT_SLIDE_IN, &recordHudEvent);
        game->hud->addEventListenerFunction(HUD_EVENT_SLIDE_OUT, &recordHudEvent);
        QV::playMusic("data/audio/tune.ogg", "Music", true, 1.0f, false);
    }
    // The sound groups and the voice option outlive the fixture, so they are put back for the next
    // test. This body runs before the members are destroyed, so the sounds are released while the
    // manager still exists.
    ~SpeechTest() override {
        QV::releaseAllSounds();
        QV::releaseAllMusic();
        QV::soundSettings().MusicGroups.clear();
        QV::soundSettings().SoundGroups.clear();
        gameSession().voiceOption = true;
    }

    SpeechEntity* speech(const char* id) { return dynamic_cast<SpeechEntity*>(entity("speech", id)); }
    // The hall block is the scope in which the script looks for the speech. One frame follows, so
    // the speech is under way but its first fade is not over.
    void start(const char* id) {
        run(std::string("<a><startSpeech id=\"") + id + "\"/></a>", entity("block", "hall"));
        step();
    }

    // An empty result also stands for a text field that does not exist, as before the first line.
    std::string line(SpeechEntity* s) { return s->lineText.get() ? text(s->lineText->getText()) : ""; }
    std::string name(SpeechEntity* s) { return s->nameLabel.get() ? text(s->nameLabel->getText()) : ""; }
    // -1 means that no music is there at all, which no expected volume can be confused with.
    float music() {
        return QV::soundSettings().MusicGroups["Music"].empty() ? -1.0f : QV::soundSettings().MusicGroups["Music"][0]->ownVolume;
    }
    // A channel listed in the group need not be sounding, so the manager is asked about each.
    bool voicePlaying() {
        for (const auto& channel : QV::soundSettings().SoundGroups["voice"])
            if (manager.isPlaying(channel->soundId)) return true;
        return false;
    }
    // What a speech may leave on the game, the HUD and the sound once it is over.
    void expectNothingLeft() {
        // Both counts, the listeners here and the children at the end, are compared with the
        // fixture's own numbers, so one listener or layer left over is enough to fail.
        EXPECT_EQ(driver->stage->listenerCount(QV::EVENT_CLICK), stageClicks);
        EXPECT_EQ(game->inputLockDepth, 0);
        EXPECT_EQ(game->currentSpeech, nullptr);
        EXPECT_TRUE(game->hud->hudArt->mouseEnabled);
        EXPECT_FLOAT_EQ(game->hud->hudArt->localMatrix.ty, 0.0f);
        EXPECT_FLOAT_EQ(music(), 1.0f);
        EXPECT_FALSE(voicePlaying());
        EXPECT_FLOAT_EQ(locationArt()->alpha, 1.0f);
        // The game holds nothing of the speech.
        EXPECT_EQ(game->children.count(), gameLayers);
    }

    // Declared before the manager and so created before it and destroyed after it.
    QV::test::LoopbackAudio output;
    QV::OpenALManager manager;
};

}  // namespace

TEST_F(SpeechTest, LinesShowInTurnWithTheirSpeakerAndVoiceAndTheEndGivesTheGameBack) {
    ASSERT_TRUE(output.ready());
    SpeechEntity* s = speech("talk");
    start("talk");
    EXPECT_EQ(game->currentSpeech, s);
    EXPECT_EQ(hudEvents, (std::vector<int32_t>{HUD_EVENT_SLIDE_OUT}));
    // The location is out of sight from the first frame, while the fade still hides the change.
    EXPECT_FLOAT_EQ(locationArt()->alpha, 0.0f);
    ASSERT_TRUE(s->root.get());
    // The layer hangs on the game and not on the location, so removing the location's art does not
    // remove it.
    EXPECT_EQ(s->root->getParent(), game);
    EXPECT_EQ(line(s), "") << "the first line waits for the fade to black";

    wait(700);
    EXPECT_FLOAT_EQ(game->hud->hudArt->localMatrix.ty, 400.0f);
    EXPECT_FALSE(game->hud->hudArt->mouseEnabled);
    EXPECT_EQ(line(s), "Good evening.");
    EXPECT_EQ(name(s), "Butler");
    ASSERT_TRUE(s->backdrop.get());
    EXPECT_EQ(text(s->backdrop->name), "data/swf/dialogs/hall.qvf");
    auto* butler = dynamic_cast<QV::Sprite*>(s->portrait.get());
    ASSERT_TRUE(butler);
    // The frame in the script counts from 0: 2 is the last of the clip's three frames.
    EXPECT_EQ(butler->timeline->currentFrame, 2u);
    EXPECT_FLOAT_EQ(butler->localMatrix.tx, 0.0f);
    EXPECT_TRUE(voicePlaying());
    EXPECT_FLOAT_EQ(music(), 0.35f);
    EXPECT_EQ(text(s->continueLabel->getText()), "Click to continue");
    EXPECT_EQ(s->topBar->getParent(), s->root.get());
    EXPECT_FLOAT_EQ(s->bottomBar->localMatrix.ty, 618.0f);

    // Clicks while the line fades in are not taken.
    clickBeside();
    // Had the click been taken, the second line would be showing.
    EXPECT_EQ(line(s), "Good evening.");
    // The line stays after its voice is over, until a click.
    wait(3000);
    EXPECT_EQ(line(s), "Good evening.");

    // The same speaker keeps its clip; "string" wins over "text"; a missing voice plays nothing.
    clickBeside();
    EXPECT_EQ(line(s), "Dinner is served.");
    EXPECT_EQ(s->portrait.get(), butler);
    // The line names no frame, so the clip goes back to its first instead of staying on 2.
    EXPECT_EQ(butler->timeline->currentFrame, 0u);
    EXPECT_FALSE(voicePlaying());
    // The music stays down between lines, even for one whose voice is missing.
    EXPECT_FLOAT_EQ(music(), 0.35f);
    wait(3000);
    EXPECT_EQ(line(s), "Dinner is served.");

    // Without a clip the speaker is a picture.
    clickBeside();
    EXPECT_EQ(line(s), "Thank you.");
    EXPECT_EQ(name(s), "Maid");
    EXPECT_TRUE(dynamic_cast<QV::Bitmap*>(s->portrait.get()));

    // The location under the lines takes no click; the stage does.
    clickDoor();
    EXPECT_TRUE(goals().empty()) << "the finish actions wait for the fade to black";
    // The music and the HUD's mouse come back as soon as the last line is clicked away, ahead of
    // the finish actions.
    EXPECT_FLOAT_EQ(music(), 1.0f);
    EXPECT_TRUE(game->hud->hudArt->mouseEnabled);
    wait(700);
    // With both children present "finish" is taken, and the goal in "finished" does not run.
    EXPECT_EQ(goals(), (std::vector<std::string>{"spoke"}));
    EXPECT_EQ(hudEvents, (std::vector<int32_t>{HUD_EVENT_SLIDE_OUT, HUD_EVENT_SLIDE_IN}));
    // The lines are gone once the screen is black; the root stays for the fade out of black and
    // goes after the second wait.
    EXPECT_FALSE(s->portrait.get());
    wait(700);
    EXPECT_FALSE(s->root.get());
    expectNothingLeft();

    // The location takes clicks again.
    clickDoor();
    EXPECT_EQ(goals(), (std::vector<std::string>{"spoke", "door"}));
}

// The script locks the input, then starts the speech: the start gives back
// that level, the newest, so the game is not left locked once the lines are
// over, and the state's own giving back later takes no one else's.
TEST_F(SpeechTest, AScriptThatLocksTheInputAndStartsASpeechIsNotLeftLocked) {
    // Taken before the script runs, so it is the older level. The depth goes from 0 to 1 here, to
    // 2 with the "held" state and back to 1 when the speech starts.
    GameHold outside = game->takeHold(HoldKind::inputLock);
    run(R"(<a><setState object="door" id="held"/><startSpeech id="short"/></a>)", entity("block", "hall"));
    step();
    EXPECT_EQ(game->inputLockDepth, 1) << "the state's level went; the older one stays";
    outside.release();
    EXPECT_EQ(game->inputLockDepth, 0);
    // Covers the fade to black and the fade-in of the first line; an earlier click would be
    // ignored.
    wait(1400);
    clickBeside();
    wait(1400);
    EXPECT_EQ(goals(), (std::vector<std::string>{"short"}));
    expectNothingLeft();
    clickDoor();
    EXPECT_EQ(goals(), (std::vector<std::string>{"short", "door"}));

    GameHold later = game->takeHold(HoldKind::inputLock);
    run(R"(<a><setState object="door" id="s"/></a>)", entity("block", "hall"));
    // Leaving "held" a second time would bring the depth to 0 if the state gave back whichever
    // level is there now.
    EXPECT_EQ(game->inputLockDepth, 1) << "the state gave back nothing: its level had gone";
}

TEST_F(SpeechTest, WithTheVoiceOffNoVoicePlaysButTheMusicIsStillDucked) {
    ASSERT_TRUE(output.ready());
    gameSession().voiceOption = false;
    SpeechEntity* s = speech("short");
    start("short");
    wait(700);
    EXPECT_EQ(line(s), "Good evening.");
    // The voice is not started at all, rather than played at no volume.
    EXPECT_TRUE(QV::soundSettings().SoundGroups["voice"].empty());
    EXPECT_FLOAT_EQ(music(), 0.35f);
    wait(3000);
    EXPECT_EQ(line(s), "Good evening.");
    // The "finished" child stands in for a missing "finish".
    clickBeside();
    wait(1400);
    EXPECT_EQ(goals(), (std::vector<std::string>{"short"}));
    expectNothingLeft();
}

TEST_F(SpeechTest, ASecondStartShowsTheFirstLineWithoutTheFadeIn) {
    SpeechEntity* s = speech("short");
    start("short");
    wait(1400);
    clickBeside();
    wait(1400);
    expectNothingLeft();

    start("short");
    // Half the wait of the first round, and the click below is still taken, because the line no
    // longer fades in.
    wait(700);
    EXPECT_EQ(line(s), "Good evening.");
    // A click is taken at once.
    clickBeside();
    wait(1400);
    EXPECT_EQ(goals(), (std::vector<std::string>{"short", "short"}));
    expectNothingLeft();
}

TEST_F(SpeechTest, ALocationChangeDuringTheLinesLeavesNoLockOnTheGameOrTheHud) {
    ASSERT_TRUE(output.ready());
    SpeechEntity* s = speech("talk");
    start("talk");
    wait(1400);
    ASSERT_TRUE(voicePlaying());
    // A handle of the test's own, so the layer can be followed without reading the speech after
    // its location has gone.
    QV::Handle<QV::DisplayObjectContainer> layer = s->root;

    goToCellar();
    // Twenty frames of 33 ms make 660 ms.
    steps(20);
    EXPECT_FALSE(layer.get());
    expectNothingLeft();
    // The HUD slides in once, although no click ended the lines.
    EXPECT_EQ(hudEvents, (std::vector<int32_t>{HUD_EVENT_SLIDE_OUT, HUD_EVENT_SLIDE_IN}));
    clickDoor();
    // "spoke" is absent: a speech cut short does not run its finish actions.
    EXPECT_EQ(goals(), (std::vector<std::string>{"cellarDoor"}));
}

TEST_F(SpeechTest, FinishActionsThatLeaveTheLocationLeaveNoBlackLayerBehind) {
    // The portal in the finish actions leads there, so the cellar must be ready before the speech
    // starts.
    writeCellar();
    start("away");
    wait(1400);
    clickBeside();
    wait(1400);
    EXPECT_EQ(goals(), (std::vector<std::string>{"away"}));
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    // The black layer is a child of the game and would survive the change of location; the count
    // of the game's children would show it.
    expectNothingLeft();
    clickDoor();
    EXPECT_EQ(goals(), (std::vector<std::string>{"away", "cellarDoor"}));
}
