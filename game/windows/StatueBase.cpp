/*
 * Lets four objects be dragged to their own places and runs a section when the last one is in.
 * Part names carry the logic: an object's name with "_take", "_target" or "_placed" is the loose
 * piece, the spot that accepts it, and the piece in position. The constructor sets the parts up by
 * suffix and then applies the saved variables, and each accepted drop sets one variable and checks
 * all four.
 */
#include "game/windows/StatueBase.h"

#include <vector>

#include "engine/core/StringSuffix.h"
#include "engine/display/EventTypes.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/MessageEntity.h"
#include "game/session/Cursor.h"

namespace {

constexpr const char* kObjects[] = {"bag", "hose", "timer", "turpentine"};
constexpr const char* kPlacedSection = "36";

// The saved flag's name comes from the object's: "bag" gives "STATUEBASE_BAG_PLACED".
QV::String placedVariable(const QV::String& object) {
    return QV::String("STATUEBASE_").concat(object.toUpperCase()).concat(QV::String("_PLACED"));
}

bool allPlaced() {
    for (const char* object : kObjects)
        if (!getVariable(placedVariable(object)).equals("true")) return false;
    return true;
}

}  // namespace

// Cuts at the first underscore, so "hose_take" gives "hose"; a name without one is returned whole.
QV::String statueObjectOf(const QV::String& partName) {
    int32_t cut = partName.indexOf("_");
    return cut < 0 ? partName : partName.substring(0, cut);
}

// "hose_take" fits "hose_target" and not "bag_target".
bool statuePieceFits(const QV::String& pieceName, const QV::String& targetName) {
    return !pieceName.isEmpty() && targetName.equals(statueObjectOf(pieceName).concat(QV::String("_target")));
}

StatueBase::StatueBase(WindowEntity* host) : Custom_Window(host) {
    showWarning("MINI_STATUE_BASE_ACTIVE");
    if (!content) return;
    std::vector<QV::DisplayObject*> pieces;
    for (const QV::Handle<QV::DisplayObject>& h : content->children) {
        QV::DisplayObject* child = h.get();
        if (!child) continue;
        if (QV::endsWith(child->name, "_placed")) {
            child->visible = 0;
        } else if (QV::endsWith(child->name, "_take")) {
            child->visible = 1;
            child->setEnabled(true, false);
            child->setHitTestMode(1);
            listenTo(listeners, child, QV::EVENT_DROP, this, &StatueBase::onPieceDrop);
            child->setDraggable(true);
            pieces.push_back(child);
        } else if (QV::endsWith(child->name, "_target")) {
            child->setEnabled(true, false);
        }
    }
    // Done after the walk over the children, when each piece already has its drop listener.
    for (QV::DisplayObject* piece : pieces) catchMissedDrops(piece);
    // Must follow the setup by suffix, which shows each loose piece and hides each placed one;
    // objects placed earlier are switched over here.
    for (const char* object : kObjects) {
        if (!getVariable(placedVariable(object)).equals("true")) continue;
        QV::String name(object);
        showPart(name.concat(QV::String("_take")).c_str(), false);
        showPart(name.concat(QV::String("_target")).c_str(), false);
        showPart(name.concat(QV::String("_placed")).c_str(), true);
    }
}

StatueBase::~StatueBase() = default;

Custom_Window* StatueBase::create(WindowEntity* window) { return new StatueBase(window); }

// A drop reaches the piece once for what lies under the pointer and once for
// each of its ancestors; only the piece's own place takes it.
void StatueBase::onPieceDrop(QV::DropEvent* event) {
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
    QV::DisplayObject* target = event ? event->target : nullptr;
    QV::DisplayObject* piece = event ? event->dragged : nullptr;
    if (!target || !piece || target->name.isEmpty()) return;
    if (!statuePieceFits(piece->name, target->name)) return;
    QV::String object = statueObjectOf(piece->name);
    QV::String variable = placedVariable(object);
    // A repeated drop of a placed object ends here, so it can't run the section again.
    if (getVariable(variable).equals("true")) return;
    showPart(object.concat(QV::String("_placed")).c_str(), true);
    piece->visible = 0;
    target->visible = 0;
    // Set before allPlaced reads the variables, or the fourth piece would not count and the
    // section would not run.
    setVariable(variable, "true");
    if (allPlaced()) runBlockSections(kPlacedSection);
}
