/*
 * Runs a light-switching puzzle in which the grid holds the state and the art only mirrors it. The
 * constructor ties each grid tile to its clickable part and its light by number. A click is traced
 * back from the art to its tile, the grid switches that tile and its neighbours, and just the
 * lights that changed are redrawn. Once all are lit, the rod's timeline takes over: a frame
 * listener rings the bells and calls the win at the "end" label.
 */
#include "game/minigames/FloorSelection.h"

#include "engine/core/DebugLog.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/Custom_Window.h"

namespace FloorSelectionRules {

// Skips 13: index 11 gives 12, index 12 gives 14 and index 15 gives 17.
int32_t tileNumber(int32_t index) { return index < 12 ? index + 1 : index + 2; }

FloorGrid::FloorGrid() {
    for (int32_t i = 0; i < kTileCount; ++i)
        addTile(static_cast<float>(i % 4), static_cast<float>(i / 4), tileNumber(i));
}

// Tiles come in row order, so each edge is made with the second of its tiles.
void FloorGrid::addTile(float x, float y, int32_t number) {
    auto tile = std::make_unique<FloorTile>();
    tile->point = {x, y};
    tile->number = number;
    graph.nodes.push(std::move(tile));
    const QV::Point around[] = {{x, y + 1.0f}, {x, y - 1.0f}, {x + 1.0f, y}, {x - 1.0f, y}};
    // Neighbours not added yet are not found and make their edge later. The tile at (1, 1) joins
    // (1, 0) and (0, 1) here, while (1, 2) and (2, 1) join it when they are added.
    for (const QV::Point& p : around)
        if (findTile(p.x, p.y)) graph.edges.addEdge({x, y}, p);
}

FloorTile* FloorGrid::tileAt(int32_t index) const {
    if (index < 0 || index >= graph.nodes.count()) return nullptr;
    // The downcast relies on every node being a FloorTile, as addTile makes them; a plain node
    // pushed into the public graph would break it.
    return static_cast<FloorTile*>(graph.nodes[index].get());
}

FloorTile* FloorGrid::findTile(float x, float y) const {
    // Exact comparison of floats works because the coordinates are small whole numbers.
    for (const std::unique_ptr<PointGraphNode>& node : graph.nodes)
        if (node->point.x == x && node->point.y == y) return static_cast<FloorTile*>(node.get());
    return nullptr;
}

FloorTile* FloorGrid::tileShownBy(const QV::DisplayObject* part) const {
    for (int32_t i = 0; i < graph.nodes.count(); ++i)
        if (tileAt(i)->tile == part) return tileAt(i);
    return nullptr;
}

// A corner press switches three tiles, an edge press four and an inner press five. Pressing tile 1
// switches 2, 5 and 1, and pressing it again undoes that. A null tile switches nothing.
std::vector<FloorTile*> FloorGrid::press(FloorTile* tile) {
    std::vector<FloorTile*> switched;
    if (!tile) return switched;
    for (const QV::Point& p : graph.edges.neighbours(tile->point))
        if (FloorTile* neighbour = findTile(p.x, p.y)) switched.push_back(neighbour);
    switched.push_back(tile);
    for (FloorTile* t : switched) t->lit = !t->lit;
    return switched;
}

bool FloorGrid::allLit() const {
    for (int32_t i = 0; i < graph.nodes.count(); ++i)
        if (!tileAt(i)->lit) return false;
    return true;
}

}  // namespace FloorSelectionRules

using namespace FloorSelectionRules;

namespace {

constexpr const char* kFloorSelectionArt = "data/swf/minigames/27_PUZ_FloorSelection.qvf";

struct Bell {
    uint32_t frame;
    const char* sound;
};
// The first bell is not listed: checkLights rings it as the rod starts.
constexpr Bell kBells[] = {{24, "data/audio/SFX/CH4/sfx_bell_2.ogg.ogg"},
                           {49, "data/audio/SFX/CH4/sfx_bell_3.ogg.ogg"},
                           {78, "data/audio/SFX/CH4/sfx_bell_4.ogg.ogg"}};

QV::String point(const char* before, const QV::Point& p) {
    QV::String line(before);
    line.append("x: ");
    line.appendFloat(p.x);
    line.append(" y: ");
    line.appendFloat(p.y);
    return line;
}

}  // namespace

