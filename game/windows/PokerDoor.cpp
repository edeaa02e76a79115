/*
 * Drives a door of two panels, numbers and suits, each with five stripes that arrows move one cell
 * at a time. A press changes the stripe's position, stores it and starts a tween; when the tween
 * ends, the ten positions are compared with the solution. A match slides the panels apart and
 * uncovers a keyhole, which takes the key item, shows the key turned and fades before the last
 * section runs. The positions, the solved hand and the inserted key are stored, so a reopened
 * window resumes from them.
 */
#include "game/windows/PokerDoor.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/Cursor.h"

namespace {

// Positions count from 1, and entry n - 1 belongs to stripe_n. From the first hand to the solved
// one takes at least 35 presses: 29 on the numbers (4 + 7 + 7 + 10 + 1) and 6 on the suits (1 + 0
// + 1 + 2 + 2).
constexpr int32_t kFirstNumbers[] = {8, 2, 4, 13, 1};
constexpr int32_t kSolvedNumbers[] = {4, 9, 11, 3, 2};
constexpr int32_t kFirstSuits[] = {3, 3, 1, 4, 1};
constexpr int32_t kSolvedSuits[] = {4, 3, 2, 2, 3};

constexpr const char* kSaved = "MINI_POKERGAME_SAVED";
constexpr const char* kSolved = "CH1_SOLVED_POKER_DOOR_PUZZLE";
constexpr const char* kKeyInserted = "CH1_INSERTED_HIGHROLLER_KEY";
constexpr const char* kKeyItem = "HighRollerKey";
constexpr float kMoveSeconds = 0.3f;
constexpr float kPanelSlide = 150.0f;
constexpr float kPanelSeconds = 0.6f;
constexpr uint32_t kKeyTurnMs = 500;
constexpr float kKeyholeFadeSeconds = 0.8f;

QV::String stripeName(int32_t n) { return QV::String("stripe_").concatInt(n); }

// The black window a panel's stripes show through.
void maskStripes(QV::DisplayObjectContainer* panel, QV::DisplayObjectContainer* stripes, float y) {
    if (!panel || !stripes) return;
    auto* mask = new QV::Sprite();
    mask->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    mask->graphics->drawRect(191.0f, y, 254.0f, 69.0f);
    mask->setEnabled(false, false);
    // As a child of the panel, the mask stays put while single stripes move and slides along when
    // the panel opens.
    panel->addChild(mask);
    stripes->setMask(mask);
}

// The range is told by its top alone, so the two ranges need different tops for the right table to
// be chosen.
const int32_t* column(const int32_t* numbers, const int32_t* suits, StripeRange range) {
    return range.top == kNumberStripes.top ? numbers : suits;
}

}  // namespace

float stripeLift(int32_t position) { return static_cast<float>(position - 1) * kStripeCell; }

int32_t clampStripe(int32_t position, StripeRange range) {
    return position < 1 ? 1 : position > range.top ? range.top : position;
}

// A stripe number outside 1 to 5 answers 1 instead of reading past the table. Stripe 4 of the
// numbers reads entry 3, which is 13.
int32_t firstPosition(int32_t stripe, StripeRange range) {
    return stripe < 1 || stripe > 5 ? 1 : column(kFirstNumbers, kFirstSuits, range)[stripe - 1];
}

int32_t solutionPosition(int32_t stripe, StripeRange range) {
    return stripe < 1 || stripe > 5 ? 1 : column(kSolvedNumbers, kSolvedSuits, range)[stripe - 1];
}

