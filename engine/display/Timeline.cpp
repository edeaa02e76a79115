#include "engine/display/Timeline.h"

#include <cmath>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/TimelineElement.h"

namespace QV {

Timeline::Timeline(DisplayObjectContainer* owner) : owner(owner) {}

Timeline::~Timeline() {
    while (!activeElements.empty()) {
        TimelineElement* element = activeElements[0];
        activeElements.remove(element);
        element->listed = false;
        element->deactivate();
    }
    for (TimelineElement* element : elements) delete element;
    elements.clear();
    activeElements.clear();
    if (holdsLibraryUse)
        if (SymbolLibrary* source = library.get()) source->dropUse(heldTracks);
    library.release();
    owner.release();
}

void Timeline::update(float elapsedMs) {
    if (!(elapsedMs >= 0.0f) || !std::isfinite(elapsedMs)) return;
    if (playing) {
        float target = static_cast<float>(position + elapsedMs / FRAME_MS);
        double crossed = std::floor(static_cast<double>(target)) - std::floor(static_cast<double>(position));
        if (frameCount > 1 && !gotoGuard && crossed >= 2.0) {
            catchUp(crossed);
            return;
        }
        // The frame a play-from names is entered before any other, as the
        // catch-up enters it: the boundary crossed brings the playhead there.
        if (playFromPending && crossed >= 1.0) target -= 1.0f;
        advanceTo(target);
        if (crossed >= 1.0) noteEntry();
        runActions();
        activateElements();
    }
    poseElements(elapsedMs);
}

void Timeline::catchUp(double boundaries) {
    // A listener may replace the owner's timeline, deleting this one.
    Handle<Timeline> self(this);
    do {
        // A play-from action moved the position without entering its frame:
        // the step enters that frame, so its actions and tracks are not
        // skipped. Otherwise the step goes exactly to the start of the next
        // frame (position plus the step's time in frames can fall just short
        // of it in single precision). Steps are taken here rather than by
        // updates with the time to the frame after the current one, which
        // after a jump backwards would span many frames and catch up again
        // inside this catch-up.
        float whole = std::floor(position);
        float target = playFromPending ? whole : whole + 1.0f;
        uint32_t expected = wrap(target);
        boundaries -= 1.0;
        auto stepMs = static_cast<float>((static_cast<double>(target) - position) * FRAME_MS);
        advanceTo(target);
        noteEntry();
        runActions();
        activateElements();
        poseElements(stepMs);
        if (DisplayObjectContainer* host = owner.get()) {
            Event enterFrame(EVENT_ENTER_FRAME, host);
            host->dispatchEvent(&enterFrame);
        }
        // An action or a listener jumped or stopped: the rest of the time is dropped.
        if (!self || currentFrame != expected || !playing) return;
    } while (boundaries > 1.0);
}

void Timeline::advanceTo(float target) {
    if (frameCount == 0) {
        currentFrame = 0;
        position = 0.0f;
        return;
    }
    float whole = std::floor(target);
    currentFrame = wrap(whole);
    position = static_cast<float>(currentFrame) + (target - whole);
    playFromPending = false;
}

void Timeline::runActions() {
    // Later actions compare with the frame an earlier one jumped to.
    for (int32_t i = 0; i < actions.count(); ++i) {
        const FrameAction action = actions[i];
        if (action.frame != currentFrame) continue;
        switch (action.kind) {
            case FrameAction::STOP:
                playing = false;
                position = static_cast<float>(currentFrame);
                playFromPending = false;
                break;
            case FrameAction::PLAY_FROM:
                // The current frame follows at the next advance.
                playing = true;
                position = static_cast<float>(action.argument);
                playFromPending = true;
                break;
            case FrameAction::STOP_AT: {
                playing = false;
                uint32_t landing = wrap(action.argument);
                bool moved = landing != currentFrame;
                currentFrame = landing;
                position = static_cast<float>(currentFrame);
                playFromPending = false;
                if (moved) noteEntry();
                break;
            }
            default:
                break;
        }
    }
}

void Timeline::activateElements() {
    if (settledFrame == currentFrame && settledChanges == trackChanges && settledTracks == elements.count()) return;
    const uint64_t pass = ++trackChanges;
    const uint32_t frame = currentFrame;
    for (int32_t i = 0; i < elements.count(); ++i) {
        TimelineElement* element = elements[i];
        // Listed before its object appears and unlisted before it goes, so a
        // listener that moves the playhead meanwhile sees a consistent list.
        if (element->inRange(currentFrame)) {
            if (element->listed) continue;
            activeElements.push(element);
            element->listed = true;
            element->activate();
        } else if (element->listed) {
            activeElements.remove(element);
            element->listed = false;
            element->deactivate();
        }
    }
    // A track's activation may have moved the playhead, added a track or
    // begun a pass of its own: then the next pass looks again.
    const bool settled = trackChanges == pass && currentFrame == frame;
    settledFrame = settled ? frame : -1;
    settledChanges = trackChanges;
    settledTracks = elements.count();
}

void Timeline::poseElements(float elapsedMs) {
    for (int32_t i = 0; i < activeElements.count(); ++i) activeElements[i]->update(position, elapsedMs);
}

uint32_t Timeline::wrap(double frame) const {
    if (frameCount == 0 || !std::isfinite(frame)) return 0;
    double count = static_cast<double>(frameCount);
    double r = std::fmod(std::floor(frame), count);
    if (r < 0.0) r += count;
    return static_cast<uint32_t>(r);
}

void Timeline::jumpTo(uint32_t frame) {
    uint32_t landing = frameCount > 0 ? frame % frameCount : 0;
    bool moved = landing != currentFrame;
    currentFrame = landing;
    if (moved) noteEntry();
    position = static_cast<float>(currentFrame);
    playFromPending = false;
    playing = true;
    gotoGuard = true;
    update(0.0f);
    gotoGuard = false;
}

void Timeline::noteEntry() {
    if (!countingEntries || frameCount == 0) return;
    if (entries.size() < frameCount) entries.resize(frameCount, 0u);
    ++entries[currentFrame];
}

const std::vector<uint32_t>& Timeline::frameEntries() {
    countingEntries = true;
    if (entries.size() < frameCount) entries.resize(frameCount, 0u);
    return entries;
}

void Timeline::gotoAndStop(uint32_t frame) {
    jumpTo(frame);
    playing = false;
}

// Playing stays as the target frame's actions left it.
void Timeline::gotoAndPlay(uint32_t frame) { jumpTo(frame); }

void Timeline::gotoAndStop(const String& label) { gotoAndStop(getLabelFrame(label)); }

void Timeline::gotoAndPlay(const String& label) { gotoAndPlay(getLabelFrame(label)); }

uint32_t Timeline::getLabelFrame(const String& label) const {
    for (const TimelineLabel& l : labels)
        if (l.name.equals(label)) return l.frame;
    return 0;
}

String Timeline::getCurrentLabel() const {
    for (int32_t i = 0; i < labels.count(); ++i) {
        const TimelineLabel& l = labels[i];
        if (i == labels.count() - 1) {
            if (currentFrame >= l.frame) return l.name;
            break;
        }
        if (l.frame <= currentFrame && currentFrame < labels[i + 1].frame) return l.name;
    }
    return String("");
}

void Timeline::addLabel(uint32_t frame, const String& labelName) { labels.push(TimelineLabel{frame, labelName}); }

void Timeline::addAction(FrameAction action) { actions.push(action); }

void Timeline::addElement(TimelineElement* element) {
    if (!element) return;
    element->owner = owner.get();
    elements.push(element);
    ++trackChanges;
}

void Timeline::setName(const String& symbolName) { name = symbolName; }

Timeline* Timeline::clone(DisplayObjectContainer* newOwner) const {
    auto* copy = new Timeline(newOwner);
    copy->frameCount = frameCount;
    copy->library = library.get();
    for (const TimelineElement* element : elements) {
        TimelineElement* track = element->clone();
        if (!track) continue;
        track->attachLibrary(library.get());
        track->owner = newOwner;
        copy->elements.push(track);
    }
    if (SymbolLibrary* source = library.get()) {
        copy->heldTracks = copy->elements.count();
        source->addUse(copy->heldTracks);
        copy->holdsLibraryUse = true;
    }
    for (const FrameAction& action : actions) copy->actions.push(action);
    for (const TimelineLabel& label : labels) copy->labels.push(label);
    return copy;
}

}  // namespace QV
