/*
 * Keeps a board of pipe pieces on two levels: a logical one, where connector names and frames
 * decide at once what is joined and whether the puzzle is solved, and an animated one, where
 * connectors play frame by frame and hand the flow on. A click goes through placeOf to
 * rotateBlock, which starts the tweens, updates `pieces` straight away, then traces and tests the
 * new layout. The animated flow resumes in afterRotation and runs on through startFlow,
 * playConnector, onConnectorFrame and propagateFlow. Both levels read `pieces`, so it must hold
 * the layout the tweens are heading for, not the one on screen.
 */
#include "game/minigames/MachineDisable.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Sprite.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/script/MinigameEntity.h"

namespace MachineDisableRules {

const Board<int32_t> kStartFrames{{{0, 1, 4, 1, 4, 5, 3, 1, 0},
                                   {3, 2, 1, 0, 2, 2, 1, 5, 0},
                                   {1, 4, 5, 3, 1, 5, 0, 3, 5},
                                   {3, 2, 3, 4, 6, 5, 2, 0, 4},
                                   {2, 4, 5, 0, 4, 5, 4, 2, 3},
                                   {3, 4, 3, 2, 2, 0, 4, 1, 0},
                                   {2, 3, 1, 4, 3, 3, 0, 4, 4},
                                   {5, 0, 0, 0, 4, 2, 0, 0, 5},
                                   {3, 2, 5, 1, 3, 1, 5, 3, 2}}};

// The four frames of each entry are the shapes with an opening on the board's edge there. The
// source at row 0 needs side 1, which frames 2, 3, 5 and 6 have; the outlet at row 2, column 0
// needs side 4, which 1, 2, 4 and 6 have. Changing a place therefore means changing its frames
// too.
const std::array<EndPlace, 4> kEnds{{{{0, 4}, {2, 3, 5, 6}},
                                     {{2, 0}, {1, 2, 4, 6}},
                                     {{7, 8}, {0, 3, 4, 6}},
                                     {{8, 1}, {0, 1, 5, 6}}}};

Place blockOf(Place clicked) {
    // The limit is kSize - 2, or 7, so that corner + 1 stays on the board: a click on row 8,
    // column 3 gives the corner at row 7, column 3.
    return {std::clamp(clicked.row, 0, kSize - 2), std::clamp(clicked.column, 0, kSize - 2)};
}

std::vector<QV::String> connectorsOf(int32_t frame) {
    // The two open sides of each elbow and straight, by frame.
    static constexpr int32_t kOpen[6][2] = {{2, 3}, {4, 3}, {1, 4}, {1, 2}, {4, 2}, {1, 3}};
    std::vector<QV::String> names;
    // Frame 6 opens on all four sides, so it gets one connector for each entry side, with the
    // other three as exits: entry 2 gives "flow_2_1_3_4".
    if (frame == 6) {
        for (int32_t in = 1; in <= 4; ++in) {
            QV::String name = QV::String("flow_").concatInt(in);
            for (int32_t out = 1; out <= 4; ++out)
                if (out != in) name = name.concat("_").concatInt(out);
            names.push_back(name);
        }
    } else if (frame >= 0 && frame < 6) {
        // An elbow or straight can be run through both ways, so it yields two names: frame 0 gives
        // "flow_2_3" and "flow_3_2". A frame outside 0 to 6 yields none.
        const int32_t* sides = kOpen[frame];
        names.push_back(QV::String("flow_").concatInt(sides[0]).concat("_").concatInt(sides[1]));
        names.push_back(QV::String("flow_").concatInt(sides[1]).concat("_").concatInt(sides[0]));
    }
    return names;
}

bool follow(Place from, int32_t side, Place& to, int32_t& entry) {
    // For sides 1 to 4 the outputs are written even when the step leaves the board: side 1 from
    // row 0 sets row -1 and returns false. Callers must test the result before they use `to` as an
    // index.
    switch (side) {
        case 1:
            to = {from.row - 1, from.column}, entry = 3;
            return from.row > 0;
        case 2:
            to = {from.row, from.column + 1}, entry = 4;
            return from.column < kSize - 1;
        case 3:
            to = {from.row + 1, from.column}, entry = 1;
            return from.row < kSize - 1;
        case 4:
            to = {from.row, from.column - 1}, entry = 2;
            return from.column > 0;
        default:
            return false;
    }
}

namespace {

// The connector leaves by the sides named after "flow_" and its entry side,
// one digit every two characters.
void traceFrom(const ConnectorsAt& connectorsAt, std::vector<Place>& reached, Place at, int32_t entry) {
    // A place already reached ends this branch; without that, pipes joined in a ring would recurse
    // without end.
    if (std::find(reached.begin(), reached.end(), at) != reached.end()) return;
    QV::String prefix = QV::String("flow_").concatInt(entry);
    for (const QV::String& name : connectorsAt(at)) {
        if (!name.view().starts_with(prefix.view())) continue;
        // The place counts as reached only once a connector with the right entry side is found, so
        // a neighbour whose shape is closed on that side stays out. It is recorded before the
        // exits are followed, which is what lets the check at the top stop a ring.
        reached.push_back(at);
        // The exits start at index 7: "flow_1_2_3_4" leaves "2_3_4", and dropping two characters
        // at a time visits 2, 3 and 4. The length test keeps substr from throwing on a shorter
        // name.
        std::string_view rest = name.length() > 7 ? name.view().substr(7) : std::string_view();
        while (!rest.empty()) {
            Place next;
            int32_t nextEntry = 0;
            if (follow(at, rest[0] - '0', next, nextEntry)) traceFrom(connectorsAt, reached, next, nextEntry);
            if (rest.size() <= 2) break;
            rest.remove_prefix(2);
        }
    }
}

}  // namespace

std::vector<Place> traceFlow(const ConnectorsAt& connectorsAt) {
    std::vector<Place> reached;
    traceFrom(connectorsAt, reached, kEnds[0].place, 1);
    return reached;
}

bool solved(const std::vector<Place>& reached, const std::function<int32_t(Place)>& frameAt) {
    for (const EndPlace& end : kEnds) {
        // Being reached is not enough. A frame 3 piece at row 2, column 0 can be reached from
        // above, yet it leads on to the right and not out to the left, so the frame is tested as
        // well.
        if (std::find(reached.begin(), reached.end(), end.place) == reached.end()) return false;
        int32_t frame = frameAt(end.place);
        if (std::find(end.frames.begin(), end.frames.end(), frame) == end.frames.end()) return false;
    }
    return true;
}

}  // namespace MachineDisableRules

