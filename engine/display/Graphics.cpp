#include "engine/display/Graphics.h"

namespace QV {

Graphics::Graphics() { paths.push(new GraphicsPath()); }

Graphics::~Graphics() {
    for (GraphicsPath* path : paths) delete path;
    paths.clear();
}

Graphics* Graphics::clone() const {
    Graphics* copy = new Graphics();
    for (GraphicsPath* path : copy->paths) delete path;
    copy->paths.clear();
    for (const GraphicsPath* path : paths) copy->paths.push(path->clone());
    return copy;
}

}  // namespace QV
