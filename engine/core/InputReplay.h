#pragma once

#include <cstdint>

#include "engine/core/String.h"

namespace QV {

class System;

// Plays a ".rec" recording back into the runtime: at most one record a frame,
// once the engine time has reached the record's time. Presses and releases go
// through the runtime's input operations, so they pass the same gates as live
// input; moves set the pointer first. Keys are read and skipped. The file is
// opened, read and closed again every frame.
class InputReplay {
public:
    enum class Outcome {
        NoFile,      // nothing to replay
        Unreadable,  // the file cannot be opened this frame
        NotDue,      // the next record's time has not come
        Performed,   // a press, move or release was acted on
        KeySkipped,  // a key record was passed over
        Ended,       // end of file, or a record cut short by it
        Stalled,     // a record of a kind that is not replayed: the replay goes no further
    };

    // The file to replay (null: none), from its first record.
    void setFile(String path);
    const String& file() const { return path; }
    // Byte offset of the next record.
    int32_t offset() const { return nextOffset; }

    // The replay step of one frame.
    Outcome step(System& runtime);
    Outcome lastOutcome() const { return last; }
    // True once the replay can go no further (until the file grows).
    bool hasEnded() const { return last == Outcome::Ended || last == Outcome::Stalled; }

private:
    Outcome perform(System& runtime);

    String path;
    int32_t nextOffset = 0;
    Outcome last = Outcome::NoFile;
};

}  // namespace QV
