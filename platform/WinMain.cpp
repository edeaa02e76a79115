#include "engine/core/DebugLog.h"

int main(int, char**) {
    QV::debugLog("Hollow Lanterns: engine foundation ready");
    return 0;
}
