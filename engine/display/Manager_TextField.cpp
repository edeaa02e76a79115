#include "engine/display/Manager_TextField.h"

namespace QV {

Manager_TextField* textFieldManager = nullptr;
FontLoader fontLoader = nullptr;

}  // namespace QV
