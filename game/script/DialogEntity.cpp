/*
 * Plays one conversation as a loop of clicks. start() runs the source actions, which hand back the
 * line and the choices through setText and addOption, and showText builds the panel from textNode.
 * A stage click then brings up the choices through showOptions. After that a click on a choice
 * line, or on the user area, picks the next textNode, and its actions run. Those actions can move
 * the game to another location, so the click handlers and start() stop as soon as runActions
 * returns false.
 */
#include "game/script/DialogEntity.h"

#include <algorithm>
#include <map>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tooltip.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/StoryHooks.h"
#include "game/app/StringTable.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/PanelParts.h"
#include "game/script/ScriptNumbers.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr const char* kPanelArt = "data//swf//speech.qvf";
constexpr const char* kOptionsArt = "data//swf//hud.qvf";
constexpr const char* kPortraitFolder = "data//images//characters//";
constexpr const char* kContinueTip = "TXT_CONTINUE";

constexpr float kDimAlpha = 0.1f;
constexpr float kTypingSeconds = 0.7f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kLineTextWidth = 500.0f;
constexpr float kPanelX = 130.0f;
constexpr float kPanelY = 150.0f;
// The panel size at which the background has scale 1; showText divides by these to stretch it
// around the text.
constexpr float kPanelArtWidth = 711.0f;
constexpr float kPanelArtHeight = 225.0f;
constexpr uint32_t kAdvanceDelayMs = 150;
constexpr float kOptionWidth = 700.0f;
constexpr float kOptionX = 160.0f;
constexpr float kOptionTop = 668.0f;
constexpr float kOptionSpacing = 25.0f;

// Lets the current screen act on story blocks that were just marked. Without a game or screen it
// does nothing.
void enableStartedBlocks() {
    if (Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr) screen->enableStartedBlocks();
}

void logStartedBlocks() {
    for (const QV::String& block : getStartedBlocks()) debugLog(block.c_str());
}

// The length test comes before substring, so "info2" passes and a shorter name such as "inf" is
// refused.
bool isInfoGroup(const QV::String& group) { return group.length() >= 4 && group.substring(0, 4).equals("info"); }

// The dim layer and the speech panel go into this container. It is null without a game or screen,
// and showText then shows nothing.
QV::DisplayObjectContainer* locationLayer() {
    Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr;
    return screen ? screen->getDisplayContainer() : nullptr;
}

// Pointer listeners that only make the line react to the pointer.
void ignorePointer(QV::MouseEvent*) {}

}  // namespace

void DialogEntity::parseAttributes(const QV::XML* element) {
    id = attributeOf(element, "id");
    x = scriptInt(attributeOf(element, "x"));
    y = scriptInt(attributeOf(element, "y"));
    source = keepChild(element, "source");
}

// Timeouts go first, so a pending listenForAdvance cannot call into a deleted dialogue. The
// choices' clip and its art are discarded separately because the clip sits on the game, outside
// the art, while choices show.
DialogEntity::~DialogEntity() {
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    stopListeningToStage();
    stopListeningForAdvance();
    removeContinueTooltips();
    removeOptionLines();
    QV::discardDisplay(optionsClip.get());
    QV::discardDisplay(optionsArt.get());
    removeTextAndPanel();
    removeDimLayer();
    if (currentGame()) currentGame()->gone(this);
}

// The order matters. The closing listener must be on the stage before the source runs, because
// addOption takes it off again; it therefore stays only when the source gives no choices. The game
// must also know this dialogue as the current one by then, since the source's actions reach it
// that way.
void DialogEntity::start() {
    clearOptions();
    listenToStage(false, true);
    if (currentGame()) currentGame()->showing(this);
    if (source && !runActions(source.get())) return;
    showDialog();
    // Loaded after the opening line is up, which is early enough because only showOptions, run by
    // a later click, reads it for colouring.
    chosen = getNamedList(id);
}

// The first line wins while textNode is set. When onOptionClick runs the source again to refill
// the choices, the opening line is ignored and the reply stays the current node.
void DialogEntity::setText(const QV::XML* node) {
    if (!textNode) textNode = keepElement(node);
}

// Having a choice means the first click must bring up the choices rather than close the
// conversation, so the closing listener comes off the stage here.
void DialogEntity::addOption(const QV::XML* node) {
    if (QV::DisplayObjectContainer* s = stage.get())
        listening.remove(s, QV::EVENT_CLICK, this, &DialogEntity::onClose);
    debugLog(attributeOf(node, "heading").c_str());
    options.push_back(keepElement(node));
}