PokerDoor::PokerDoor(WindowEntity* host) : Custom_Window(host) {
    disableContentChildren();
    topPanel = part("Top");
    bottomPanel = part("Bottom");
    for (QV::DisplayObjectContainer* panel : {topPanel, bottomPanel}) {
        if (!panel) continue;
        panel->setEnabled(true, false);
        panel->setHitTestMode(1);
    }
    numbers = QV::childContainer(topPanel, "numbers");
    suits = QV::childContainer(bottomPanel, "suits");
    maskStripes(topPanel, numbers, 118.0f);
    maskStripes(bottomPanel, suits, 304.0f);
    for (QV::DisplayObjectContainer* stripes : {numbers, suits})
        if (stripes) stripes->setEnabled(false, false);
    forEachArrow([this](QV::DisplayObjectContainer* arrow, bool upper) {
        if (QV::DisplayObject* face = arrow->getChildAt(0)) face->addRenderFlag(2);
        if (upper)
            listenTo(listeners, arrow, QV::EVENT_MOUSE_DOWN, this, &PokerDoor::onNumberButton);
        else
            listenTo(listeners, arrow, QV::EVENT_MOUSE_DOWN, this, &PokerDoor::onSuitButton);
    });

    bool saved = variableIsTrue(kSaved);
    for (int32_t n = 1; n <= 5; ++n) {
        QV::String name = stripeName(n);
        int32_t number = saved ? PersistentInt(QV::String("Top_").concat(name), 0).getValue() : firstPosition(n, kNumberStripes);
        int32_t suit = saved ? PersistentInt(QV::String("Bottom_").concat(name), 0).getValue() : firstPosition(n, kSuitStripes);
        // The clamp keeps a stored value outside the range from moving a stripe off its cells: 0
        // becomes 1, and a value above the top becomes the top.
        numberPositions[name] = clampStripe(number, kNumberStripes);
        suitPositions[name] = clampStripe(suit, kSuitStripes);
        // The lift is taken from the place where the art was drawn, so it may be applied only once
        // per stripe. On a first opening stripe_1 stands at number 8 and goes up seven cells.
        if (QV::DisplayObject* stripe = QV::childContainer(numbers, name))
            stripe->setY(stripe->localMatrix.ty - stripeLift(numberPositions[name]));
        if (QV::DisplayObject* stripe = QV::childContainer(suits, name))
            stripe->setY(stripe->localMatrix.ty - stripeLift(suitPositions[name]));
    }
    // Needed on opening too: it hides the arrows of stripes already at an end, such as Down_5 in
    // both panels of the first hand, where stripe_5 stands at 1.
    savePositions();

    keyhole = part("KeyholePanel");
    if (keyhole) {
        for (const char* name : {"key", "key_turn"})
            if (QV::DisplayObject* piece = keyhole->getChildByName(name, true)) piece->visible = 0;
    }
    if (variableIsTrue(kSolved))
        showKeyhole();
    else if (handIsWinning())
        // Stored by a press whose stripe move the closing cut short: the
        // panels open as soon as the window shows.
        QV::setTimeout(this, 0, &PokerDoor::onReopenedWinning);
    else
        showWarning("MINI_POKER_DOOR_MATCH");
}

void PokerDoor::onReopenedWinning(int32_t) { checkHand(); }

PokerDoor::~PokerDoor() = default;

Custom_Window* PokerDoor::create(WindowEntity* window) { return new PokerDoor(window); }

template <class F>
void PokerDoor::forEachArrow(F visit) {
    for (QV::DisplayObjectContainer* panel : {topPanel, bottomPanel}) {
        for (int32_t n = 1; n <= 5; ++n) {
            for (const char* way : {"Up_", "Down_"}) {
                if (QV::DisplayObjectContainer* arrow = QV::childContainer(panel, QV::String(way).concatInt(n)))
                    visit(arrow, panel == topPanel);
            }
        }
    }
}

int32_t& PokerDoor::positionOf(std::map<QV::String, int32_t>& positions, const QV::String& stripe) {
    // try_emplace leaves an existing position alone and adds 0 for an unknown stripe, which
    // matches no solution. References into a map survive later insertions, so moveStripe can hold
    // on to the result.
    return positions.try_emplace(stripe, 0).first->second;
}

