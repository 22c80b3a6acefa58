// Windows refuses to delete the file of a running program: an uninstaller that removes its own
// mod cannot delete itself. It waits under the retired name until a later start on the game
// folder deletes it, and a second uninstaller that runs meanwhile sets it aside to retire itself.
// The game folder must come back whole all the same, and no warning may reach the user.
#ifdef _WIN32

#include "install/apply_package.h"
#include "install/mod_fixture.h"

#include "platform/windows_api.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::RecordingReporter;

// The program part of the installers: a program that waits, padded to the part's length.
std::string waiting_program_part() {
    std::wstring own(MAX_PATH, L'\0');
    own.resize(::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
    std::string program = test::read_file(fs::path(own).parent_path() / "waiting_program.exe");
    if (program.size() > test::kProgramPart) return {};
    program.resize(test::kProgramPart, '\0');
    return program;
}

// A started program, ended when this goes.
class Running {
public:
    explicit Running(const fs::path& program) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring command = L"\"" + program.wstring() + L"\"";
        if (::CreateProcessW(program.wstring().c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &startup, &info_)) {
            ::CloseHandle(info_.hThread);
        }
    }
    ~Running() { end(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    void end() {
        if (info_.hProcess == nullptr) return;
        ::TerminateProcess(info_.hProcess, 1);
        ::WaitForSingleObject(info_.hProcess, 10000);
        ::CloseHandle(info_.hProcess);
        info_.hProcess = nullptr;
    }

private:
    PROCESS_INFORMATION info_{};
};

// The names in the game's Vetrolet folder.
std::vector<std::string> vetrolet_folder_names(const fs::path& game) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(game / "Vetrolet", ec)) names.push_back(entry.path().filename().string());
    return names;
}

// The names whose contents differ, with both sizes.
std::string differences(const std::map<std::string, std::string>& got, const std::map<std::string, std::string>& wanted) {
    std::string text;
    for (const auto& [name, content] : got) {
        const auto other = wanted.find(name);
        if (other == wanted.end()) text += name + " is new; ";
        else if (other->second != content) text += name + " differs (" + std::to_string(content.size()) + " bytes, not " + std::to_string(other->second.size()) + "); ";
    }
    for (const auto& [name, content] : wanted) {
        if (!got.contains(name)) text += name + " is missing; ";
    }
    return text;
}

class RunningUninstaller : public ::testing::Test {
protected:
    void SetUp() override {
        part_ = waiting_program_part();
        ASSERT_FALSE(part_.empty()) << "waiting_program.exe is missing beside the tests or too large";
        test::make_game_folder(game_);
        original_ = test::tree(game_);
        // The mod's one file that its uninstaller leaves in place.
        original_["text"] = original_["text/new"] = "<folder>";
        original_["text/new/deep.txt"] = "DEEP";
    }

    // Installs the Admiral mod from the installer named `name`; its uninstaller.
    fs::path install(const std::string& name) {
        const fs::path file = dir_ / name;
        test::write_file(file, part_ + test::admiral_package().str());
        RecordingReporter reporter;
        const ApplyResult result = apply_package(test::apply_request(file, game_, "Admiral"), reporter);
        EXPECT_TRUE(result.ok && reporter.silent()) << ::testing::PrintToString(reporter.failures);
        return fs::path(result.uninstaller.native());
    }

    void remove(const fs::path& uninstaller) {
        RecordingReporter reporter;
        const ApplyResult result = apply_package(test::apply_request(uninstaller, game_, "Admiral"), reporter);
        EXPECT_TRUE(result.ok) << ::testing::PrintToString(reporter.failures);
        EXPECT_TRUE(reporter.silent()) << ::testing::PrintToString(reporter.warnings);
    }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "GTA San Andreas";
    std::string part_;
    std::map<std::string, std::string> original_;
};

TEST_F(RunningUninstaller, WaitsUnderTheRetiredNameUntilTheNextStartDeletesIt) {
    const fs::path uninstaller = install("admiral.exe");
    Running running(uninstaller);
    ASSERT_TRUE(running.started());
    remove(uninstaller);

    EXPECT_FALSE(fs::exists(uninstaller));
    EXPECT_EQ(vetrolet_folder_names(game_), std::vector<std::string>{".retired"});
    std::map<std::string, std::string> without_waiting = test::tree(game_);
    without_waiting.erase("Vetrolet");
    without_waiting.erase("Vetrolet/.retired");
    EXPECT_TRUE(without_waiting == original_) << differences(without_waiting, original_);

    running.end();
    EXPECT_EQ(recover_game_folder(game_.string()), std::nullopt);
    EXPECT_EQ(vetrolet_folder_names(game_), std::vector<std::string>{});
    EXPECT_TRUE(test::tree(game_) == original_) << differences(test::tree(game_), original_);
}

// A later mod's uninstaller that runs cannot be handed the original: Windows lets nobody write a
// running program's file. That removal is refused before it changes anything.
TEST_F(RunningUninstaller, ALaterRunningUninstallerCannotBeHandedTheOriginal) {
    const fs::path first = install("first.exe");
    const fs::path second = install("second.exe");
    const std::map<std::string, std::string> installed = test::tree(game_);
    Running second_running(second);
    ASSERT_TRUE(second_running.started());
    RecordingReporter reporter;
    EXPECT_FALSE(apply_package(test::apply_request(first, game_, "Admiral"), reporter).ok);
    ASSERT_EQ(reporter.problems.size(), 1u);
    EXPECT_EQ(reporter.problems[0].kind, InstallProblemKind::NoAccess);
    EXPECT_EQ(test::tree(game_), installed);
}

TEST_F(RunningUninstaller, ANewRetiredFileSetsTheWaitingOneAsideAndBothGo) {
    const fs::path first = install("first.exe");
    const fs::path second = install("second.exe");
    Running first_running(first);
    ASSERT_TRUE(first_running.started());

    remove(first);
    remove(second);
    std::vector<std::string> names = vetrolet_folder_names(game_);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].substr(0, 9), ".retired-");

    // Still running, it cannot go yet; nothing is reported for that.
    EXPECT_EQ(recover_game_folder(game_.string()), std::nullopt);
    EXPECT_EQ(vetrolet_folder_names(game_), names);

    first_running.end();
    EXPECT_EQ(recover_game_folder(game_.string()), std::nullopt);
    EXPECT_EQ(vetrolet_folder_names(game_), std::vector<std::string>{});
    EXPECT_TRUE(test::tree(game_) == original_) << differences(test::tree(game_), original_);
}

}  // namespace
}  // namespace vetrolet

#endif