// Compares the session's screen before and after the actions and reads no member afterwards, since
// a change of location may take this dialogue away. Callers must return at once on false.
bool DialogEntity::runActions(const QV::XML* node) {
    Screen* here = gameSession().currentScreen;
    evaluateActions(this, node, 0);
    return currentGame() && gameSession().currentScreen == here;
}

// Only the opening line gets the continue tooltips, on both the panel and the dim layer; replies
// go through showText directly. The stage listener added here is the one that leads to
// onTextClick.
void DialogEntity::showDialog() {
    showText();
    listenToStage(true, false);
    if (QV::DisplayObjectContainer* p = panel.get()) QV::Tooltip::add(p, kContinueTip);
    if (QV::Sprite* dim = dimLayer.get()) QV::Tooltip::add(dim, kContinueTip);
}

// Rebuilds the whole panel for the current textNode, so textNode must be set before the call. The
// dim layer is added first and the panel last, which keeps the panel in front.
void DialogEntity::showText() {
    removeTextAndPanel();
    removeDimLayer();
    QV::DisplayObjectContainer* layer = locationLayer();
    if (!layer) return;

    QV::Sprite* dim = makeBlackRect(0.0f, 0.0f, 1024.0f, 768.0f, kDimAlpha);
    dimLayer = dim;
    layer->addChild(dim);

    QV::DisplayObject* loaded = loadArt(kPanelArt);
    QV::DisplayObjectContainer* art = QV::containerOf(loaded);
    if (!art) {
        QV::discardDisplay(loaded);
        return;
    }
    panel = art;
    left = QV::childOf(art, "left");
    right = QV::childOf(art, "right");
    background = QV::childOf(art, "background");
    closeClip = QV::childOf(art, "close");
    listening.add(art, QV::EVENT_REMOVED, this, &DialogEntity::onPanelRemoved);

    PanelTextStyle style;
    style.width = kLineTextWidth;
    QV::TextField* text = makePanelText(style, getString(attributeOf(textNode.get(), "text")));
    text->alpha = 0.0f;
    textField = text;
    // The text types itself out while its alpha fades in. An empty line has no characters to
    // reveal, so it skips the typing tween.
    if (text->getCharacterCount() > 0) {
        text->setVisibleCharacters(0);
        QV::tweenTo(text, kTypingSeconds, QV::TWEEN_VISIBLE_CHARS, static_cast<float>(text->getCharacterCount()));
    }
    art->addChild(text);
    // Adding both side parts again after the text puts them later in the child order, in front of
    // it.
    if (QV::DisplayObject* l = left.get()) art->addChild(l);
    if (QV::DisplayObject* r = right.get()) art->addChild(r);

    QV::String picture = QV::String(kPortraitFolder).concat(attributeOf(textNode.get(), "src")).concat(".png");
    debugLog(picture.c_str());
    if (QV::DisplayObject* face = loadArt(picture)) {
        portrait = face;
        art->addChild(face);
        face->setPosition(face->localMatrix.tx - 62.0f, face->localMatrix.ty - 30.0f);
    }

    art->setPosition(kPanelX, kPanelY);
    // The background grows with the text but never gets lower than its own art. A text 500 wide
    // and 200 high gives w = 860 and h = 260, so the scales are about 1.21 and 1.16. The text
    // starts at y = 141 - 100 = 41, which keeps it centred on 141, and the right part goes to
    // (694, 140). The half height is cut to a whole number.
    float textHeight = text->getHeight();
    float w = text->getWidth() + 360.0f;
    float h = std::max(textHeight + 60.0f, kPanelArtHeight);
    text->setPosition(250.0f, 141.0f - static_cast<float>(static_cast<int32_t>(textHeight) / 2));
    if (QV::DisplayObject* b = background.get()) {
        b->localMatrix.setScaleX(w / kPanelArtWidth);
        b->localMatrix.setScaleY(h / kPanelArtHeight);
    }
    if (QV::DisplayObject* r = right.get()) r->setPosition(w - 166.0f, h - 120.0f);
    if (QV::DisplayObject* l = left.get()) l->setX(l->localMatrix.tx - 75.0f);

    if (QV::DisplayObject* c = closeClip.get()) c->visible = 0;
    QV::tweenTo(text, kFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
    layer->addChild(art);

    // The first line shown while the opening block is started completes that block and starts the
    // follow block, which endByChoice later completes.
    if (isBlockStarted(story::kConversationOpeningBlock)) {
        debugLog(story::kConversationOpeningBlock);
        markBlockComplete(story::kConversationOpeningBlock);
        markBlockStarted(story::kConversationFollowBlock);
        enableStartedBlocks();
    }
}

// The user area starts listening only 150 ms later, so the click that brought up the choices
// cannot also count as an advance click.
void DialogEntity::onTextClick(QV::Event*) {
    showOptions();
    if (QV::DisplayObjectContainer* s = stage.get())
        listening.remove(s, QV::EVENT_CLICK, this, &DialogEntity::onTextClick);
    removeContinueTooltips();
    QV::setTimeout(this, kAdvanceDelayMs, &DialogEntity::listenForAdvance);
}

void DialogEntity::listenForAdvance(int32_t) {
    stopListeningForAdvance();
    if (!gameSession().userArea) return;
    // Kept in a handle so that the listener is later removed from the same object, even if the
    // session's user area has changed by then.
    advanceArea = gameSession().userArea;
    listening.add(gameSession().userArea, QV::EVENT_CLICK, this, &DialogEntity::onAdvanceClick);
}

void DialogEntity::showOptions() {
    removeOptionLines();

    // First counts the members of each group, then lowers each count by one to get the last valid
    // index.
    std::map<QV::String, int32_t> lastIndex;
    for (const std::unique_ptr<QV::XML>& option : options) {
        QV::String group = attributeOf(option.get(), "group");
        if (!group.isEmpty()) ++lastIndex[group];
    }
    for (auto& [group, count] : lastIndex) --count;

    std::map<QV::String, int32_t> memberIndex;
    std::map<QV::String, bool> hasLine;
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < static_cast<int32_t>(options.size()); ++i) {
        QV::String group = attributeOf(options[i].get(), "group");
        if (group.isEmpty()) {
            shown.push_back(i);
            continue;
        }
        // The position counts every member of the group, shown or not. With three members the last
        // index is 2: a counter of 1 shows the second one, while a counter of 3 is past the end,
        // goes back to 0 and shows the first again.
        int32_t member = memberIndex[group]++;
        if (hasLine[group]) continue;
        if (getScreenInt(group) > lastIndex[group]) setScreenInt(group, 0);
        if (member != getScreenInt(group)) continue;
        shown.push_back(i);
        hasLine[group] = true;
    }

    // The old clip is no longer inside its art once it was shown.
    QV::discardDisplay(optionsClip.get());
    QV::discardDisplay(optionsArt.get());
    QV::DisplayObject* loaded = loadArt(kOptionsArt);
    QV::DisplayObjectContainer* art = QV::containerOf(loaded);
    if (!art) QV::discardDisplay(loaded);
    optionsArt = art;
    QV::DisplayObject* clipObject = QV::childOf(art, "dialog_options");
    QV::DisplayObjectContainer* clip = QV::containerOf(clipObject);
    optionsClip = clip;
    if (!clip || !currentGame()) return;

    for (size_t n = 0; n < shown.size(); ++n) {
        const QV::XML* option = options[shown[n]].get();
        QV::String optionId = attributeOf(option, "id");
        QV::String group = attributeOf(option, "group");
        PanelTextStyle style;
        style.width = kOptionWidth;
        // A taken choice is grey whatever its group, because this test comes before the group
        // colours.
        if (chosen.contains(optionId)) {
            style.red = style.green = style.blue = 0.5f;
        } else if (isInfoGroup(group)) {
            style.red = 0.4f, style.green = 0.62f, style.blue = 0.97f;
        } else if (group.equals("advance")) {
            style.red = 0.93f, style.green = 0.46f, style.blue = 0.46f;
        }
        QV::TextField* line = makePanelText(style, getString(attributeOf(option, "heading")));
        listening.add(line, QV::EVENT_CLICK, this, &DialogEntity::onOptionClick);
        line->addEventListenerFunction(QV::EVENT_ROLL_OVER, &ignorePointer);
        line->addEventListenerFunction(QV::EVENT_ROLL_OUT, &ignorePointer);
        line->alpha = 0.0f;
        // Lines stack downwards by their place among the shown choices, not by their index in
        // options: the third is at 668 + 2 * 25 = 718.
        line->setPosition(kOptionX, kOptionTop + kOptionSpacing * static_cast<float>(n));
        clip->addChild(line);
        QV::tweenTo(line, kFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
        optionButtons.push_back({line, shown[n]});
    }
    // Moves the clip out of its art and onto the game. The HUD is added again afterwards so that
    // it stays in front of the choices.
    currentGame()->addChild(clip);
    if (currentGame()->hud) currentGame()->addChild(currentGame()->hud);
}

void DialogEntity::onOptionClick(QV::Event* event) {
    auto it = std::find_if(optionButtons.begin(), optionButtons.end(),
                           [event](const OptionLine& l) { return l.line.get() == event->target; });
    if (it == optionButtons.end()) return;
    if (QV::TextField* line = it->line.get())
        listening.remove(line, QV::EVENT_CLICK, this, &DialogEntity::onOptionClick);
    int32_t index = it->option;
    if (index < 0 || index >= static_cast<int32_t>(options.size())) return;

    // Raising the group's counter makes showOptions offer the next member of that group. The taken
    // id goes into chosen only; endByChoice writes the list back.
    QV::String group = attributeOf(options[index].get(), "group");
    setScreenInt(group, getScreenInt(group) + 1);
    chosen.push(attributeOf(options[index].get(), "id"));
    debugLog(group.c_str());

    // The node is moved out because clearOptions would delete it. Clearing must come before the
    // actions run, so that choices added by the reply or by the source are kept and the old ones
    // are not offered twice.
    textNode = std::move(options[index]);
    showText();
    clearOptions();
    if (!runActions(textNode.get())) return;
    if (!attributeOf(textNode.get(), "end").equals("Yes")) {
        if (source && !runActions(source.get())) return;
        showOptions();
        return;
    }
    endByChoice(textNode.get());
}

// The option passed in is textNode itself, so it is gone once textNode is reset; the reply text is
// copied before that. An empty reply closes the panel at once, while a reply with text stays up
// until a stage click calls close().
void DialogEntity::endByChoice(const QV::XML* option) {
    stopListeningForAdvance();
    setNamedList(id, chosen);

    logStartedBlocks();
    bool opening = isBlockStarted(story::kConversationOpeningBlock);
    bool follow = isBlockStarted(story::kConversationFollowBlock);
    if (opening || follow) {
        if (DialogEntity* running = currentGame() ? currentGame()->currentDialog : nullptr)
            running->removeContinueTooltips();
        if (opening) markBlockComplete(story::kConversationOpeningBlock);
        if (follow) markBlockComplete(story::kConversationFollowBlock);
        enableStartedBlocks();
    }

    QV::String reply = attributeOf(option, "text");
    debugLog(reply.c_str());
    if (reply.isEmpty()) {
        logStartedBlocks();
        if (isBlockStarted(story::kConversationEndBlock)) {
            markBlockStarted(story::kConversationEndStarts);
            enableStartedBlocks();
        }
        textNode.reset();
        removeTextAndPanel();
    } else {
        listenToStage(false, true);
    }
    removeOptionLines();
    storeOptionsClip();
    removeDimLayer();
}

// A click beside the choices first takes the first "advance" choice, if its id is not yet in the
// saved list. Saving the id makes this happen once; later clicks go on to the first choice marked
// as the end.
void DialogEntity::onAdvanceClick(QV::Event*) {
    auto advance = std::find_if(options.begin(), options.end(), [](const std::unique_ptr<QV::XML>& o) {
        return attributeOf(o.get(), "group").equals("advance");
    });
    if (advance != options.end()) {
        QV::String optionId = attributeOf(advance->get(), "id");
        if (!getNamedList(id).contains(optionId)) {
            addToNamedList(id, optionId);
            textNode = keepElement(advance->get());
            chosen.push(optionId);
            showText();
            if (!runActions(textNode.get())) return;
            showOptions();
            return;
        }
    }

    auto ending = std::find_if(options.begin(), options.end(), [](const std::unique_ptr<QV::XML>& o) {
        return attributeOf(o.get(), "end").equals("Yes");
    });
    if (ending == options.end()) return;
    // An index is kept instead of the iterator because the source, run below, can append choices
    // and make the vector reallocate. Appending leaves this index pointing at the same choice.
    size_t index = static_cast<size_t>(ending - options.begin());
    QV::String optionId = attributeOf(ending->get(), "id");
    chosen.push(optionId);
    addToNamedList(id, optionId);
    if (source && !runActions(source.get())) return;
    textNode = std::move(options[index]);
    showText();
    clearOptions();
    if (!runActions(textNode.get())) return;
    showOptions();

    removeOptionLines();
    QV::discardDisplay(optionsClip.get());
    // With textNode empty, setText accepts an opening line again when the dialogue is next
    // started.
    textNode.reset();
    removeDimLayer();
    removeTextAndPanel();
    stopListeningForAdvance();
}

void DialogEntity::onClose(QV::Event*) { close(); }

// Also drops the first-click listener and the pending user-area one: a
// conversation without choices closes on its first click and leaves
// nothing behind.
void DialogEntity::close() {
    QV::clearTimeout(this, &DialogEntity::listenForAdvance);
    stopListeningToStage();
    stopListeningForAdvance();
    removeContinueTooltips();
    removeTextAndPanel();
    removeOptionLines();
    storeOptionsClip();
    textNode.reset();
    clearOptions();
    removeDimLayer();
}

// Handles a panel taken off by something else: emptying the handle makes isShowing stop counting
// it.
void DialogEntity::onPanelRemoved(QV::Event*) {
    if (QV::DisplayObjectContainer* p = panel.get())
        listening.remove(p, QV::EVENT_REMOVED, this, &DialogEntity::onPanelRemoved);
    panel.release();
}

void DialogEntity::removeOptionLines() {
    for (OptionLine& l : optionButtons) {
        QV::TextField* line = l.line.get();
        if (!line) continue;
        listening.remove(line, QV::EVENT_CLICK, this, &DialogEntity::onOptionClick);
        QV::discardDisplay(line);
    }
    optionButtons.clear();
}

void DialogEntity::removeTextAndPanel() {
    QV::discardDisplay(textField.get());
    textField.release();
    if (QV::DisplayObjectContainer* p = panel.get()) {
        QV::Tooltip::remove(p);
        // The listener comes off before the panel is discarded, so this removal does not call
        // onPanelRemoved.
        listening.remove(p, QV::EVENT_REMOVED, this, &DialogEntity::onPanelRemoved);
        QV::discardDisplay(p);
    }
    panel.release();
    background.release();
    closeClip.release();
    right.release();
    left.release();
    portrait.release();
}

void DialogEntity::removeDimLayer() {
    if (QV::Sprite* dim = dimLayer.get()) {
        QV::Tooltip::remove(dim);
        QV::discardDisplay(dim);
    }
    dimLayer.release();
}

void DialogEntity::removeContinueTooltips() {
    if (QV::DisplayObjectContainer* p = panel.get()) QV::Tooltip::remove(p);
    if (QV::Sprite* dim = dimLayer.get()) QV::Tooltip::remove(dim);
}

// The clip returns to its art so that it leaves the screen but still has an owner. If the art is
// already gone nothing would own it, so it is discarded.
void DialogEntity::storeOptionsClip() {
    QV::DisplayObjectContainer* clip = optionsClip.get();
    QV::DisplayObjectContainer* art = optionsArt.get();
    if (!clip) return;
    if (art) {
        art->addChild(clip);
    } else {
        QV::discardDisplay(clip);
        optionsClip.release();
    }
}

void DialogEntity::listenToStage(bool text, bool close) {
    QV::DisplayObjectContainer* s = QV::stageObject();
    if (!s) return;
    // Listeners left on an earlier stage object are removed before the handle moves to the new
    // one, since they could not be found through it afterwards.
    if (stage.get() && stage.get() != s) stopListeningToStage();
    stage = s;
    if (close) listening.add(s, QV::EVENT_CLICK, this, &DialogEntity::onClose);
    if (text) listening.add(s, QV::EVENT_CLICK, this, &DialogEntity::onTextClick);
}

void DialogEntity::stopListeningToStage() {
    if (QV::DisplayObjectContainer* s = stage.get()) {
        listening.remove(s, QV::EVENT_CLICK, this, &DialogEntity::onClose);
        listening.remove(s, QV::EVENT_CLICK, this, &DialogEntity::onTextClick);
    }
    stage.release();
}

void DialogEntity::stopListeningForAdvance() {
    if (QV::DisplayObjectContainer* area = advanceArea.get())
        listening.remove(area, QV::EVENT_CLICK, this, &DialogEntity::onAdvanceClick);
    advanceArea.release();
}
