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

class RunningUninstaller : public ::testing::Test {
protected:
    void SetUp() override {
        part_ = waiting_program_part();
        ASSERT_FALSE(part_.empty()) << "waiting_program.exe is missing beside the tests or too large";
        test::make_game_folder(game_);
        original_ = test::tree(game_);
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
    without_waiting.erase((fs::path("Vetrolet") / ".retired").string());
    EXPECT_EQ(without_waiting, original_);

    running.end();
    EXPECT_EQ(recover_game_folder(game_.string()), std::nullopt);
    EXPECT_EQ(test::tree(game_), original_);
}

TEST_F(RunningUninstaller, ASecondRunningUninstallerSetsTheFirstAsideAndBothGo) {
    const fs::path first = install("first.exe");
    const fs::path second = install("second.exe");
    Running first_running(first);
    Running second_running(second);
    ASSERT_TRUE(first_running.started() && second_running.started());

    remove(first);
    remove(second);
    std::vector<std::string> names = vetrolet_folder_names(game_);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], ".retired");
    EXPECT_EQ(names[1].substr(0, 9), ".retired-");

    // Still running, neither can go yet; nothing is reported for that.
    EXPECT_EQ(recover_game_folder(game_.string()), std::nullopt);
    EXPECT_EQ(vetrolet_folder_names(game_).size(), 2u);

    first_running.end();
    second_running.end();
    EXPECT_EQ(recover_game_folder(game_.string()), std::nullopt);
    EXPECT_EQ(test::tree(game_), original_);
}

}  // namespace
}  // namespace vetrolet

#endif
