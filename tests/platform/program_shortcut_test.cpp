// The Start-menu shortcut of a program, in the system's own form, on real files in a folder of
// the test's own: a Cyrillic program in a Cyrillic folder starts from it, it replaces an older
// shortcut whole, and only a readable shortcut of that very program counts as one.
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/program_shortcut.h"
#include "support/seam_files.h"

#ifdef _WIN32
#include "platform/windows_api.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#else
#include "platform/desktop_entry.h"
#include "support/test_folder.h"
#endif

#include <fcntl.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vetrolet {
namespace {

using test::write_whole;
#ifdef _WIN32
using test::remove_tree;
#endif

std::string read_whole(const Path& file) {
    std::string content;
    if (read_whole_file(file, content) != WholeFileResult::Read) throw std::runtime_error("cannot read " + file.string());
    return content;
}

#ifdef _WIN32
// The working folder that the shell reads from a link file.
std::wstring working_folder_of(const Path& file) {
    std::wstring folder;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return folder;
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file.native().c_str(), STGM_READ))) {
        wchar_t text[MAX_PATH + 1] = {};
        if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH + 1))) folder = text;
    }
    if (persist != nullptr) persist->Release();
    if (link != nullptr) link->Release();
    CoUninitialize();
    return folder;
}
#endif

class ProgramShortcutFiles : public ::testing::Test {
protected:
    ProgramShortcutFiles() {
#ifdef _WIN32
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        root_ = make_unique_folder((Path::from_native(std::wstring(temp, length)) / "shortcut-").string());
#else
        root_ = Path(folder_.path());
#endif
        // "Игры" as the engine's texts spell it.
        game_ = root_ / Path::from_cp1251("\xC8\xE3\xF0\xFB GTA") / "Vetrolet";
        menu_ = root_ / "Главное меню" / "Vetrolet";
        make_folders(game_);
        make_folders(menu_);
        program_ = game_ / "Uninstall мод Адмирал.exe";
        write_whole(program_, "MZ");
        file_ = menu_ / (std::string("Uninstall мод Адмирал") + kShortcutExtension);
    }
#ifdef _WIN32
    ~ProgramShortcutFiles() override { remove_tree(root_); }
#else
    test::TestFolder folder_;  // also points HOME and the XDG folders away from the user's
#endif

    ProgramShortcut shortcut(const Path& program) const { return {"Uninstall мод Адмирал", program, game_, "vetrolet-installer"}; }

    Path root_;
    Path game_;
    Path menu_;
    Path program_;
    Path file_;
};

TEST_F(ProgramShortcutFiles, StartsItsProgramInItsFolder) {
    EXPECT_EQ(game_, root_ / "Игры GTA" / "Vetrolet");
    write_program_shortcut(file_, shortcut(program_));
    EXPECT_TRUE(shortcut_starts(file_, program_));
    EXPECT_FALSE(shortcut_starts(file_, game_ / "Uninstall мод Другой.exe"));
    EXPECT_FALSE(shortcut_starts(file_, game_));
    // The temporary file is gone: the shortcut stands alone in its folder.
    EXPECT_EQ(files::list_folder(menu_), std::vector<Path>{file_});
#ifdef _WIN32
    EXPECT_EQ(working_folder_of(file_), game_.native());
    // Names are one whatever the letter case, as on Windows' file systems.
    EXPECT_TRUE(shortcut_starts(file_, root_ / "ИГРЫ gta" / "VETROLET" / "UNINSTALL МОД АДМИРАЛ.EXE"));
#else
    EXPECT_EQ(read_whole(file_), desktop_entry_text({"Uninstall мод Адмирал", program_, game_, "vetrolet-installer"}));
#endif
}

TEST_F(ProgramShortcutFiles, ReplacesAnOlderShortcutWhole) {
    const Path other = game_ / "Uninstall мод Другой.exe";
    write_whole(other, "MZ");
    write_program_shortcut(file_, shortcut(other));
    write_program_shortcut(file_, shortcut(program_));
    EXPECT_TRUE(shortcut_starts(file_, program_));
    EXPECT_FALSE(shortcut_starts(file_, other));
    EXPECT_EQ(files::list_folder(menu_), std::vector<Path>{file_});
}

TEST_F(ProgramShortcutFiles, FailsWhereItCannotBeWritten) {
    const Path missing = root_ / "нет такой папки" / (std::string("x") + kShortcutExtension);
    EXPECT_THROW(write_program_shortcut(missing, shortcut(program_)), std::runtime_error);
    EXPECT_FALSE(files::exists(missing.parent_path()));
}

// Only a shortcut that can be read whole counts: anything else starts nothing.
TEST_F(ProgramShortcutFiles, WhatCannotBeReadStartsNothing) {
    write_program_shortcut(file_, shortcut(program_));
    const std::string whole = read_whole(file_);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "not a shortcut\n"},
        {"the first half of one", whole.substr(0, whole.size() / 2)},
        {"zeros", std::string(whole.size(), '\0')},
    };
    for (const auto& c : cases) {
        const Path damaged = menu_ / (std::string(c.what) + kShortcutExtension);
        write_whole(damaged, c.bytes);
        EXPECT_FALSE(shortcut_starts(damaged, program_)) << c.what;
    }
    EXPECT_FALSE(shortcut_starts(menu_ / (std::string("missing") + kShortcutExtension), program_));
    EXPECT_FALSE(shortcut_starts(menu_, program_));
}

}  // namespace
}  // namespace vetrolet
