/*
 * These tests check three things: where the XDG special folders resolve, how desktop entries are
 * written and read back, and how uninstaller menu entries get their names. exec_program_of is a
 * separate reader of the Exec line that follows the desktop entry rules, so the writer's output is
 * checked without relying on desktop_entry_starts. Each filesystem test works inside its own
 * TestFolder and expects paths under that folder's "home" subfolder. The last tests build a real
 * installer and run UninstallerWriter twice to check that two menu entries live side by side.
 */
#include "install/mod_fixture.h"
#include "install/uninstaller_writer.h"
#include "platform/desktop_entry.h"
#include "platform/special_folders.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// The program that the Exec line of an entry's text starts, read by the desktop entry
// specification's rules alone: the string escapes undone first, then the quoting of the one
// quoted argument, then doubled percent signs. Nothing when the line is not of that form.
std::optional<std::string> exec_program_of(const std::string& text) {
    // Only an Exec key that follows a newline is found; the entries under test begin with their
    // group header, so the key is never on the first line.
    const std::size_t at = text.find("\nExec=");
    if (at == std::string::npos) return std::nullopt;
    // 6 is the length of "\nExec=".
    const std::size_t from = at + 6;
    // With no newline after the value, find returns npos, the subtraction wraps, and substr takes
    // the rest of the text.
    const std::string raw = text.substr(from, text.find('\n', from) - from);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            value += raw[i];
            continue;
        }
        // A backslash as the last character has nothing to escape, so the line is rejected.
        if (++i == raw.size()) return std::nullopt;
        // Each escape letter maps to the character at the same index in `to`: "\s" gives a space
        // and "\\" gives one backslash.
        const std::string_view from_escape = "sntr\\", to = " \n\t\r\\";
        const std::size_t k = from_escape.find(raw[i]);
        if (k == std::string_view::npos) return std::nullopt;
        value += to[k];
    }
    // The whole value must be one quoted argument, so `"/a" b` fails because its last character is
    // not a quote.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    std::string unquoted;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '"' || value[i] == '`' || value[i] == '$') return std::nullopt;  // must be escaped
        if (value[i] == '\\') {
            // The closing quote cannot be escaped.
            if (++i + 1 == value.size() || std::string_view("\"`$\\").find(value[i]) == std::string_view::npos) {
                return std::nullopt;
            }
        }
        unquoted += value[i];
    }
    std::string program;
    for (std::size_t i = 0; i < unquoted.size(); ++i) {
        // "%%" gives one "%" and any other field code is rejected. A lone trailing % reads the
        // string's terminating null character, which is not '%', so it is rejected too.
        if (unquoted[i] == '%' && unquoted[++i] != '%') return std::nullopt;
        program += unquoted[i];
    }
    // For example, the file text `"/a 100%%.exe"` yields `/a 100%.exe`.
    return program;
}

TEST(SpecialFolders, FollowTheXdgFoldersAndCreateOnRequest) {
    test::TestFolder dir;
    const fs::path home = dir / "home";
    // Asking without creation must leave the folder absent; asking with creation makes it.
    EXPECT_EQ(special_folder(SpecialFolder::Programs, false), home / ".local/share/applications");
    EXPECT_FALSE(fs::exists(home / ".local/share/applications"));
    EXPECT_TRUE(fs::is_directory(special_folder(SpecialFolder::Programs, true)));
    EXPECT_EQ(special_folder(SpecialFolder::Favorites, false), home / "Favorites");
    EXPECT_EQ(special_folder(SpecialFolder::Desktop, false), home / "Desktop");

    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_EQ(special_folder(SpecialFolder::Programs, false), dir / "data" / "applications");
    // A relative value is not a base folder; the default holds.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(special_folder(SpecialFolder::Programs, false), home / ".local/share/applications");

    // The desktop folder comes from user-dirs.dirs under the home's .config, with $HOME expanded
    // and non-ASCII names kept as written.
    test::write_file(home / ".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
    EXPECT_EQ(special_folder(SpecialFolder::Desktop, false), home / "Рабочий стол");
}

// Leading spaces are allowed, escaped quotes are undone, commented lines are ignored, and a
// relative value or a prefix other than $HOME gives an empty path.
TEST(SpecialFolders, ReadTheDesktopFromUserDirs) {
    const fs::path home = "/home/u";
    EXPECT_EQ(desktop_dir_from_user_dirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home), "/home/u/Desktop");
    EXPECT_EQ(desktop_dir_from_user_dirs("XDG_MUSIC_DIR=\"$HOME/M\"\n  XDG_DESKTOP_DIR=\"/srv/desk\"", home), "/srv/desk");
    EXPECT_EQ(desktop_dir_from_user_dirs("XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", home), "/home/u/My \"Desk\"");
    EXPECT_EQ(desktop_dir_from_user_dirs("#XDG_DESKTOP_DIR=\"$HOME/x\"\nXDG_DESKTOP_DIR=\"relative\"\n", home), "");
    EXPECT_EQ(desktop_dir_from_user_dirs("XDG_DESKTOP_DIR=\"$HOMEX/x\"\n", home), "");
}

