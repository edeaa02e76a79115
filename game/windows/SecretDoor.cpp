/*
 * Hangs bells on a door and then checks the order in which they are rung. A saved variable tells
 * which of the two stages the window opens in: before it is set, clicks on the content try to hang
 * the bells; afterwards that listener is gone and each bell listens for itself. A ring locks input
 * and extends or resets the sequence at once, while the animation's end releases the lock and
 * tests for the whole melody.
 */
#include "game/windows/SecretDoor.h"

#include <string_view>

#include "engine/display/EventTypes.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/script/ScriptSceneQueries.h"

namespace {

constexpr const char* kBellsInserted = "CH2_BELL_INSERTED";
constexpr const char* kBell = "Bell";
constexpr int32_t kBellsToHang = 3;
constexpr int32_t kBellsHungSection = 518;
constexpr const char* kMelodySection = "502";
constexpr int32_t kBellCount = 4;

// By bell number.
constexpr const char* kBellSounds[kBellCount] = {
    "data//audio//SFX//CH5//sfx_bell_2.ogg", "data//audio//SFX//CH5//sfx_bell_1.ogg",
    "data//audio//SFX//CH5//sfx_bell_3.ogg", "data//audio//SFX//CH5//sfx_bell_4.ogg"};

}  // namespace

// The length of the sequence is the index of the note due: after "001" the length is 3 and the
// melody "0012320" has '2' there. Once all seven notes are in, no bell fits.
bool isNextBell(const QV::String& sequence, char bell) {
    std::string_view melody(secretDoorBellOrder);
    size_t at = static_cast<size_t>(sequence.length());
    return at < melody.size() && melody[at] == bell;
}

SecretDoor::SecretDoor(WindowEntity* host) : Custom_Window(host) {
    disableContentChildren();
    listenTo(listeners, content, QV::EVENT_CLICK, this, &SecretDoor::onContentClick, &setSpyglassCursor);
    showHungBells(false);
    if (getVariable(kBellsInserted).equals("true")) {
        showHungBells(true);
        stopListeningTo(listeners, content, QV::EVENT_CLICK, this, &SecretDoor::onContentClick, &setSpyglassCursor);
        armBells();
    }
}

SecretDoor::~SecretDoor() = default;

Custom_Window* SecretDoor::create(WindowEntity* window) { return new SecretDoor(window); }

// The number becomes a single character, so n must stay within 0 to 9; 3 gives "bell3".
QV::Sprite* SecretDoor::bell(int32_t n) const {
    char name[] = {'b', 'e', 'l', 'l', static_cast<char>('0' + n), '\0'};
    return spritePart(name);
}

// "bell2" is always on its hook.
void SecretDoor::showHungBells(bool visible) {
    for (int32_t n : {0, 1, 3})
        if (QV::Sprite* b = bell(n)) b->visible = visible ? 1 : 0;
}

void SecretDoor::onContentClick(QV::Event*) {
    if (!holding(kBell)) {
        showWarning("NEED_BELL");
        return;
    }
    // All three bells are hung in one go, so holding one or two changes nothing but the warning
    // shown.
    if (heldCount(kBell) != kBellsToHang) {
        showWarning("NEED_MORE_BELLS");
        return;
    }
    // Only the bells held are taken: the count never goes below none.
    for (int32_t held = heldCount(kBell); held > 0; --held) useUpItem(kBell);
    QV::playSound("data/audio/SFX/CH5/sfx_bells_placed.ogg", "sfx", 1.0f);
    // Saved before the section runs, so a window opened later starts with the bells hung even if
    // this one is closed by it.
    setVariable(kBellsInserted, "true");
    // The section may close the window, and this puzzle with it; the bells
    // are hung all the same.
    QV::Handle<Custom_Window> self(this);
    runSectionByNumber(kBellsHungSection);
    if (!self.get()) return;
    showHungBells(true);
    stopListeningTo(listeners, content, QV::EVENT_CLICK, this, &SecretDoor::onContentClick, &setSpyglassCursor);
    armBells();
}

// Also the reset after a wrong note. The wrong bell is not kept as a new first note: after "00",
// another '0' empties the sequence, and the melody starts again with the next ring.
void SecretDoor::armBells() {
    sequence = "";
    for (int32_t n = 0; n < kBellCount; ++n) {
        QV::Sprite* b = bell(n);
        if (!b) continue;
        b->setEnabled(true, false);
        listenTo(listeners, b, QV::EVENT_CLICK, this, &SecretDoor::onBellClick);
    }
}

void SecretDoor::onBellClick(QV::Event* event) {
    auto* b = event ? dynamic_cast<QV::Sprite*>(event->target) : nullptr;
    // One bell rings at a time.
    if (!b || b->name.isEmpty() || holdsInputLock()) return;
    char digit = b->name.view().back();
    // The last character of the name indexes kBellSounds, so anything outside '0' to '3' is turned
    // away here.
    if (digit < '0' || digit >= '0' + kBellCount) return;
    ringingBell = b;
    gotoLabel(b, "start", true);
    listeners.add(b, QV::EVENT_ENTER_FRAME, this, &SecretDoor::onBellAnimationFrame);
    lockInput();
    QV::playSound(kBellSounds[digit - '0'], "Sound", 1.0f);
    if (isNextBell(sequence, digit)) {
        char note[] = {digit, '\0'};
        sequence.append(note);
    } else {
        armBells();
    }
}

void SecretDoor::onBellAnimationFrame(QV::Event*) {
    QV::Sprite* b = ringingBell.get();
    if (!b || !atLabel(b, "end")) return;
    gotoLabel(b, "end", false);
    listeners.remove(b, QV::EVENT_ENTER_FRAME, this, &SecretDoor::onBellAnimationFrame);
    releaseInput();
    // Tested only after the ring has played out, so the last bell is seen and heard before the
    // section starts.
    if (sequence.equals(secretDoorBellOrder)) runBlockSections(kMelodySection);
}
