#pragma once

namespace QV::host::d3d9 {

// Something that keeps default-pool objects on a device: it lets go of them
// before the device is reset and makes them again afterwards.
class DeviceObjectOwner {
public:
    virtual ~DeviceObjectOwner() = default;
    virtual void releaseDeviceObjects() = 0;
    virtual void restoreDeviceObjects() = 0;
};

}  // namespace QV::host::d3d9