// Name keeps % and quotes as they are. In Exec the path is quoted, $ and ` get a backslash, every
// backslash is then doubled by the string escaping, and % is doubled.
TEST(DesktopEntry, QuotesTheProgramAndEscapesValues) {
    const DesktopEntry entry{"Uninstall mod 100% \"Alpha\"", "/games/GTA SA/Vetrolet/Uninstall $mod `x` 100%.exe",
                             "/games/GTA SA/Vetrolet", "vetrolet-installer"};
    EXPECT_EQ(desktop_entry_text(entry),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Uninstall mod 100% \"Alpha\"\n"
              "Exec=\"/games/GTA SA/Vetrolet/Uninstall \\\\$mod \\\\`x\\\\` 100%%.exe\"\n"
              "Icon=vetrolet-installer\n"
              "Path=/games/GTA SA/Vetrolet\n");
    // Without an icon there is no Icon line. One backslash in the program path goes through both
    // escapings and so becomes four.
    EXPECT_EQ(desktop_entry_text({"a\\b\nc", "/x/back\\slash", "/x"}),
              "[Desktop Entry]\nType=Application\nName=a\\\\b\\nc\nExec=\"/x/back\\\\\\\\slash\"\nPath=/x\n");
}

// The old content is replaced, and the folder holding only the one file shows that no temporary
// file is left behind. A missing parent folder throws instead of being created.
TEST(DesktopEntry, IsWrittenWhole) {
    test::TestFolder dir;
    const fs::path file = dir / "menu" / "Uninstall x.desktop";
    fs::create_directories(file.parent_path());
    test::write_file(file, "old");
    write_desktop_entry(file, {"Uninstall x", "/g/u.exe", "/g"});
    EXPECT_EQ(test::read_file(file), desktop_entry_text({"Uninstall x", "/g/u.exe", "/g"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    EXPECT_THROW(write_desktop_entry(dir / "missing" / "x.desktop", {"x", "/x", "/"}), std::runtime_error);
}

// Launchers accept the entry of a program whose path holds every character that Exec treats
// specially, and read back exactly that path.
TEST(DesktopEntry, AnyProgramPathIsValidAndReadsBack) {
    test::TestFolder dir;
    // The folder name packs quotes, an apostrophe, $, a backtick, backslashes, %, a field code and
    // shell metacharacters.
    const fs::path folder = dir / "GTA \"SA\" it's $HOME `id` \\back\\ 100% %f ~;#&()*?<>|";
    const fs::path program = folder / "Vetrolet" / " Uninstall  mod 50%% \\$x.exe";
    const DesktopEntry entry{"Uninstall mod \"Адмирал\" 100% (GTA 2)", program, folder / "Vetrolet", "vetrolet-installer"};
    const std::string text = desktop_entry_text(entry);
    // The text streamed on failure shows the exact Exec line that was produced.
    EXPECT_EQ(exec_program_of(text), program.string()) << text;

    const fs::path file = dir / "menu" / "Uninstall mod Admiral (GTA 2).desktop";
    fs::create_directories(file.parent_path());
    write_desktop_entry(file, entry);
    EXPECT_TRUE(desktop_entry_starts(file, program));

    const fs::path validate = test::in_path("desktop-file-validate");
    // If the validator is not found, the rest of the test is skipped rather than failed.
    if (validate.empty()) GTEST_SKIP() << "desktop-file-validate is missing (package desktop-file-utils)";
    const test::ToolResult valid = test::run_tool(validate, {file.string()});
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err << text;
    // The validator must print nothing at all, not even hints.
    EXPECT_EQ(valid.out + valid.err, "") << text;
}

TEST(DesktopEntry, StartsOnlyItsOwnProgram) {
    test::TestFolder dir;
    const fs::path program = dir / "GTA $A" / "Vetrolet" / "Uninstall mod 100% \"x\".exe";
    // Every call rewrites the same file, so the returned path holds only the latest text.
    const auto entry = [&](const std::string& text) {
        const fs::path file = dir / "entry.desktop";
        test::write_file(file, text);
        return file;
    };

    const fs::path ours = dir / "ours.desktop";
    write_desktop_entry(ours, {"Uninstall mod", program, program.parent_path(), "vetrolet-installer"});
    EXPECT_TRUE(desktop_entry_starts(ours, program));
    EXPECT_FALSE(desktop_entry_starts(ours, dir / "GTA $A" / "Vetrolet" / "Uninstall mod 100% \"y\".exe"));
    // A folder that is a prefix of the program path does not count as the program.
    EXPECT_FALSE(desktop_entry_starts(ours, program.parent_path()));

    // Written by hand: plain and quoted programs, with or without arguments, spaces around "=".
    EXPECT_TRUE(desktop_entry_starts(entry("[Desktop Entry]\nExec=/usr/bin/prog\n"), "/usr/bin/prog"));
    EXPECT_TRUE(desktop_entry_starts(entry("# menu\n\n[Desktop Entry]\nName=x\nExec = /usr/bin/prog %f\n"), "/usr/bin/prog"));
    EXPECT_TRUE(desktop_entry_starts(entry("[Desktop Entry]\nExec=\"/a b/c\" --x\n[Desktop Action y]\nExec=z\n"), "/a b/c"));
    // The file text `"/a\\\\b\\$c%%"` becomes `"/a\\b\$c%%"` after the string escapes, `/a\b$c%%`
    // after unquoting, and `/a\b$c%` after the percents.
    EXPECT_TRUE(desktop_entry_starts(entry("[Desktop Entry]\nExec=\"/a\\\\\\\\b\\\\$c%%\"\n"), "/a\\b$c%"));

    // sizeof counts the literal's closing null, so the length less one drops it while keeping the
    // embedded nulls.
    const char junk[] = "\x7f" "ELF\0\0\x01[Desktop Entry]\nExec=/usr/bin/prog\n";
    const std::pair<const char*, std::string> others[] = {
        {"another program", "[Desktop Entry]\nType=Application\nName=x\nExec=/usr/bin/other\n"},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=x\n"},
        {"Exec of another group", "[Desktop Entry]\nName=x\n[Desktop Action y]\nExec=/usr/bin/prog\n"},
        {"a localised key only", "[Desktop Entry]\nExec[ru]=/usr/bin/prog\n"},
        {"two Exec keys", "[Desktop Entry]\nExec=/usr/bin/prog\nExec=/usr/bin/prog\n"},
        {"another group first", "[X]\nA=b\n[Desktop Entry]\nExec=/usr/bin/prog\n"},
        {"a key before the group", "Exec=/usr/bin/prog\n[Desktop Entry]\nExec=/usr/bin/prog\n"},
        {"a field code", "[Desktop Entry]\nExec=/usr/bin/prog%f\n"},
        {"an unquoted reserved character", "[Desktop Entry]\nExec=/usr/bin/prog$\n"},
        {"no closing quote", "[Desktop Entry]\nExec=\"/usr/bin/prog\n"},
        {"quoted in part", "[Desktop Entry]\nExec=\"/usr/bin/\"prog\n"},
        {"a backslash at the end", "[Desktop Entry]\nExec=/usr/bin/prog\\\n"},
        {"junk", std::string(junk, sizeof junk - 1)},
        {"empty", ""},
    };
    // The label of each case is printed when the reader wrongly accepts its text.
    for (const auto& [what, text] : others) {
        EXPECT_FALSE(desktop_entry_starts(entry(text), "/usr/bin/prog")) << what;
    }
    // A missing file and a folder both give false rather than an exception.
    EXPECT_FALSE(desktop_entry_starts(dir / "missing.desktop", program));
    EXPECT_FALSE(desktop_entry_starts(dir.path(), program));
}

// Installs of one mod into several game folders each get a menu entry of their own.
TEST(UninstallerNames, TheMenuEntryIsOneNoOtherUninstallerUses) {
    // Other starts another game's uninstaller, Own starts this game's, Junk is not an entry, and
    // DanglingLink points at a missing file.
    enum class Holder { Other, Own, Junk, DanglingLink };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Holder>> present;  // menu entries by name, less ".desktop"
        std::string expected;
    };
    const std::string title = "Uninstall mod_admiral Admiral";
    // An entry that already starts this uninstaller is kept wherever it sits. Otherwise the first
    // free name wins, in the order: title, " (GTA SA)", then " (GTA SA n)" counting from 2.
    const Case cases[] = {
        {"free", {}, title},
        {"taken by another uninstaller", {{title, Holder::Other}}, title + " (GTA SA)"},
        {"taken by a file of another kind", {{title, Holder::Junk}}, title + " (GTA SA)"},
        {"taken by a dangling link", {{title, Holder::DanglingLink}}, title + " (GTA SA)"},
        {"both taken", {{title, Holder::Other}, {title + " (GTA SA)", Holder::Other}}, title + " (GTA SA 2)"},
        {"a gap", {{title, Holder::Other}, {title + " (GTA SA 2)", Holder::Other}}, title + " (GTA SA)"},
        {"its own", {{title, Holder::Own}}, title},
        {"its own under the game folder's name", {{title, Holder::Other}, {title + " (GTA SA)", Holder::Own}},
         title + " (GTA SA)"},
        {"its own after a free name", {{title + " (GTA SA 3)", Holder::Own}}, title + " (GTA SA 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestFolder dir;
        const fs::path game = dir / "games" / "GTA SA";
        const fs::path menu = dir / "home/.local/share/applications/Vetrolet";
        const fs::path own = game / "Vetrolet" / (title + ".exe");
        for (const auto& [name, holder] : c.present) {
            const fs::path file = menu / (name + ".desktop");
            fs::create_directories(menu);
            switch (holder) {
            case Holder::Other:
                write_desktop_entry(file, {name, dir / "other game/Vetrolet" / (title + ".exe"), dir / "other game/Vetrolet"});
                break;
            case Holder::Own: write_desktop_entry(file, {name, own, own.parent_path()}); break;
            case Holder::Junk: test::write_file(file, "not an entry"); break;
            // A link to a missing file still takes its name, as the expected " (GTA SA)" shows.
            case Holder::DanglingLink: fs::create_symlink(dir / "nowhere.desktop", file); break;
            }
        }
        // The title joins "Uninstall", the installer's file name less ".exe" and the mod name, and
        // the uninstaller is that title plus ".exe" in the game's Vetrolet folder.
        const UninstallerNames names = uninstaller_names(game.string(), "mod_admiral.exe", "Admiral");
        EXPECT_EQ(names.title, title);
        EXPECT_EQ(names.file, Path(own));
        EXPECT_EQ(names.menu_folder, Path(menu));
        EXPECT_EQ(names.menu_title, c.expected);
        EXPECT_EQ(names.menu_entry, Path(menu / (c.expected + ".desktop")));
    }

    test::TestFolder dir;
    const fs::path menu = dir / "home/.local/share/applications/Vetrolet";
    test::write_file(menu / (title + ".desktop"), "x");
    test::write_file(menu / (title + " (GTA SA).desktop"), "x");
    // The title, " (GTA SA)" and numbers 2 to 100 are all taken, so no name is left and
    // uninstaller_names throws.
    for (int n = 2; n <= 100; ++n) test::write_file(menu / (title + " (GTA SA " + std::to_string(n) + ").desktop"), "x");
    EXPECT_THROW(uninstaller_names((dir / "GTA SA").string(), "mod_admiral.exe", "Admiral"), std::runtime_error);
    // Freeing number 100 is enough for the call to succeed, so 100 is the last number tried.
    fs::remove(menu / (title + " (GTA SA 100).desktop"));
    EXPECT_EQ(uninstaller_names((dir / "GTA SA").string(), "mod_admiral.exe", "Admiral").menu_title, title + " (GTA SA 100)");
}

// The same installer's uninstallers in two game folders: the second entry stands beside the
// first, named after its game folder, and each entry starts its own uninstaller.
TEST(UninstallerNames, TwoGameFoldersKeepTwoMenuEntries) {
    test::TestFolder dir;
    const fs::path installer = dir / "mod_admiral.exe";
    test::write_file(installer, test::installer(test::admiral_package()));
    const ModPackage package = read_package(installer);
    std::vector<UninstallerNames> written;
    for (const char* game : {"GTA", "GTA copy"}) {
        test::make_game_folder(dir / game);
        // The names are chosen before start writes anything. The second game's call therefore sees
        // the first entry already present and moves to " (GTA copy)".
        UninstallerWriter writer(uninstaller_names((dir / game).string(), "mod_admiral.exe", "Admiral"));
        writer.start(installer, installer, package, "Admiral");
        written.push_back(writer.names());
    }
    ASSERT_EQ(written[0].menu_title, "Uninstall mod_admiral Admiral");
    ASSERT_EQ(written[1].menu_title, "Uninstall mod_admiral Admiral (GTA copy)");
    for (const UninstallerNames& n : written) {
        // Each written entry carries the vetrolet-installer icon, with Path set to the names'
        // folder.
        EXPECT_EQ(test::read_file(n.menu_entry), desktop_entry_text({n.menu_title, n.file, n.folder, "vetrolet-installer"}));
        EXPECT_TRUE(desktop_entry_starts(n.menu_entry, n.file));
    }
    // The first game's entry must not start the second game's uninstaller.
    EXPECT_FALSE(desktop_entry_starts(written[0].menu_entry, written[1].file));
}

}  // namespace
}  // namespace vetrolet
