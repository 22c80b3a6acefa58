// The uninstaller is named after the vehicle, which an installer's package may name as it likes:
// a name that would lead out of the game's Vetrolet folder, or that the system cannot hold, must
// be refused before anything is written.

#include "install/uninstaller_writer.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vetrolet {
namespace {

TEST(UninstallerNames, AVehicleNameThatCannotStandInAFileNameIsRefused) {
    test::TestFolder dir;
    const std::string game = (dir / "game").string();
    std::vector<std::string> refused = {"../x", std::string("a\0b", 3)};
#ifdef _WIN32
    for (const char* name : {"..\\..\\x", "C:x", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb"}) refused.push_back(name);
#endif
    for (const std::string& vehicle : refused) {
        EXPECT_THROW(uninstaller_file_names(game, "mod.exe", vehicle), std::runtime_error) << vehicle;
    }
    const UninstallerNames names = uninstaller_file_names(game, "mod.exe", "Admiral");
    EXPECT_EQ(names.file.filename().string(), "Uninstall mod Admiral.exe");
    EXPECT_EQ(names.file.parent_path().filename().string(), "Vetrolet");
}

}  // namespace
}  // namespace vetrolet
