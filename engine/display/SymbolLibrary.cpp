#include "engine/display/SymbolLibrary.h"

namespace QV {

DisplayObject* SymbolLibrary::createParticleEffect(const String&) { return nullptr; }

}  // namespace QV
