#pragma once

#include "engine/core/System.h"
#include "engine/display/DisplayObjectContainer.h"

// The application object and the root of the display list: the runtime takes
// it as its stage, runs its init once at start and its shutdown once at the end.
class Main : public QV::DisplayObjectContainer, public QV::StageApplication {
public:
    // Created on the first call only; after shutdown it answers null and never
    // makes a second one.
    static Main* getInstance();
    ~Main() override;

    QV::DisplayObjectContainer* stageObject() override { return this; }
    void init(QV::System* runtime) override;
    void shutdown() override;

    QV::System* getRuntime() const { return runtime; }

private:
    Main() = default;

    QV::System* runtime = nullptr;
};
