// The platform services on Windows, on real folders, files and registry values: the shell's
// special folders, the program's temporary folder, game paths in Windows-1251, resetting a file's
// attributes, the journal key and finding the game through Steam's registry value and library
// list. What a test changes outside a folder of its own (an environment variable, the journal key,
// Steam's registry value) it puts back.
#ifdef _WIN32

#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/game_finder.h"
#include "platform/game_path.h"
#include "platform/keyed_check.h"
#include "platform/special_folders.h"
#include "platform/temp_folder.h"
#include "support/seam_files.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace vetrolet {
// Paths print as their text (internal, so that it is this file's alone).
[[maybe_unused]] static void PrintTo(const Path& path, std::ostream* out) { *out << '"' << path.string() << '"'; }
}  // namespace vetrolet

namespace vetrolet::test {
namespace {

std::optional<std::string> read_whole(const Path& file) {
    std::string content;
    if (read_whole_file(file, content) != WholeFileResult::Read) return std::nullopt;
    return content;
}

void remove_tree(const Path& path) {
    std::error_code ec;
    const files::FileStatus status = files::link_status(path, ec);
    if (status.kind == files::FileKind::Folder) {
        for (const Path& entry : files::list_folder(path, ec)) remove_tree(entry);
        RemoveDirectoryW(path.native().c_str());
    } else if (files::exists(status) || status.kind == files::FileKind::Link) {
        SetFileAttributesW(path.native().c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path.native().c_str())) RemoveDirectoryW(path.native().c_str());
    }
}

Path system_temp_folder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    return Path::from_native(std::wstring(temp, length));
}

// Whether `path` lies below `folder`, by their elements.
bool lies_below(const Path& path, const Path& folder) {
    const Path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// A folder of the test's own below the system's temporary folder, deleted afterwards.
class WindowsServices : public ::testing::Test {
protected:
    WindowsServices() : root_(make_unique_folder((system_temp_folder() / "services-").string())) {}
    ~WindowsServices() override { remove_tree(root_); }

    Path root_;
};

// An environment variable set for as long as the object lives.
class EnvironmentVariable {
public:
    EnvironmentVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[32768] = {};
        const DWORD length = GetEnvironmentVariableW(name, old, 32768);
        if (length > 0 && length < 32768) old_ = std::wstring(old, length);
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvironmentVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

TEST_F(WindowsServices, SpecialFoldersAreTheUsersOwnAndAreMadeWhenAsked) {
    wchar_t* text = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &text)));
    const Path profile = Path::from_native(text);
    CoTaskMemFree(text);
    for (const SpecialFolder which : {SpecialFolder::Programs, SpecialFolder::Desktop, SpecialFolder::Favorites}) {
        SCOPED_TRACE(static_cast<int>(which));
        const Path folder = special_folder(which, true);
        EXPECT_TRUE(files::is_folder(folder)) << folder.string();
        EXPECT_TRUE(lies_below(folder, profile)) << folder.string() << " is not below " << profile.string();
        EXPECT_EQ(special_folder(which, false), folder);
    }
    EXPECT_NE(special_folder(SpecialFolder::Programs, false), special_folder(SpecialFolder::Desktop, false));
    const Path data = private_data_folder();
    EXPECT_EQ(data.filename(), "Vetrolet");
    EXPECT_TRUE(lies_below(data, profile)) << data.string();
}

TEST_F(WindowsServices, TheTemporaryFolderIsMadeInTempAndReused) {
    const EnvironmentVariable tmp(L"TMP", root_.native());
    const EnvironmentVariable temp(L"TEMP", root_.native());
    const Path folder = private_temp_folder();
    EXPECT_EQ(folder, root_ / "vetrolet");
    ASSERT_TRUE(files::is_folder(folder));
    write_whole(folder / "1.jpg", "picture");
    EXPECT_EQ(private_temp_folder(), folder);
    EXPECT_EQ(read_whole(folder / "1.jpg"), "picture");
}

TEST_F(WindowsServices, TheTemporaryFolderIsRefusedWhenAFileStandsInItsPlace) {
    const EnvironmentVariable tmp(L"TMP", root_.native());
    const EnvironmentVariable temp(L"TEMP", root_.native());
    write_whole(root_ / "vetrolet", "a file");
    try {
        private_temp_folder();
        ADD_FAILURE() << "a file was taken for the temporary folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is not a folder"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_whole(root_ / "vetrolet"), "a file");
}

