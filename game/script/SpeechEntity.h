#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

namespace QV {
class Sprite;
class TextField;
}  // namespace QV

// "speech": a spoken scene in letterbox style. The screen fades to black,
// bars close the top and bottom, and each "text" child shows in turn with
// the location's speech backdrop, the speaker's art and name, the line and
// its voice; a click on the stage moves on. The music is ducked and the
// HUD slides away meanwhile. After the last line the screen fades to black,
// the HUD comes back, the "finish" actions run and the location fades in.
class SpeechEntity : public XMLEntity {
public:
    SpeechEntity() = default;
    // Takes its layer with it and gives back the HUD and the music when it
    // goes while playing, as when the location changes under it.
    ~SpeechEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("speech"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    // The game made this its current speech first.
    void start();

    QV::String id{""};
    std::unique_ptr<QV::XML> element;
    // The "text" children still to show.
    std::vector<std::unique_ptr<QV::XML>> lines;
    // The "finish" child, else the "finished" one; its children run at the end.
    std::unique_ptr<QV::XML> finishNode;
    // The "speakSrc" of the character on screen, "" when none.
    QV::String speaker{""};
    // Set once the first line has faded in; kept for later starts.
    bool revealed = false;

    // The layer on the game that holds everything else while it plays.
    QV::Handle<QV::DisplayObjectContainer> root;
    QV::Handle<QV::Sprite> dimLayer;
    QV::Handle<QV::Sprite> topBar;
    QV::Handle<QV::Sprite> bottomBar;
    QV::Handle<QV::DisplayObject> backdrop;
    QV::Handle<QV::DisplayObject> portrait;
    QV::Handle<QV::TextField> lineText;
    QV::Handle<QV::TextField> nameLabel;
    QV::Handle<QV::TextField> continueLabel;

private:
    void onFadedToBlack();
    void showNextLine();
    void placeSpeaker(const QV::XML* line);
    void onRevealed();
    void onClick(QV::Event* event);
    void finish();
    void onFinishedToBlack();
    void removeDisplay();
    void listenToStage();
    void stopListeningToStage();
    // The dim layer to the top at one alpha, faded to the other, then the step.
    void fadeDim(float from, float to, void (SpeechEntity::*then)());
    void discardLineDisplays();
    // The HUD art's mouse and the music back as they were before the lines.
    void giveBackSound();

    // From the start until the lines end: the music is ducked and the HUD
    // art ignores the mouse.
    bool soundTaken = false;
    // From the start until the end's fade to black: the HUD is slid out.
    bool hudOut = false;
    QV::Handle<QV::DisplayObjectContainer> stage;

    QV::ListenerRegistration listening;
};
