#pragma once

namespace QV::host::d3d9 {

// What the device says about itself where a hardware driver would name its
// renderer, its vendor and its extensions. The software device has none of
// the latter.
struct AdapterIdentifier {
    const char* renderer;
    const char* vendor;
    const char* extensions;
};

AdapterIdentifier adapterIdentifier();

}  // namespace QV::host::d3d9
