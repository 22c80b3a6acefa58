// The program's windows over Win32 as the program starts them (Win32Installer), on installer files
// made here: what the main window shows, the install and the removal through its buttons, and its
// fade. The window is driven with real mouse messages at its client points.

#include "app_win32/win32_installer.h"
#include "install/apply_package.h"
#include "install/installed_mods.h"
#include "install/mod_fixture.h"
#include "platform/cp1251.h"
#include "support/raw_bytes.h"
#include "support/test_folder.h"
#include "window_logic/language_table.h"
#include "window_logic/window_services.h"
#include "window_win32/win32_form.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vetrolet::test {
namespace {

namespace fs = std::filesystem;

// Handles the thread's messages until `done` holds or `ms` have passed; whether it held.
bool pump_until(int ms, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 20)), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

std::string cp1251(const std::string& utf8) {
    const std::optional<std::string> bytes = utf8_to_cp1251(utf8);
    if (!bytes) throw std::invalid_argument("no Windows-1251 form: " + utf8);
    return *bytes;
}

// What the windows ask of the desktop, recorded: no message box or dialog ever blocks a test.
class RecordingServices : public ui::WindowServices {
public:
    void show_message(std::string_view text, ui::MessageKind) override { messages.emplace_back(text); }
    std::optional<std::string> choose_folder(std::string_view, std::string_view) override { return std::nullopt; }
    void open_address(std::string_view address) override { addresses.emplace_back(address); }
    void open_file(const Path& file) override { files.push_back(file.string()); }
    void run_busy(const std::function<void()>& work) override {
        ++busy_runs;
        work();
    }

    std::vector<std::string> messages;
    std::vector<std::string> addresses;
    std::vector<std::string> files;
    int busy_runs = 0;
};

// The opacity the window system gives the window.
int window_opacity(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) || (flags & LWA_ALPHA) == 0) return -1;
    return alpha;
}