using namespace MachineDisableRules;

namespace {

constexpr const char* kMachineDisableArt = "data/swf/minigames/45_PUZ_MachineDisable.qvf";
constexpr const char* kPipeSymbol = "pipe\\69";
constexpr float kLeft = 287.0f;
constexpr float kTop = 120.0f;
constexpr float kStep = 50.0f;

float xOf(int32_t column) { return kLeft + kStep * static_cast<float>(column); }
float yOf(int32_t row) { return kTop + kStep * static_cast<float>(row); }

// A sprite without a timeline reads as frame 0, the same value as an empty connector.
uint32_t frameOf(QV::Sprite* sprite) {
    QV::Timeline* t = QV::timelineOf(sprite);
    return t ? t->currentFrame : 0;
}

bool onLastFrame(QV::Sprite* sprite) {
    QV::Timeline* t = QV::timelineOf(sprite);
    // Frames count from 0, so a clip of 10 is at its end on frame 9. Adding 1 on the left avoids
    // subtracting from an unsigned count.
    return t && t->frameCount > 0 && t->currentFrame + 1 >= t->frameCount;
}

// The connectors of the shape a piece shows: the sprites named "flow..." in its "piece" clip.
std::vector<QV::Sprite*> connectorsIn(QV::Sprite* piece) {
    std::vector<QV::Sprite*> out;
    QV::DisplayObject* clip = QV::childOf(piece, "piece");
    QV::DisplayObjectContainer* c = QV::containerOf(clip);
    if (!c) return out;
    for (const QV::Handle<QV::DisplayObject>& h : c->children) {
        auto* connector = dynamic_cast<QV::Sprite*>(h.get());
        if (connector && connector->name.view().starts_with("flow")) out.push_back(connector);
    }
    return out;
}

// Every finished connector of the piece empty again; those still running go on.
void drainPiece(QV::Sprite* piece) {
    // Going back to frame 0 also makes the connector playable again, as playConnector refuses any
    // other frame.
    for (QV::Sprite* connector : connectorsIn(piece))
        if (onLastFrame(connector)) QV::timelineOf(connector)->gotoAndStop(0u);
}

// Folds a place into the single integer a timeout can carry: row 3, column 4 becomes 31, and
// afterRotation gets back 31 / 9 = 3 and 31 % 9 = 4.
int32_t packed(Place p) { return p.row * MachineDisableRules::kSize + p.column; }

}  // namespace

Minigame* MachineDisable::create(MinigameEntity* host) { return new MachineDisable(host); }

