#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"

namespace QV {

class DisplayObjectContainer;
class SymbolLibrary;
class TimelineElement;

// Milliseconds per frame: a thirtieth of a second as a float, used widened.
constexpr double FRAME_MS = static_cast<double>(33.333332f);

// An instruction to the playhead, carried out on every playing update whose
// current frame is the action's frame.
struct FrameAction {
    static constexpr int32_t STOP = 1;       // argument 0
    static constexpr int32_t PLAY_FROM = 2;  // play on from the argument frame
    static constexpr int32_t STOP_AT = 3;    // stop on the argument frame

    uint32_t frame = 0;
    int32_t kind = 0;
    int32_t argument = 0;
};

// A name for the frames from its own up to the next label's.
struct TimelineLabel {
    uint32_t frame = 0;
    String name;
};

// The frame player of a sprite: 30 frames a second over a fixed number of
// frames, looping, with frame actions, labels and the tracks (elements) that
// keep the sprite's children alive and posed as the art was authored.
// Master timelines live in their library and are never played; every
// instance plays a clone.
class Timeline : public HandleSupported {
public:
    // The owner receives the element objects and the catch-up's enter-frame
    // events; null for a master.
    explicit Timeline(DisplayObjectContainer* owner = nullptr);
    // Takes the element objects away, deletes the elements and, for a clone,
    // gives back its use of the library.
    ~Timeline() override;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Advances the playhead while playing, runs the current frame's actions,
    // creates and removes element objects, and poses the active ones (also
    // when stopped). Negative times are ignored.
    void update(float elapsedMs);
    // Frames past the end wrap to the start; unknown labels mean frame 0.
    void gotoAndStop(uint32_t frame);
    void gotoAndPlay(uint32_t frame);
    void gotoAndStop(const String& label);
    void gotoAndPlay(const String& label);

    // The frame of the first label of that name, else 0.
    uint32_t getLabelFrame(const String& label) const;
    // The label covering the current frame, else empty.
    String getCurrentLabel() const;

    void addLabel(uint32_t frame, const String& labelName);
    void addAction(FrameAction action);
    // Takes ownership; the element's owner becomes this timeline's owner.
    void addElement(TimelineElement* element);
    void setName(const String& symbolName);

    // A new timeline for the owner, at frame 0 and playing, with copies of the
    // elements, actions and labels; it counts as one use of the library.
    Timeline* clone(DisplayObjectContainer* newOwner) const;

    // How often the playhead entered each frame, by frame, counted from the
    // first call on (a clip nobody asks about counts nothing). Entering is a
    // step onto the frame (a wrap onto frame 0 too), the advance onto the
    // frame a play-from action names, or a goto's or stop-at's landing; the
    // frames an update passes in one go are each entered, those a jump
    // leaves out are not.
    const std::vector<uint32_t>& frameEntries();

    // The library whose symbols the elements instantiate.
    Handle<SymbolLibrary> library;
    bool playing = true;
    // Set while a goto applies its frame.
    bool gotoGuard = false;
    // The playhead in frames: the current frame plus the progress into it.
    float position = 0.0f;
    // The symbol an instance was made from; empty for a master.
    String name{""};
    uint32_t frameCount = 0;
    // Below the frame count when there are frames, else 0.
    uint32_t currentFrame = 0;
    Handle<DisplayObjectContainer> owner;
    // Owned, in file order.
    Array<TimelineElement*> elements;
    // Those whose object exists, in activation order.
    Array<TimelineElement*> activeElements;
    Array<FrameAction> actions;
    Array<TimelineLabel> labels;

private:
    // Steps one frame at a time when an update crosses several frame
    // boundaries, so no frame's actions are skipped.
    void catchUp(double boundaries);
    // The playing part of an update with the playhead moved to the target.
    void advanceTo(float target);
    void runActions();
    void activateElements();
    void poseElements(float elapsedMs);
    void jumpTo(uint32_t frame);
    void noteEntry();
    // Frames past either end wrap.
    uint32_t wrap(double frame) const;

    // A play-from action moved the position to a frame not yet entered.
    bool playFromPending = false;
    // A clone holds one use of its library, a master none.
    bool holdsLibraryUse = false;
    // The tracks counted with that use.
    int32_t heldTracks = 0;
    // Activation passes begun and tracks added, counted together: a pass
    // that met neither another pass nor a new track left every track listed
    // just when it is in range of its frame, so another pass on that frame
    // would change nothing. A playing one-frame timeline makes one every frame.
    uint64_t trackChanges = 0;
    uint64_t settledChanges = 0;
    int64_t settledFrame = -1;
    int32_t settledTracks = 0;
    // Entries by frame, once asked for.
    bool countingEntries = false;
    std::vector<uint32_t> entries;
};

}  // namespace QV
