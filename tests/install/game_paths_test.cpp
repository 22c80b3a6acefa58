#include "install/game_paths.h"

#include <gtest/gtest.h>

namespace vetrolet {
namespace {

struct PathCase {
    const char* folder;
    std::string path;
    const char* archive;
    const char* other;
};

TEST(GamePaths, JoinTheFolderTextAndThePackagePath) {
    const std::string zero_counted = std::string("models\\gta3.img") + '\0';
    const std::vector<PathCase> cases = {
        {"C:\\Games\\GTA SA", "models\\gta3.img", "C:\\Games\\GTA SA\\models\\gta3.img", "C:\\Games\\GTA SA\\models\\gta3.img"},
        {"C:\\Games\\GTA SA\\", "models\\gta3.img", "C:\\Games\\GTA SA\\\\models\\gta3.img",
         "C:\\Games\\GTA SA\\\\models\\gta3.img"},
        // A drive root already ends in a backslash; only archive paths take that into account.
        {"C:\\", "models\\gta3.img", "C:\\models\\gta3.img", "C:\\\\models\\gta3.img"},
        {"C:\\", zero_counted, "C:\\models\\gta3.img", "C:\\\\models\\gta3.img"},
        // A short native folder is no drive root.
        {"/g", "models\\gta3.img", "/g\\models\\gta3.img", "/g\\models\\gta3.img"},
        {"/", "models\\gta3.img", "/\\models\\gta3.img", "/\\models\\gta3.img"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(archive_path_text(c.folder, c.path), c.archive);
        EXPECT_EQ(game_path_text(c.folder, c.path), c.other);
    }
}

}  // namespace
}  // namespace vetrolet
