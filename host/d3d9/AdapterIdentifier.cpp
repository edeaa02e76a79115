/*
 * Answers string literals, so the returned pointers stay valid throughout the program.
 */
#include "host/d3d9/AdapterIdentifier.h"

namespace QV::host::d3d9 {

AdapterIdentifier adapterIdentifier() {
    return {"Software Direct3D 9 device (A8R8G8B8, 8-bit stencil)", "Hollow Lanterns", ""};
}

}  // namespace QV::host::d3d9
