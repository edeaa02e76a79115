#pragma once

#include <memory>

#include "host/d3d9/Device.h"
#include "host/d3d9/DeviceObjectOwner.h"
#include "host/PresentSink.h"

namespace QV {

// What the render back end needs of the platform object.
class RenderDeviceHost {
public:
    virtual ~RenderDeviceHost() = default;
    // Where presented frames go (the window), or null.
    virtual host::PresentSink* presentSink() = 0;
    // The particle library's device adaptor, or null when there is none.
    virtual host::d3d9::DeviceObjectOwner* particleDeviceAdaptor() = 0;
};

// Creates the 1024 x 768 device in the engine services; platform may be null
// (no window, no particles). A second call replaces the device and empties the
// texture table.
bool createRenderDevice(RenderDeviceHost* platform);
// Releases the device, its vertex buffer and the texture table, joins its
// band workers and forgets the platform; the platform object calls it before
// it goes, and the services do when they go.
void releaseRenderDevice();
// Fixed pipeline states and the dynamic vertex buffer.
bool setRenderStates();
// True when the frame may be drawn; resets a lost device once it can be.
bool checkRenderDevice();
// Clears to opaque black, begins the scene, draw colour opaque white.
bool beginFrame();
// Pre-transformed vertices take no part in any transform; kept for the frame order.
bool setProjection();
// Ends the scene and presents.
void endFrame();

// The device, or null before createRenderDevice.
host::d3d9::Device* renderDevice();
// The dynamic vertex buffer, or null (not made yet, or released for a reset).
const std::shared_ptr<host::d3d9::VertexBuffer>& renderVertexBuffer();

}  // namespace QV
