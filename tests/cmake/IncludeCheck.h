#pragma once

#include <string>
#include <vector>

#include "tests/cmake/LayerManifest.h"

namespace QV::test {

// Every include of a layer's file that its layer may not make: one of
// another layer that it does not use (directly or through others), or one of
// a project file in no layer. Each as "path:line: what it includes and why
// it may not". An include is looked up from the source folder, then from the
// including file's folder; one found in neither (a system header) is not the
// layers' business.
std::vector<std::string> includeViolations(const LayerManifest& manifest);

// The .cpp, .h and .inc files below the layers' top folders that are in no
// layer, each as "path: in no layer".
std::vector<std::string> filesOutsideLayers(const LayerManifest& manifest);

}  // namespace QV::test