Minigame* FloorSelection::create(MinigameEntity* host) { return new FloorSelection(host); }

FloorSelection::FloorSelection(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kFloorSelectionArt)) return;
    if (QV::DisplayObject* thirteen = part("number13")) thirteen->visible = 0;
    rod = dynamic_cast<QV::Sprite*>(part("rrod"));
    if (rod) {
        if (QV::Timeline* t = rod->timeline.get()) t->gotoAndStop(0u);
        rod->setEnabled(false, false);
        rod->visible = 0;
    }
    for (const char* decoration : {"light", "shadow"})
        if (QV::DisplayObject* d = part(decoration)) d->setEnabled(false, false);
    for (int32_t i = 0; i < kTileCount; ++i) {
        FloorTile* t = grid.tileAt(i);
        // The art is named by tile number, not index, so index 12 binds "on14" and "n14".
        t->light = part(QV::String("on").concatInt(t->number).c_str());
        t->tile = part(QV::String("n").concatInt(t->number).c_str());
        debugLog(QV::String("n").concatInt(t->number).c_str());
        listenTo(listeners, t->tile, QV::EVENT_CLICK, this, &FloorSelection::onTileClick);
        if (t->light) {
            // Agrees with the grid, where every tile starts unlit.
            t->light->visible = 0;
            t->light->setEnabled(false, false);
        }
    }
}

FloorSelection::~FloorSelection() = default;

bool FloorSelection::win() {
    host->winGame();
    return true;
}

void FloorSelection::getHintKey(QV::String& key) {
    pickHintKey(key, "PUZ_FLOOR_SELECTION_DEFAULT", "PUZ_FLOOR_SELECTION_HINT");
}

void FloorSelection::onTileClick(QV::Event* event) {
    QV::playSound("data/audio/SFX/CH4/sfx_button_click.ogg", "sfx", 1.0f);
    FloorTile* clicked = grid.tileShownBy(event ? event->target : nullptr);
    if (!clicked) return;
    debugLog(point("Clicked ", clicked->point).c_str());
    for (FloorTile* t : grid.press(clicked)) {
        if (t != clicked) debugLog(point("", t->point).c_str());
        if (t->light) t->light->visible = t->lit ? 1 : 0;
    }
    debugLog("");
    checkLights();
}

void FloorSelection::checkLights() {
    if (!grid.allLit()) return;
    for (int32_t i = 0; i < kTileCount; ++i)
        if (QV::DisplayObject* tile = grid.tileAt(i)->tile) tile->visible = 0;
    QV::playSound("data/audio/SFX/CH4/sfx_bell_1.ogg.ogg", "sfx", 1.0f);
    QV::Timeline* t = rod ? rod->timeline.get() : nullptr;
    // Without a rod to animate, no frame event would ever reach the "end" label, so the win is
    // given here.
    if (!t) {
        win();
        return;
    }
    rod->visible = 1;
    t->gotoAndPlay(1u);
    // The watch starts from the rod's present frame before the listener is added, so the bells are
    // judged from this run of the animation.
    rodWatch.restart(t->currentFrame);
    listeners.add(rod, QV::EVENT_ENTER_FRAME, this, &FloorSelection::onRodFrame);
}

void FloorSelection::onRodFrame(QV::Event*) {
    QV::Timeline* t = rod ? rod->timeline.get() : nullptr;
    if (!t) return;
    rodWatch.look(t);
    // Bells come before the test for the end, so one passed in the same step as the end still
    // rings.
    for (const Bell& bell : kBells)
        if (rodWatch.passed(bell.frame)) QV::playSound(bell.sound, "sfx", 1.0f);
    if (!t->getCurrentLabel().equals("end")) return;
    // Removed before the win so that a further frame at "end" cannot win a second time.
    listeners.remove(rod, QV::EVENT_ENTER_FRAME, this, &FloorSelection::onRodFrame);
    t->gotoAndStop(QV::String("end"));
    win();
}
