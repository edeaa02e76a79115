#pragma once

#include <string>

namespace QV::test {

// The folder the build wrote the sample game into, beside the program: it
// holds "data/".
std::string builtSampleFolder();

// Copies the built sample data into `folder` + "/data", so that a test that
// plays or changes it has its own. Writing it afresh costs about a minute
// under the sanitizers, and the build has already written it with the same
// writers. False, with the reason on standard error, when it cannot.
bool copyBuiltSampleData(const std::string& folder);

}  // namespace QV::test