HWND edit_child(HWND form) {
    HWND found = nullptr;
    EnumChildWindows(
        form,
        [](HWND child, LPARAM out) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(child, name, 16);
            if (lstrcmpiW(name, L"Edit") != 0) return TRUE;
            *reinterpret_cast<HWND*>(out) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

class ProgramWindowsTest : public ::testing::Test {
protected:
    ProgramWindowsTest() {
        // As the program begins: COM for the pictures and the shell, the common controls.
        EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof(controls);
        controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
        InitCommonControlsEx(&controls);
    }
    ~ProgramWindowsTest() override {
        installer_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, utf8_to_wide(root_).c_str());
    }

    void store_language(int language) {
        settings_.open(SETTINGS_KEY, true)->write_string(LANGUAGE_VALUE, std::to_string(language));
    }

    // Builds every window on the program file `file` as the program does, our program being the
    // Admiral installer (whose program part begins every uninstaller), then starts.
    void start_file(const fs::path& file) {
        installer_.reset();
        const Path program(file);
        installer_ = std::make_unique<app::Win32Installer>(program, settings_, [this](int status) { exits_.push_back(status); },
                                                           Path(installer_file_), app::start_startup_work(program), &services_);
        installer_->start();
        pump_until(200, [] { return false; });
    }

    forms::MainWindow& main() { return installer_->windows().main_window(); }
    HWND window() { return dynamic_cast<win32::Win32Form&>(main().form()).handle(); }
    canvas::Bitmap rendered() { return dynamic_cast<win32::Win32Form&>(main().form()).render(); }

    template <class T = window::Control>
    T* control(const std::string& name) {
        T* c = dynamic_cast<T*>(app::Win32Installer::find_control(main().form(), name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    bool shown(const std::string& name) {
        window::Control* c = control(name);
        return c != nullptr && c->visible();
    }

    // The pointer moved to the client point, pressed and released there.
    void click_at(window::PixelPoint at) {
        const LPARAM point = MAKELPARAM(at.x, at.y);
        SendMessageW(window(), WM_MOUSEMOVE, 0, point);
        SendMessageW(window(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(window(), WM_LBUTTONUP, 0, point);
    }
    // A click at the middle of the named control, as a person aims at a button.
    void press(const std::string& name) {
        window::Control* c = control(name);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->visible()) << name;
        const window::PixelRect place = c->place();
        click_at({place.x + place.width / 2, place.y + place.height / 2});
    }
    // Types the text into the folder field key by key, over what it held.
    void type_folder(const std::wstring& text) {
        HWND edit = edit_child(window());
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, WM_CHAR, VK_BACK, 0);
        for (const wchar_t ch : text) SendMessageW(edit, WM_CHAR, ch, 0);
    }

    TestFolder folder_;
    const std::string root_ = "Software\\Vetrolet tests\\windows-" + std::to_string(GetCurrentProcessId());
    SettingsStore settings_{root_};
    RecordingServices services_;
    std::vector<int> exits_;
    fs::path installer_file_ = folder_ / "mod_admiral.exe";
    fs::path game_ = folder_ / "game";
    std::unique_ptr<app::Win32Installer> installer_;
};

TEST_F(ProgramWindowsTest, TheMainWindowShowsThePackagesTextsAndTheStoredLanguagesButtons) {
    const std::string name = "Жигули ВАЗ-2107 «Классика»";
    const std::string description = "Новая модель: кузов, салон и колёса.";
    RawBytes package;
    package.header(cp1251(name), cp1251(description), "Admiral", 1, 0, 0, 0, 0, 0, 0, 0);
    package.u32(2).raw("EN").u32(2).raw("RU");
    write_file(installer_file_, installer(package));

    struct Case {
        int language;
        std::string shown_code, hidden_code;
    };
    for (const Case& c : {Case{0, "ru", "en"}, Case{1, "en", "ru"}}) {
        SCOPED_TRACE(c.shown_code);
        store_language(c.language);
        start_file(installer_file_);
        EXPECT_TRUE(IsWindowVisible(window()));
        EXPECT_FALSE(installer_->windows().language_form().form().visible()) << "a stored language asks nothing";
        EXPECT_EQ(main().language_index(), c.language);

        window::Label* mod_name = control<window::Label>("Label_mode_name");
        ASSERT_NE(mod_name, nullptr);
        EXPECT_EQ(mod_name->caption(), name);
        EXPECT_EQ(control<window::Label>("Label_mode_description")->caption(), description);
        EXPECT_TRUE(shown("Label_mode_name"));
        EXPECT_TRUE(shown("Label_mode_description"));

        for (const char* button : {"Image_exit", "Image_browse", "Image_install"}) {
            EXPECT_TRUE(shown(std::string(button) + "_" + c.shown_code)) << button;
            EXPECT_FALSE(shown(std::string(button) + "_" + c.hidden_code)) << button;
            EXPECT_FALSE(shown(std::string(button) + "2_" + c.hidden_code)) << button;
        }
        EXPECT_FALSE(shown("Image_delete_" + c.shown_code));
        EXPECT_FALSE(shown("Image_finish_" + c.shown_code));
        EXPECT_EQ(control<window::Label>("Label1")->caption(), ui::language_text(c.language, ui::text::ChooseFolder));

        // The name is drawn in its place: without its caption those pixels change.
        const window::PixelRect place = mod_name->place();
        const canvas::Bitmap with_name = rendered();
        mod_name->set_caption("");
        const canvas::Bitmap without_name = rendered();
        mod_name->set_caption(name);
        int inked = 0;
        for (int y = place.y; y < place.bottom(); ++y) {
            for (int x = place.x; x < place.right(); ++x) inked += with_name.pixel(x, y) != without_name.pixel(x, y);
        }
        EXPECT_GT(inked, 100) << "pixels of the mod's name";
        EXPECT_EQ(services_.messages, std::vector<std::string>{});
    }
}

// A first start asks for the language before the main window shows; a click on a language's name
// stores it and brings the main window in it, and closing the chooser ends the program.
TEST_F(ProgramWindowsTest, TheFirstStartAsksTheLanguageInItsChooser) {
    write_file(installer_file_, installer(admiral_package()));
    start_file(installer_file_);
    forms::LanguageForm& chooser = installer_->windows().language_form();
    const HWND chooser_window = dynamic_cast<win32::Win32Form&>(chooser.form()).handle();
    EXPECT_TRUE(IsWindowVisible(chooser_window));
    EXPECT_FALSE(IsWindowVisible(window()));

    const ui::Language& english = ui::languages()[ui::ENGLISH];
    const auto* name = dynamic_cast<window::Label*>(
        app::Win32Installer::find_control(chooser.form(), "Label" + std::to_string(english.chooser_row + 1)));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->caption(), english.name);
    const window::PixelRect place = name->place();
    const LPARAM point = MAKELPARAM(place.x + 5, place.y + place.height / 2);
    SendMessageW(chooser_window, WM_MOUSEMOVE, 0, point);
    SendMessageW(chooser_window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(chooser_window, WM_LBUTTONUP, 0, point);

    EXPECT_FALSE(IsWindowVisible(chooser_window));
    EXPECT_TRUE(IsWindowVisible(window()));
    EXPECT_EQ(window_opacity(window()), forms::MainWindow::FADE_START);
    EXPECT_EQ(main().language_index(), ui::ENGLISH);
    EXPECT_TRUE(shown("Image_install_en"));
    EXPECT_FALSE(shown("Image_install_ru"));
    EXPECT_EQ(settings_.open(SETTINGS_KEY, false)->read_string(LANGUAGE_VALUE), english.settings_value);
    EXPECT_EQ(exits_, std::vector<int>{});

    // Asked again and closed instead: the program ends at once.
    chooser.ask();
    EXPECT_TRUE(IsWindowVisible(chooser_window));
    SendMessageW(chooser_window, WM_CLOSE, 0, 0);
    EXPECT_EQ(exits_, std::vector<int>{0});
    EXPECT_EQ(services_.messages, std::vector<std::string>{});
}

// The files of the game folder but the uninstaller's folder.
std::map<std::string, std::string> game_files(const fs::path& game) {
    std::map<std::string, std::string> files = tree(game);
    std::erase_if(files, [](const auto& item) { return item.first.rfind("Vetrolet", 0) == 0; });
    return files;
}

std::vector<std::string> differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::vector<std::string> names;
    for (const auto& [name, content] : a) {
        if (auto it = b.find(name); it == b.end() || it->second != content) names.push_back(name);
    }
    for (const auto& [name, content] : b) {
        if (!a.contains(name)) names.push_back(name);
    }
    return names;
}

TEST_F(ProgramWindowsTest, TheInstallButtonInstallsAsTheEngineAndTheUninstallersDeleteGivesTheFolderBack) {
    make_game_folder(game_);
    write_file(installer_file_, installer(admiral_package()));
    const fs::path engine_game = folder_ / "engine" / "game";
    fs::create_directories(engine_game.parent_path());
    fs::copy(game_, engine_game, fs::copy_options::recursive);
    const auto before = game_files(game_);
    store_language(1);
    start_file(installer_file_);

    const std::wstring typed = game_.wstring();
    type_folder(typed);
    EXPECT_EQ(control<window::Edit>("Edit1")->text(), wide_to_utf8(typed));
    press("Image_install_en");
    EXPECT_EQ(services_.messages, std::vector<std::string>{});
    EXPECT_GE(services_.busy_runs, 1) << "the install runs under the busy cursor";
    EXPECT_EQ(main().window_state(), 2);
    EXPECT_TRUE(shown("Label2"));
    EXPECT_EQ(control<window::Label>("Label2")->caption(), "Installation is successfully finished! Good game!");
    for (const char* name : {"Image_finish2_en", "CheckBoxToolbar", "CheckBoxFavorites", "CheckBoxDesktop"}) {
        EXPECT_TRUE(shown(name)) << name;
    }
    for (const char* name : {"Edit1", "Image_install_en", "Image_install2_en", "Image_browse_en", "Label_button_change"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
    EXPECT_FALSE(IsWindowVisible(edit_child(window())));

    // The engine's apply of the same installer into a copy of the folder: the same files.
    RecordingReporter reporter;
    ASSERT_TRUE(apply_package(apply_request(installer_file_, engine_game, "Admiral"), reporter).ok);
    ASSERT_TRUE(reporter.silent());
    auto window_files = tree(game_);
    auto engine_files = tree(engine_game);
    window_files.erase("Vetrolet/installed");
    engine_files.erase("Vetrolet/installed");
    EXPECT_EQ(differences(window_files, engine_files), std::vector<std::string>{});
    InstalledMods window_record = InstalledMods::read(Path(game_ / "Vetrolet"));
    InstalledMods engine_record = InstalledMods::read(Path(engine_game / "Vetrolet"));
    ASSERT_EQ(window_record.mods.size(), 1u);
    for (InstalledMods* record : {&window_record, &engine_record}) {
        for (InstalledMod& m : record->mods) m.menu_entry.clear();
    }
    EXPECT_EQ(window_record.mods, engine_record.mods);
    EXPECT_NE(game_files(game_), before);

    // The uninstaller, started as the program, offers its delete button on the stored folder.
    const fs::path uninstaller = game_ / "Vetrolet" / "Uninstall mod_admiral Admiral.exe";
    ASSERT_TRUE(fs::exists(uninstaller));
    start_file(uninstaller);
    EXPECT_EQ(main().package_mode(), 2);
    EXPECT_EQ(control<window::Edit>("Edit1")->text(), wide_to_utf8(typed));
    EXPECT_FALSE(shown("Label_button_change")) << "an uninstaller restores over its own vehicle";
    press("Image_delete_en");
    EXPECT_EQ(services_.messages, std::vector<std::string>{});
    EXPECT_EQ(main().window_state(), 2);
    EXPECT_EQ(control<window::Label>("Label2")->caption(), "Removal is successfully finished! Good game!");
    EXPECT_FALSE(fs::exists(uninstaller));
    // The window holds its program file open, as the program's file is open while it runs: the
    // uninstaller waits under the retired name until the program has ended and a later start
    // on the folder deletes it. Nothing else is left, as after the engine's removal.
    const fs::path engine_uninstaller = engine_game / "Vetrolet" / "Uninstall mod_admiral Admiral.exe";
    ASSERT_TRUE(apply_package(apply_request(engine_uninstaller, engine_game, "Admiral"), reporter).ok);
    ASSERT_TRUE(reporter.silent());
    std::vector<std::string> waiting;
    for (const auto& entry : fs::directory_iterator(game_ / "Vetrolet")) waiting.push_back(entry.path().filename().string());
    EXPECT_EQ(waiting, std::vector<std::string>{".retired"});
    auto without_waiting = tree(game_);
    without_waiting.erase("Vetrolet");
    without_waiting.erase("Vetrolet/.retired");
    EXPECT_EQ(differences(without_waiting, tree(engine_game)), std::vector<std::string>{});
    installer_.reset();
    EXPECT_EQ(recover_game_folder(game_.string()), std::nullopt);
    EXPECT_EQ(differences(tree(game_), tree(engine_game)), std::vector<std::string>{}) << "byte for byte";

    // The game as it was: every file's bytes and every archive entry's, but for the file the mod
    // made to stay, the folders it made, and the archive's layout.
    auto after = game_files(game_);
    auto expected = before;
    expected["text"] = expected["text/new"] = "<folder>";
    expected["text/new/deep.txt"] = "DEEP";
    EXPECT_EQ(entries_by_name(img_entries(after["models/gta3.img"])), entries_by_name(img_entries(expected["models/gta3.img"])));
    after.erase("models/gta3.img");
    expected.erase("models/gta3.img");
    EXPECT_EQ(differences(after, expected), std::vector<std::string>{});
}

TEST_F(ProgramWindowsTest, TheWindowFadesInOnItsTimerAndTheExitButtonFadesItOutAndEndsTheProgram) {
    make_game_folder(game_);
    write_file(installer_file_, installer(admiral_package()));
    store_language(1);
    installer_.reset();
    const Path program(installer_file_);
    installer_ = std::make_unique<app::Win32Installer>(program, settings_, [this](int status) { exits_.push_back(status); },
                                                       program, app::start_startup_work(program), &services_);
    installer_->start();
    // Shown at the fade's first opacity, never for a moment at full opacity.
    EXPECT_TRUE(IsWindowVisible(window()));
    EXPECT_EQ(window_opacity(window()), forms::MainWindow::FADE_START);

    std::vector<int> seen{window_opacity(window())};
    const auto record = [&] {
        const int now = window_opacity(window());
        if (now != seen.back()) seen.push_back(now);
    };
    EXPECT_TRUE(pump_until(5000, [&] {
        record();
        return seen.back() == 255;
    })) << "opacity " << seen.back();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.size(), 3u) << "in steps";
    EXPECT_EQ(main().fade_opacity(), 255);
    pump_until(200, [] { return false; });
    EXPECT_EQ(window_opacity(window()), 255) << "the fade-in stops at full opacity";
    EXPECT_EQ(exits_, std::vector<int>{});

    std::vector<fs::path> screenshots;
    for (int i = 0; i < main().screenshot_count(); ++i) {
        if (auto file = main().screenshot_path(i)) screenshots.emplace_back(file->native());
    }
    EXPECT_FALSE(screenshots.empty());
    for (const fs::path& file : screenshots) EXPECT_TRUE(fs::exists(file)) << file;

    press("Image_exit_en");
    seen = {window_opacity(window())};
    EXPECT_TRUE(pump_until(5000, [&] {
        record();
        return !exits_.empty();
    }));
    EXPECT_EQ(exits_, std::vector<int>{1});
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "fading out";
    EXPECT_EQ(seen.back(), forms::MainWindow::FADE_START);
    pump_until(200, [] { return false; });
    EXPECT_EQ(exits_, std::vector<int>{1}) << "the program ends once";
    for (const fs::path& file : screenshots) EXPECT_FALSE(fs::exists(file)) << file << ": the screenshots go with the program";
}

}  // namespace
}  // namespace vetrolet::test