MachineDisable::MachineDisable(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kMachineDisableArt)) return;
    gears = dynamic_cast<QV::Sprite*>(part("Anim_GearsOfIron"));
    steam = dynamic_cast<QV::Sprite*>(part("Anim_SteamPunk"));
    QV::stopAt(gears, 0u);
    // This runs before the pipe pieces are added, so it turns off the fixed art and leaves the
    // pieces able to take clicks.
    for (const QV::Handle<QV::DisplayObject>& h : artClip->children)
        if (QV::DisplayObject* child = h.get()) child->setEnabled(false, false);
    highlight = part("highlight");
    if (highlight) highlight->visible = 0;
    auto* pipe = dynamic_cast<QV::Sprite*>(part("pipe"));
    if (pipe) pipe->visible = 0;
    // The hidden "pipe" clip serves as the way to the symbol library from which the 81 pieces are
    // made.
    QV::Timeline* template_ = QV::timelineOf(pipe);
    QV::SymbolLibrary* library = template_ ? template_->library.get() : nullptr;
    if (!library) {
        debugLog("ERROR: The pipe pieces cannot be made");
        return;
    }
    for (int32_t row = 0; row < MachineDisableRules::kSize; ++row) {
        for (int32_t column = 0; column < MachineDisableRules::kSize; ++column) {
            QV::DisplayObject* made = library->createInstance(kPipeSymbol);
            auto* piece = dynamic_cast<QV::Sprite*>(made);
            // An instance that is not a sprite is given up and its slot stays null. rotateBlock
            // will then not turn a block that includes that slot.
            if (!piece) {
                if (made) QV::deleteLater(made);
                continue;
            }
            artClip->addChild(piece);
            piece->setPosition(xOf(column), yOf(row));
            if (QV::Timeline* t = QV::timelineOf(piece))
                t->gotoAndStop(static_cast<uint32_t>(kStartFrames[row][column]));
            listeners.add(piece, QV::EVENT_CLICK, this, &MachineDisable::onPieceClick);
            listeners.add(piece, QV::EVENT_ROLL_OVER, this, &MachineDisable::onPieceOver);
            listeners.add(piece, QV::EVENT_ROLL_OUT, this, &MachineDisable::onPieceOut);
            pieces[row][column] = piece;
        }
    }
}

// Drops a pending afterRotation, which would otherwise be called on a destroyed object.
MachineDisable::~MachineDisable() { QV::clearTimeoutsOf(this); }

bool MachineDisable::win() {
    host->winGame();
    return true;
}

// Searches the logical board, so during a turn it gives the place a piece is moving to. Null never
// matches, even where a slot is null, and `place` is left untouched when the result is false.
bool MachineDisable::placeOf(const QV::DisplayObject* piece, Place& place) const {
    for (int32_t row = 0; row < MachineDisableRules::kSize; ++row)
        for (int32_t column = 0; column < MachineDisableRules::kSize; ++column)
            if (piece && pieces[row][column] == piece) {
                place = {row, column};
                return true;
            }
    return false;
}

void MachineDisable::onPieceOver(QV::Event* event) {
    Place at;
    if (busy || !highlight || !placeOf(event ? event->target : nullptr, at)) return;
    // The block's bottom-right piece; the last row and column turn with the block before them.
    Place corner = blockOf(at);
    highlight->visible = 1;
    highlight->setPosition(xOf(corner.column + 1), yOf(corner.row + 1));
}

void MachineDisable::onPieceOut(QV::Event*) {
    if (highlight) highlight->visible = 0;
}

void MachineDisable::onPieceClick(QV::Event* event) {
    Place at;
    // A match also proves that the event and its target are not null, which the read of the
    // target's matrix below relies on.
    if (!placeOf(event ? event->target : nullptr, at)) return;
    if (highlight) highlight->visible = 0;
    QV::String line("");
    line.appendFloat(event->target->localMatrix.tx);
    debugLog(line.c_str());
    for (const auto& row : pieces)
        for (QV::Sprite* piece : row)
            if (piece) std::fill(std::begin(piece->colorMultiplier), std::end(piece->colorMultiplier), 1.0f);
    rotateBlock(at);
}

