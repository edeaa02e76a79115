/*
 * Holds the colours of four emblems in a map and compares it with a fixed target after each click
 * on an emblem. The constructor sets the emblems to red and decides by a game variable what takes
 * clicks: the whole content, which answers with a warning, or the emblems. Colours are not stored,
 * so a reopened window starts again at red. A match fades the door in under the input lock and
 * then runs the solved section.
 */
#include "game/windows/MaximeDoor.h"

#include "engine/display/EventTypes.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"

namespace {

// Sic: the name is kept as profiles store it.
constexpr const char* kGotCombination = "CH6_GOT_MICROSCOPE_COMBONATION";
constexpr const char* kMaximeDoorSolvedSection = "31";
constexpr const char* kMaximeDoorGroup = "sfx";
constexpr float kMaximeDoorFadeSeconds = 0.8f;
constexpr int32_t kEmblemCount = 4;

constexpr const char* kCycle[] = {"red", "green", "blue", "yellow"};

}  // namespace

QV::String nextEmblemColour(const QV::String& colour) {
    constexpr int32_t count = static_cast<int32_t>(sizeof kCycle / sizeof kCycle[0]);
    // The remainder closes the round: yellow has index 3, and (3 + 1) % 4 gives 0, which is red.
    for (int32_t i = 0; i < count; ++i)
        if (colour.equals(kCycle[i])) return kCycle[(i + 1) % count];
    return kCycle[0];
}

bool emblemsOpenTheDoor(const std::map<QV::String, QV::String>& colours) {
    static const std::map<QV::String, QV::String> target{
        {"emblem1", "yellow"}, {"emblem2", "yellow"}, {"emblem3", "red"}, {"emblem4", "green"}};
    // Map equality covers keys as well as colours, so a missing or extra entry fails. From red
    // throughout, it takes three clicks each on emblem1 and emblem2, none on emblem3 and one on
    // emblem4.
    return colours == target;
}

MaximeDoor::MaximeDoor(WindowEntity* host) : Custom_Window(host) {
    disableContentChildren();
    for (int32_t n = 1; n <= kEmblemCount; ++n) {
        QV::String name("emblem");
        name.appendInt(n);
        colours[name] = kCycle[0];
        showColour(emblem(n), kCycle[0]);
    }
    if (QV::DisplayObject* door = part("open_door")) door->setAlpha(0.0f);
    listenTo(listeners, content, QV::EVENT_CLICK, this, &MaximeDoor::onContentClick, &setSpyglassCursor);
    if (!getVariable(kGotCombination).equals("true")) return;
    stopListeningTo(listeners, content, QV::EVENT_CLICK, this, &MaximeDoor::onContentClick, &setSpyglassCursor);
    for (int32_t n = 1; n <= kEmblemCount; ++n) {
        QV::DisplayObjectContainer* e = emblem(n);
        if (!e) continue;
        e->setEnabled(true, false);
        listenTo(listeners, e, QV::EVENT_CLICK, this, &MaximeDoor::onEmblemClick);
    }
}

MaximeDoor::~MaximeDoor() = default;

Custom_Window* MaximeDoor::create(WindowEntity* window) { return new MaximeDoor(window); }

QV::DisplayObjectContainer* MaximeDoor::emblem(int32_t n) const {
    char name[] = {'e', 'm', 'b', 'l', 'e', 'm', static_cast<char>('0' + n), '\0'};
    return part(name);
}

void MaximeDoor::showColour(QV::DisplayObjectContainer* e, const QV::String& colour) {
    if (!e) return;
    // The children are hidden first, then the one named after the colour is shown; with no child
    // of that name, none is visible.
    for (const QV::Handle<QV::DisplayObject>& child : e->children)
        if (QV::DisplayObject* c = child.get()) c->visible = 0;
    if (QV::DisplayObject* shown = e->getChildByName(colour, true)) shown->visible = 1;
}

void MaximeDoor::onContentClick(QV::Event*) { showWarning("CH6_NEED_MICROSCOPE_COMBINATION"); }

void MaximeDoor::onEmblemClick(QV::Event* event) {
    QV::DisplayObjectContainer* e = event && event->target ? event->target->asContainer() : nullptr;
    if (!e) return;
    // Looked up with find, since indexing would add an entry for an unknown name and the map could
    // then no longer equal the target.
    auto it = colours.find(e->name);
    if (it == colours.end()) return;
    QV::playSound("data/audio/SFX/CH6/sfx_button_click.ogg", kMaximeDoorGroup, 1.0f);
    it->second = nextEmblemColour(it->second);
    showColour(e, it->second);
    checkEmblems();
}

void MaximeDoor::checkEmblems() {
    if (!emblemsOpenTheDoor(colours)) return;
    QV::DisplayObjectContainer* door = part("open_door");
    QV::playSound("data/audio/SFX/CH6/sfx_door_open5.ogg", kMaximeDoorGroup, 1.0f);
    lockInput();
    // With no door art there is no tween whose end would call onDoorOpened and give the lock back,
    // so it is called directly.
    if (!door) {
        onDoorOpened();
        return;
    }
    door->visible = 1;
    door->setAlpha(0.0f);
    QV::tweenToCallback(door, kMaximeDoorFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &MaximeDoor::onDoorOpened);
}

void MaximeDoor::onDoorOpened() {
    releaseInput();
    runBlockSections(kMaximeDoorSolvedSection);
}
