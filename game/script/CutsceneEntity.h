#pragma once

#include <memory>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/FrameWatch.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Video.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "cutscene": a film from an art file or an Ogg Theora video over the game,
// between black bars, with timed subtitles and a "Skip" button. It fades to
// black at its end, removes what it made, fades back (the two ending films
// stay black) and runs its "finish" (or "finished") actions once.
class CutsceneEntity : public XMLEntity {
public:
    // Shows the running game's HUD.
    CutsceneEntity();
    // Takes down whatever the film still shows, so a location left during a
    // film leaves no black screen and no listener behind.
    ~CutsceneEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("cutscene"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    // Starts the film and returns; it runs on frames, delayed calls and
    // tweens. Ignored while a run is under way and once the film has ended.
    void start();
    // Ends the film: the Skip click, the video's end and the art film's last
    // frame; event may be null. Only the first call of a run counts.
    void finish(QV::Event* event);

    QV::String id{""};
    QV::String src{""};
    std::unique_ptr<QV::XML> element;
    int32_t waitFrames = 0;
    // The "cutsceneText" children, owned, in document order.
    QV::Array<QV::XML*> texts;
    // What the film shows lives in the display list, which may delete it
    // first (the game ending), so it is held by handles.
    QV::Handle<QV::Sprite> clip;
    QV::Handle<QV::TextField> subtitle;
    QV::Handle<QV::Sprite> bottomBar;
    QV::Handle<QV::Sprite> topBar;
    QV::Handle<QV::Sprite> fadeOverlay;
    QV::Handle<QV::Sprite> backdrop;
    std::unique_ptr<QV::XML> finishNode;
    QV::Handle<QV::Video> video;
    QV::Handle<QV::TextField> skipText;

private:
    void onFrame(QV::Event* event);
    void showSubtitle(int32_t index);
    void fadeSubtitle(int32_t index);
    void onFadedOut();
    void onFadedIn();
    void onSkipOver(QV::Event* event);
    void onSkipOut(QV::Event* event);
    // Takes the film's pictures, bars and video off the game.
    void removePicture();

    // From start until the finish actions have run.
    bool running = false;
    // From the first finish of a run until its end.
    bool finishing = false;
    // The art film, followed to its last frame.
    QV::FrameWatch filmWatch;

    QV::ListenerRegistration listening;
};