void MachineDisable::rotateBlock(Place clicked) {
    // `busy` only holds back the highlight in onPieceOver. What keeps turns from overlapping is
    // the tween test below.
    busy = true;
    QV::playSound("data/audio/SFX/CH6/sfx_tubes_rotate.ogg", "Sfx", 1.0f);
    Place c = blockOf(clicked);
    QV::Sprite* tl = pieces[c.row][c.column];
    QV::Sprite* tr = pieces[c.row][c.column + 1];
    QV::Sprite* br = pieces[c.row + 1][c.column + 1];
    QV::Sprite* bl = pieces[c.row + 1][c.column];
    bool moving = false;
    // One missing or still sliding piece is enough to refuse the turn. Blocks that share no piece
    // can turn at the same time.
    for (QV::Sprite* piece : {tl, tr, br, bl}) moving = moving || !piece || QV::isTweening(piece);
    if (!moving) {
        for (QV::Sprite* piece : {tl, tr, br, bl}) drainPiece(piece);
        // The targets are computed from the grid and not from the present position, so no rounding
        // builds up over many turns. The four moves must match the cycle in turnBlock. They last
        // equally long, so the callback on one of them stands for all.
        QV::tweenTo2(tl, 0.3f, QV::TWEEN_X, xOf(c.column + 1), QV::TWEEN_Y, yOf(c.row));
        QV::tweenTo2(tr, 0.3f, QV::TWEEN_X, xOf(c.column + 1), QV::TWEEN_Y, yOf(c.row + 1));
        QV::tweenTo2(br, 0.3f, QV::TWEEN_X, xOf(c.column), QV::TWEEN_Y, yOf(c.row + 1));
        QV::tweenTo2Callback(bl, 0.3f, QV::TWEEN_X, xOf(c.column), QV::TWEEN_Y, yOf(c.row), this,
                             &MachineDisable::onRotationDone);
        // The timeout runs after this method has returned, when turnBlock has already updated
        // `pieces`, so afterRotation finds the turned pieces at their new places without waiting
        // 0.3 seconds for the slide.
        QV::setTimeout(this, 0, &MachineDisable::afterRotation, packed(c));
        turnBlock(pieces, c);
    }
    // The trace looks at connector names alone and ignores how far each one has filled, so a
    // solution is recognised before the visible flow gets there.
    std::vector<Place> reached = traceFlow([this](Place p) {
        std::vector<QV::String> names;
        for (QV::Sprite* connector : connectorsIn(pieces[p.row][p.column])) names.push_back(connector->name);
        return names;
    });
    // Pieces cut off from the source lose their full connectors. One that is still running is left
    // to finish.
    for (int32_t row = 0; row < MachineDisableRules::kSize; ++row)
        for (int32_t column = 0; column < MachineDisableRules::kSize; ++column)
            if (std::find(reached.begin(), reached.end(), Place{row, column}) == reached.end())
                drainPiece(pieces[row][column]);
    if (solved(reached, [this](Place p) { return static_cast<int32_t>(frameOf(pieces[p.row][p.column])); }))
        endSequence();
}

void MachineDisable::onRotationDone() { busy = false; }

void MachineDisable::endSequence() {
    // The board can be found solved again by a later turn; the flag keeps the input lock and the
    // win from happening twice.
    if (solvedOnce) return;
    solvedOnce = true;
    lockInput();
    QV::stopAt(steam, 1u);
    QV::Timeline* t = QV::timelineOf(gears);
    // With no gears to watch, no frame event would ever report the end, so the lock is released
    // and the win given at once.
    if (!t) {
        releaseInput();
        win();
        return;
    }
    t->gotoAndPlay(1u);
    gearsWatch.restart();
    listeners.add(gears, QV::EVENT_ENTER_FRAME, this, &MachineDisable::onGearsFrame);
}

void MachineDisable::onGearsFrame(QV::Event*) {
    QV::Timeline* t = QV::timelineOf(gears);
    // The zero test must come before frameCount - 1, which would wrap around on an unsigned count.
    if (!t || t->frameCount == 0 || !gearsWatch.reached(t, t->frameCount - 1)) return;
    // The listener goes first so that later frames cannot win again, and the input lock taken in
    // endSequence is given back before the win.
    listeners.remove(gears, QV::EVENT_ENTER_FRAME, this, &MachineDisable::onGearsFrame);
    releaseInput();
    win();
}

void MachineDisable::playConnector(QV::Sprite* connector) {
    QV::Timeline* t = QV::timelineOf(connector);
    // Only an empty connector starts. One that is running or full is left alone, so it does not
    // get its watch reset in mid-run.
    if (!t || t->currentFrame != 0) return;
    t->gotoAndPlay(1u);
    connectorWatches[connector].restart();
    listeners.add(connector, QV::EVENT_ENTER_FRAME, this, &MachineDisable::onConnectorFrame);
}

