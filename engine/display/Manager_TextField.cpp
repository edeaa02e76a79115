#include "engine/display/Manager_TextField.h"

namespace QV {


}  // namespace QV
