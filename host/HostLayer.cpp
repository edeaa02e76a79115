// Anchor for the host library, which holds our own stand-ins for the platform pieces.
namespace QV::host {
int layerVersion() { return 1; }
}