void PokerDoor::savePositions() {
    for (int32_t n = 1; n <= 5; ++n) {
        QV::String name = stripeName(n);
        PersistentInt(QV::String("Top_").concat(name), 0) = positionOf(numberPositions, name);
        PersistentInt(QV::String("Bottom_").concat(name), 0) = positionOf(suitPositions, name);
    }
    setVariable(kSaved, "true");
    for (int32_t n = 1; n <= 5; ++n) {
        QV::String name = stripeName(n);
        struct {
            QV::DisplayObjectContainer* panel;
            int32_t position;
            StripeRange range;
        } const rows[] = {{topPanel, positionOf(numberPositions, name), kNumberStripes},
                          {bottomPanel, positionOf(suitPositions, name), kSuitStripes}};
        for (const auto& row : rows) {
            if (QV::DisplayObject* up = QV::childContainer(row.panel, QV::String("Up_").concatInt(n)))
                up->visible = row.position >= row.range.top ? 0 : 1;
            if (QV::DisplayObject* down = QV::childContainer(row.panel, QV::String("Down_").concatInt(n)))
                down->visible = row.position <= 1 ? 0 : 1;
        }
    }
}

void PokerDoor::onNumberButton(QV::Event* event) { moveStripe(event, numbers, numberPositions, kNumberStripes); }

void PokerDoor::onSuitButton(QV::Event* event) { moveStripe(event, suits, suitPositions, kSuitStripes); }

void PokerDoor::moveStripe(QV::Event* event, QV::DisplayObjectContainer* stripes,
                           std::map<QV::String, int32_t>& positions, StripeRange range) {
    QV::DisplayObject* arrow = event ? event->target : nullptr;
    // One move at a time for both panels: the tween's target is reckoned from the stripe's present
    // place, so a press in mid-move would leave it between two cells.
    if (busy || !arrow || arrow->name.isEmpty()) return;
    // The last character names the stripe and the start gives the direction: Up_3 moves stripe_3
    // up by one.
    QV::String name = QV::String("stripe_").concat(arrow->name.substring(arrow->name.length() - 1, 1));
    QV::DisplayObjectContainer* stripe = QV::childContainer(stripes, name);
    bool up = arrow->name.indexOf("Up") == 0;
    int32_t& position = positionOf(positions, name);
    // An arrow at its end is hidden; one pressed all the same moves nothing.
    if (!stripe || (up ? position >= range.top : position <= 1)) return;
    QV::playSound("data//audio//SFX//CH1//sfx_poker_door_button.ogg", "SOUND", 1.0f);
    int32_t cut = arrow->name.indexOf("_");
    debugLog(arrow->name.substring(0, cut < 0 ? arrow->name.length() : cut).c_str());
    busy = true;
    // The position changes and is saved at once, while the art needs 0.3 seconds to follow. Up
    // adds 1 and lowers y by one cell, in step with stripeLift.
    position += up ? 1 : -1;
    QV::tweenToCallback(stripe, kMoveSeconds, QV::TWEEN_Y, stripe->localMatrix.ty + (up ? -kStripeCell : kStripeCell),
                        this, &PokerDoor::onStripeMoved);
    savePositions();
}

void PokerDoor::onStripeMoved() {
    checkHand();
    busy = false;
}

bool PokerDoor::handIsWinning() {
    if (numberPositions.empty()) return false;
    for (int32_t n = 1; n <= 5; ++n) {
        QV::String name = stripeName(n);
        if (positionOf(numberPositions, name) != solutionPosition(n, kNumberStripes)) return false;
        if (positionOf(suitPositions, name) != solutionPosition(n, kSuitStripes)) return false;
    }
    return true;
}

