#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/FrameWatch.h"
#include "engine/display/ListenerRegistration.h"

// The start-up logo sequence: the publisher's animated logo, the maker's
// video and the partner images, each skipped by a click on the stage. When
// the last step is over it sends event 2 on itself and the main menu's
// loading screen starts.
class LogoHandler : public QV::DisplayObjectContainer {
public:
    LogoHandler() = default;
    ~LogoHandler() override;

    // Step 0, with clicks on the stage skipping a step.
    void start();
    // Shows the next step, or ends the sequence.
    void showStep(QV::Event* event = nullptr);
    void checkStepEnd(QV::Event* event);
    void playVideoSound();

    // When the partner image on screen was shown (engine-clock ms).
    float stepStartTime = 0.0f;
    // The next step to show.
    int32_t _currentLogoId = 0;
    QV::Handle<QV::DisplayObject> current;

private:
    void dropCurrent();
    void watchStepEnd();
    void finish();

    QV::Handle<QV::DisplayObjectContainer> stage;
    bool finished = false;
    // The publisher logo's animation, followed to the frame before its last.
    QV::FrameWatch logoWatch;

    QV::ListenerRegistration listening;
};
