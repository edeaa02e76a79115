#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace QV::test {

// Set (QV_EXPECT_WINDOW=1) by the test script, whose display-less driver can
// always make a window: there a test that finds none fails instead of skipping.
inline bool windowExpected() {
    const char* expected = std::getenv("QV_EXPECT_WINDOW");
    return expected && std::strcmp(expected, "1") == 0;
}

}  // namespace QV::test

// In a test or its SetUp: when made is false the test skips, or fails where a
// window is expected.
#define QV_SKIP_WITHOUT_WINDOW(made)                                                            \
    do {                                                                                        \
        if (!(made)) {                                                                          \
            if (::QV::test::windowExpected())                                                   \
                FAIL() << "no window could be created, and this run expects one (QV_EXPECT_WINDOW)"; \
            GTEST_SKIP() << "no window can be created here";                                    \
        }                                                                                       \
    } while (false)