void PokerDoor::checkHand() {
    if (!handIsWinning()) return;
    forEachArrow([](QV::DisplayObjectContainer* arrow, bool) { arrow->visible = 0; });
    QV::playSound("data//audio//SFX//CH1//sfx_poker_door_reveal.ogg", "SOUND", 1.0f);
    // The top panel's tween alone calls back, so showKeyhole runs once for the pair.
    if (topPanel)
        QV::tweenToCallback(topPanel, kPanelSeconds, QV::TWEEN_Y, topPanel->localMatrix.ty - kPanelSlide, this,
                            &PokerDoor::showKeyhole);
    if (bottomPanel) QV::tweenTo(bottomPanel, kPanelSeconds, QV::TWEEN_Y, bottomPanel->localMatrix.ty + kPanelSlide);
    setVariable(kSolved, "true");
    // The section may close the window and delete this puzzle, so the handle is asked before a
    // member is read. Without a top panel no tween would bring up the keyhole, and it is shown
    // here.
    QV::Handle<Custom_Window> self(this);
    runBlockSections("101");
    if (self.get() && !topPanel) showKeyhole();
}

// Reached after the slide or straight from the constructor of a solved door, where the panels have
// not moved and are simply hidden.
void PokerDoor::showKeyhole() {
    for (QV::DisplayObjectContainer* panel : {topPanel, bottomPanel})
        if (panel) panel->visible = 0;
    if (!keyhole) return;
    keyhole->setEnabled(true, false);
    if (variableIsTrue(kKeyInserted))
        showKey();
    else
        listeners.add(keyhole, QV::EVENT_CLICK, this, &PokerDoor::onKeyholeClick);
}

void PokerDoor::showKey() {
    QV::DisplayObject* key = QV::childOf(keyhole, "key");
    if (!key) return;
    key->setEnabled(true, false);
    key->visible = 1;
    listenTo(listeners, key, QV::EVENT_CLICK, this, &PokerDoor::onKeyClick);
}

void PokerDoor::onKeyholeClick(QV::Event*) {
    if (!gameSession().cursorObject || !gameSession().cursorObject->getCursorName().equals(kKeyItem)) {
        showWarning("DOOR_NEED_HIGHROLLER_KEY");
        return;
    }
    QV::playSound("data//audio//SFX//CH1//sfx_keyinsert.ogg", "Sound", 1.0f);
    // Taken off once the key goes in; otherwise a later click on the keyhole would ask for the
    // item again.
    listeners.remove(keyhole, QV::EVENT_CLICK, this, &PokerDoor::onKeyholeClick);
    useUpItem(kKeyItem);
    showKey();
    setVariable(kKeyInserted, "true");
}

void PokerDoor::onKeyClick(QV::Event* event) {
    QV::playSound("data//audio//SFX//CH1//sfx_insert_key.ogg", "Sound", 1.0f);
    // The lock lasts through the 500 ms turn and the 0.8 second fade, about 1.3 seconds, and is
    // given back in onKeyholeFaded. Closing the window earlier cancels the pending step, and the
    // base destructor returns the lock.
    lockInput();
    QV::DisplayObject* key = event && event->target ? event->target : nullptr;
    if (key) {
        listeners.remove(key, QV::EVENT_CLICK, this, &PokerDoor::onKeyClick);
        key->visible = 0;
    }
    if (QV::DisplayObject* turn = QV::childOf(keyhole, "key_turn")) turn->visible = 1;
    QV::setTimeout(this, kKeyTurnMs, &PokerDoor::fadeKeyhole);
}

void PokerDoor::fadeKeyhole(int32_t) {
    // Without a keyhole there is nothing to fade, but the lock still has to be released and the
    // section run.
    if (!keyhole) {
        onKeyholeFaded();
        return;
    }
    QV::tweenToCallback(keyhole, kKeyholeFadeSeconds, QV::TWEEN_ALPHA, 0.0f, this, &PokerDoor::onKeyholeFaded);
}

void PokerDoor::onKeyholeFaded() {
    releaseInput();
    runBlockSections("76");
}