TEST_F(WindowsServices, TheTemporaryFolderIsRefusedWhenALinkStandsInItsPlace) {
    const EnvironmentVariable tmp(L"TMP", root_.native());
    const EnvironmentVariable temp(L"TEMP", root_.native());
    make_folders(root_ / "elsewhere");
    if (!CreateSymbolicLinkW((root_ / "vetrolet").native().c_str(), (root_ / "elsewhere").native().c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "this system makes no links to folders here (error " << GetLastError() << ")";
    }
    // Wine says it made the link but makes none.
    const DWORD made = GetFileAttributesW((root_ / "vetrolet").native().c_str());
    if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_REPARSE_POINT)) GTEST_SKIP() << "no link was made";
    try {
        private_temp_folder();
        ADD_FAILURE() << "a link was taken for the temporary folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is a link"), std::string::npos) << e.what();
    }
}

TEST_F(WindowsServices, AGamePathInWindows1251NamesTheFolderInUtf16) {
    // "Игры" in Windows-1251, below a folder of ASCII letters.
    const std::string base = root_.string();
    const std::string typed = base + "\\\xC8\xE3\xF0\xFB/GTA\\\\models\\";
    const Path resolved = resolve_game_path(typed);
    // Both separators count, and a repeated one counts once, as Windows reads them.
    EXPECT_EQ(resolved, Path::from_native(root_.native() + L"\\\u0418\u0433\u0440\u044B\\GTA\\models\\"));
    EXPECT_EQ(resolved.filename(), "");
    EXPECT_EQ(resolved.parent_path().filename(), "models");
    make_folders(resolved);
    EXPECT_TRUE(files::is_folder(root_ / "Игры" / "GTA" / "models"));
    const DWORD attributes = GetFileAttributesW((root_.native() + L"\\\u0418\u0433\u0440\u044B").c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(files::list_folder(root_), std::vector<Path>{root_ / "Игры"});

    // Windows itself ignores the case of names; the path stays as typed.
    EXPECT_EQ(resolve_game_path(base + "\\\xE8\xE3\xF0\xFB\\gta"), root_ / "игры" / "gta");
    EXPECT_TRUE(files::is_folder(resolve_game_path(base + "\\\xE8\xE3\xF0\xFB\\gta")));
    EXPECT_EQ(child_ignoring_case(root_, "ИГРЫ"), root_ / "ИГРЫ");
}

TEST_F(WindowsServices, ResettingAttributesLetsAReadOnlyFileBeDeleted) {
    const Path file = root_ / "handling.cfg";
    write_whole(file, "data");
    ASSERT_TRUE(SetFileAttributesW(file.native().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(GetFileAttributesW(file.native().c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFileW(file.native().c_str()));

    EXPECT_TRUE(reset_file_attributes(file));
    const DWORD attributes = GetFileAttributesW(file.native().c_str());
    EXPECT_FALSE(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(read_whole(file), "data");
    EXPECT_TRUE(DeleteFileW(file.native().c_str()));

    // Nothing to do for a missing file or a folder.
    EXPECT_TRUE(reset_file_attributes(root_ / "missing"));
    EXPECT_TRUE(reset_file_attributes(root_));
}

// The user's journal key, put back as it was found afterwards.
class JournalKey : public ::testing::Test {
protected:
    JournalKey() : file_(private_data_folder() / "journal.key"), saved_(read_whole(file_)) {}
    ~JournalKey() override {
        remove_tree(file_);
        if (saved_) write_whole(file_, *saved_);
    }

    const Path file_;
    const std::optional<std::string> saved_;
};

TEST_F(JournalKey, IsThirtyTwoBytesKeptAndRemadeWhenDeleted) {
    remove_tree(file_);
    const std::string key = user_secret();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(read_whole(file_), key);
    EXPECT_EQ(user_secret(), key);
    // No temporary file is left beside it.
    EXPECT_EQ(files::list_folder(file_.parent_path()).size(), 1u);

    ASSERT_TRUE(remove_file(file_));
    const std::string remade = user_secret();
    EXPECT_EQ(remade.size(), 32u);
    EXPECT_NE(remade, key);
    EXPECT_EQ(read_whole(file_), remade);
}

TEST_F(JournalKey, AKeyOfTheWrongLengthOrAFolderInItsPlaceIsRefused) {
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: a folder
        const char* fault;
    };
    const Case cases[] = {
        {"short", std::string(5, 'k'), "has 5 bytes instead of 32"},
        {"long", std::string(33, 'k'), "is longer than 32 bytes"},
        {"empty", std::string(), "has 0 bytes instead of 32"},
        {"folder", std::nullopt, "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remove_tree(file_);
        // The key's folder may not be there yet when no test before this one made a key.
        make_folders(file_.parent_path());
        if (c.content) {
            write_whole(file_, *c.content);
        } else {
            make_folders(file_);
        }
        try {
            user_secret();
            ADD_FAILURE() << "the key was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
        // Nothing was replaced.
        if (c.content) {
            EXPECT_EQ(read_whole(file_), *c.content);
        }
    }
}

// Steam's registry value HKCU\Software\Valve\Steam "SteamPath" set for as long as the object lives.
class SteamPathValue {
public:
    explicit SteamPathValue(const std::wstring& value) {
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, &disposition);
        made_key_ = disposition == REG_CREATED_NEW_KEY;
        wchar_t old[2048] = {};
        DWORD bytes = sizeof old - sizeof(wchar_t);
        if (RegGetValueW(key_, nullptr, L"SteamPath", RRF_RT_REG_SZ, nullptr, old, &bytes) == ERROR_SUCCESS) old_ = std::wstring(old);
        set(value);
    }
    ~SteamPathValue() {
        if (old_) {
            set(*old_);
        } else {
            RegDeleteValueW(key_, L"SteamPath");
        }
        RegCloseKey(key_);
        if (made_key_) {
            RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam");
            RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Valve");  // only when nothing else is in it
        }
    }
    SteamPathValue(const SteamPathValue&) = delete;
    SteamPathValue& operator=(const SteamPathValue&) = delete;

    bool set(const std::wstring& value) {
        return RegSetValueExW(key_, L"SteamPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

private:
    HKEY key_ = nullptr;
    bool made_key_ = false;
    std::optional<std::wstring> old_;
};

Path make_game(const Path& folder) {
    make_folders(folder / "models");
    write_whole(folder / "models" / "gta3.img", "VER2");
    return folder;
}

// The finder's games that lie below `folder`, in its order.
std::vector<FoundGame> found_below(const Path& folder) {
    std::vector<FoundGame> found = find_games();
    found.erase(std::remove_if(found.begin(), found.end(), [&](const FoundGame& g) { return !lies_below(g.folder, folder); }),
                found.end());
    return found;
}

// Steam's own text for a path: backslashes doubled.
std::string vdf_text(const Path& path) {
    std::string text;
    for (const char c : path.string()) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text;
}

TEST_F(WindowsServices, FindsTheGameInTheSteamLibrariesTheRegistryLeadsTo) {
    const Path steam = root_ / "Steam";
    const Path library = root_ / "Library D";
    const Path in_steam = make_game(steam / "steamapps" / "common" / "Grand Theft Auto San Andreas");
    const Path in_library = make_game(library / "steamapps" / "common" / "Grand Theft Auto San Andreas");
    make_folders(root_ / "Not listed" / "steamapps" / "common");
    make_game(root_ / "Not listed" / "steamapps" / "common" / "Grand Theft Auto San Andreas");
    // Steam lists its own folder too, and a library may be listed twice; a relative path is no library.
    write_whole(steam / "steamapps" / "libraryfolders.vdf",
                "\"libraryfolders\"\n{\n"
                "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + vdf_text(steam) + "\"\n\t}\n"
                "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + vdf_text(library) + "\"\n\t}\n"
                "\t\"2\"\n\t{\n\t\t\"path\"\t\t\"" + vdf_text(library) + "\"\n\t}\n"
                "\t\"3\"\n\t{\n\t\t\"path\"\t\t\"Not listed\"\n\t}\n}\n");

    // Steam writes its own path in small letters with forward slashes.
    std::wstring steam_path = steam.native();
    std::replace(steam_path.begin(), steam_path.end(), L'\\', L'/');
    std::transform(steam_path.begin(), steam_path.end(), steam_path.begin(), [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; });
    const SteamPathValue value(steam_path);

    const std::vector<FoundGame> found = found_below(root_);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(files::same_file(found[0].folder, in_steam)) << found[0].folder.string();
    EXPECT_TRUE(files::same_file(found[1].folder, in_library)) << found[1].folder.string();
    for (const FoundGame& game : found) {
        EXPECT_EQ(game.launcher, "Steam");
        EXPECT_EQ(game.field_text, game.folder.string());
        EXPECT_EQ(game_field_text(game.folder), game.field_text);
        EXPECT_TRUE(game.folder.is_absolute());
    }

    // A Steam folder the registry names but that is gone is no error.
    remove_tree(steam);
    EXPECT_TRUE(found_below(root_).empty());
}

TEST_F(WindowsServices, FindsARetailGameInProgramFiles) {
    wchar_t* text = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX64, 0, nullptr, &text)));
    const Path program_files = Path::from_native(text);
    CoTaskMemFree(text);
    // The folder the field names before anything is stored.
    const Path folder = program_files / "Grand Theft Auto - San Andreas";
    if (files::exists(folder)) GTEST_SKIP() << "the game is installed here: " << folder.string();
    make_game(folder);
    const std::vector<FoundGame> found = found_below(folder.parent_path());
    remove_tree(folder);
    std::vector<FoundGame> ours;
    for (const FoundGame& game : found) {
        if (game.folder.filename() == "Grand Theft Auto - San Andreas") ours.push_back(game);
    }
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(ours[0].launcher, "retail");
    EXPECT_EQ(ours[0].field_text, ours[0].folder.string());
    EXPECT_EQ(ours[0].folder.parent_path(), program_files);
}

}  // namespace
}  // namespace vetrolet::test

#endif