void MachineDisable::startFlow(Place place, int32_t entry) {
    std::vector<QV::Sprite*> connectors = connectorsIn(pieces[place.row][place.column]);
    // A piece carries one flow at a time: if any of its connectors has left frame 0, the new flow
    // stops here. This also ends the animation when pipes form a ring.
    for (QV::Sprite* connector : connectors)
        if (frameOf(connector) > 0) return;
    QV::String prefix = QV::String("flow_").concatInt(entry);
    for (QV::Sprite* connector : connectors) {
        if (!connector->name.view().starts_with(prefix.view())) continue;
        playConnector(connector);
        return;
    }
}

// Passed on once, as the flow reaches the end of the connector (a long frame
// step may go past the frame before the last).
void MachineDisable::onConnectorFrame(QV::Event* event) {
    auto* connector = dynamic_cast<QV::Sprite*>(event ? event->target : nullptr);
    QV::Timeline* t = QV::timelineOf(connector);
    if (!t) return;
    // A clip of 20 frames is watched for frame 18; one with fewer than 2 frames uses frame 0, so
    // the subtraction cannot wrap.
    const uint32_t mark = t->frameCount >= 2 ? t->frameCount - 2 : 0u;
    if (!connectorWatches[connector].reached(t, mark)) return;
    // Watch and listener are both cleared before the flow moves on, so a connector that is drained
    // and played again later starts afresh.
    connectorWatches.erase(connector);
    listeners.remove(connector, QV::EVENT_ENTER_FRAME, this, &MachineDisable::onConnectorFrame);
    propagateFlow(connector);
}

void MachineDisable::propagateFlow(QV::Sprite* connector) {
    QV::DisplayObjectContainer* clip = connector->getParent();
    Place at;
    // A connector sits in the "piece" clip, whose parent is the board piece. The place is looked
    // up now, so a flow still running while its block turns goes on from the piece's new place.
    if (!clip || !placeOf(clip->getParent(), at)) return;
    std::string_view name = connector->name.view();
    std::vector<int32_t> sides;
    // A four-way name such as "flow_2_1_3_4" has digits at 5, 7, 9 and 11. The entry side is among
    // them, but startFlow ignores a neighbour that already carries a flow. A two-sided name has 8
    // characters, and its last one is the exit.
    if (name.size() > 8) {
        for (size_t i : {5u, 7u, 9u, 11u})
            if (i < name.size()) sides.push_back(name[i] - '0');
    } else if (!name.empty()) {
        sides.push_back(name.back() - '0');
    }
    for (int32_t side : sides) {
        Place next;
        int32_t entry = 0;
        if (follow(at, side, next, entry)) startFlow(next, entry);
    }
}

void MachineDisable::afterRotation(int32_t packedCorner) {
    QV::clearTimeoutsOf(this);
    // The source has no neighbour to fill it, so it is restarted by hand; this does nothing if it
    // already carries a flow.
    startFlow(kEnds[0].place, 1);
    Place c{packedCorner / MachineDisableRules::kSize, packedCorner % MachineDisableRules::kSize};
    for (Place p : {c, Place{c.row, c.column + 1}, Place{c.row + 1, c.column + 1}, Place{c.row + 1, c.column}})
        refillPiece(p);
}

// A connector fills when the neighbour on its entry side holds a full
// connector leaving towards it.
void MachineDisable::refillPiece(Place place) {
    // Needed because a connector passes its flow on just once: a piece turned in beside one that
    // filled earlier would otherwise stay empty.
    for (QV::Sprite* connector : connectorsIn(pieces[place.row][place.column])) {
        std::string_view name = connector->name.view();
        if (name.size() < 6) continue;
        int32_t entry = name[5] - '0';
        Place from;
        int32_t back = 0;
        // Stepping out through the entry side finds the neighbour that feeds it, and `back` is
        // that neighbour's side facing this piece. For "flow_1_3" at row 3, column 4 that is row
        // 2, column 4 and side 3, so "flow_1_3" there feeds it once full. An entry on the board's
        // edge has no neighbour and is skipped.
        if (!follow(place, entry, from, back)) continue;
        char towards = static_cast<char>('0' + back);
        for (QV::Sprite* other : connectorsIn(pieces[from.row][from.column])) {
            std::string_view n = other->name.view();
            // Only the exits from index 7 on are searched, since a match on the entry digit would
            // mean flow coming in from this side, not going out to it.
            if (n.size() <= 7 || n.substr(7).find(towards) == std::string_view::npos) continue;
            if (onLastFrame(other)) playConnector(connector);
        }
    }
}
