#pragma once

namespace QV {

// The play clock of a particle effect, as a timeline track drives it. Once
// marked, the effect's own update no longer advances its time: the track adds
// to the time the effect is drawn at.
class TrackDrivenEffect {
public:
    virtual void markTrackDriven() = 0;
    virtual void setPendingTime(float ms) = 0;
    virtual void addPendingTime(float ms) = 0;

protected:
    ~TrackDrivenEffect() = default;
};

}  // namespace QV
