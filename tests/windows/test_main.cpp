// The Windows test program's main: GoogleTest, or, started again by a test with the child-run
// flag, the child that runs an install, removal or recovery and dies at a chosen change (see
// tests/install/killed_run.h).

#include "install/killed_run.h"

#include <gtest/gtest.h>

#include <string_view>

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == vetrolet::test::kChildRunFlag) vetrolet::test::run_child(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
