#pragma once

namespace Win32System {

class Win32;

// Creates the managers in their order into the platform object's handles,
// starts the audio thread and then the runtime with the application object as
// its stage. Answers what the runtime's init answers.
bool initApplication(Win32& platform);

}  // namespace Win32System
