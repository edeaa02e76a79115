#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/app/GameState.h"
#include "game/script/XMLEntity.h"

namespace QV {
class Sprite;
class TextField;
}  // namespace QV

// "dialog": a conversation. Its "source" child, run as actions, names the
// opening line ("dialogText") and the player's choices ("dialogOption").
// The line shows in a speech panel over the location under a faint dim
// layer; a click brings the choices up along the bottom of the screen; a
// choice shows its reply, runs its actions and offers the choices again,
// until one marked "end" closes the conversation. Grouped choices show one
// member at a time in turn, counted per location; taken ones are grey.
class DialogEntity : public XMLEntity {
public:
    DialogEntity() = default;
    // Takes everything it shows and every listener it added with it.
    ~DialogEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("dialog"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    // Makes this the game's current dialogue and shows its opening line.
    void start();
    // The "dialogText" and "dialogOption" actions run while this dialogue is the game's current one.
    void setText(const QV::XML* node);
    void addOption(const QV::XML* node);

    // Whether the line, a reply or the choices are on screen.
    bool isShowing() const { return panel.get() || !optionButtons.empty(); }

    // The node whose "text" and "src" the panel shows.
    std::unique_ptr<QV::XML> textNode;
    // The "dialogOption" nodes the source gave, in document order.
    std::vector<std::unique_ptr<QV::XML>> options;
    // The first "source" child.
    std::unique_ptr<QV::XML> source;
    QV::String id{""};
    // Read and kept; nothing places the dialogue by them.
    int32_t x = 0;
    int32_t y = 0;

    // A choice line on screen and the index in `options` of its choice.
    struct OptionLine {
        QV::Handle<QV::TextField> line;
        int32_t option = 0;
    };
    std::vector<OptionLine> optionButtons;
    // Ids of the choices taken in this conversation and in earlier ones.
    StringList chosen;

    QV::Handle<QV::TextField> textField;
    // The speech panel ("speech.qvf") and its parts.
    QV::Handle<QV::DisplayObjectContainer> panel;
    QV::Handle<QV::DisplayObject> background;
    QV::Handle<QV::DisplayObject> closeClip;
    QV::Handle<QV::DisplayObject> right;
    QV::Handle<QV::DisplayObject> left;
    QV::Handle<QV::DisplayObject> portrait;
    // "hud.qvf", whose "dialog_options" clip holds the choice lines; that
    // clip is on the game while the choices show.
    QV::Handle<QV::DisplayObjectContainer> optionsArt;
    QV::Handle<QV::DisplayObjectContainer> optionsClip;
    QV::Handle<QV::Sprite> dimLayer;

private:
    void showDialog();
    void showText();
    void showOptions();
    void removeOptionLines();
    void removeTextAndPanel();
    void removeDimLayer();
    void removeContinueTooltips();
    // The choices' clip goes back into its art, off the screen.
    void storeOptionsClip();
    void clearOptions() { options.clear(); }
    // Runs the node's children in this dialogue's scope; false when that
    // took the game to another location, which ends this dialogue's part.
    bool runActions(const QV::XML* node);

    void onTextClick(QV::Event* event);
    void onAdvanceClick(QV::Event* event);
    void onOptionClick(QV::Event* event);
    void onClose(QV::Event* event);
    void close();
    void onPanelRemoved(QV::Event* event);
    void listenForAdvance(int32_t);
    void listenToStage(bool text, bool close);
    void stopListeningToStage();
    void stopListeningForAdvance();
    // The end of the conversation by its end choice.
    void endByChoice(const QV::XML* option);

    // Where the stage and "user area" listeners went.
    QV::Handle<QV::DisplayObjectContainer> stage;
    QV::Handle<QV::DisplayObjectContainer> advanceArea;

    QV::ListenerRegistration listening;
};
