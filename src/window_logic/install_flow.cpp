#include "window_logic/install_flow.h"

#include "install/apply_package.h"
#include "install/game_paths.h"
#include "package/mod_package.h"
#include "platform/atomic_write.h"
#include "platform/cp1251.h"
#ifndef _WIN32
#include "platform/desktop_entry.h"
#endif
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/game_path.h"
#include "platform/special_folders.h"
#include "platform/settings_store.h"
#include "platform/temp_folder.h"
#include "window_logic/language_table.h"
#include "window_logic/problem_texts.h"
#include "window_logic/window_services.h"

#include <fcntl.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace vetrolet::app {

namespace {

constexpr const char* TOOLBAR_PROGRAM = "toolbar.exe";

// The engine's problems, kept until the work is done and the cursor is back.
class CollectingReporter : public InstallReporter {
public:
    void failed(const InstallProblem& problem) override { failures.push_back(problem); }
    void warning(const InstallProblem& problem) override { warnings.push_back(problem); }
    void recovered(const InstallProblem& problem) override { recoveries.push_back(problem); }

    std::vector<InstallProblem> recoveries;
    std::vector<InstallProblem> failures;
    std::vector<InstallProblem> warnings;
};

// The program's file name as the user knows it; the running program's own file is a link to it.
// The link of a running program whose file has been deleted names it with " (deleted)" after.
std::string program_name(const Path& program_file) {
    std::error_code ec;
    if (files::is_link(program_file, ec)) {
        std::string target = files::read_link(program_file, ec).string();
        constexpr std::string_view deleted = " (deleted)";
        if (!ec && target.ends_with(deleted)) {
            target.resize(target.size() - deleted.size());
            return Path(target).filename().string();
        }
    }
    const Path real = files::weakly_canonical(program_file, ec);
    return (ec ? program_file : real).filename().string();
}

// A toolbar blob: its 32-bit little-endian size at `offset` of the open program file `fd`, then
// that many bytes. Empty when the file cannot be read or the size runs past its end.
std::string read_toolbar_blob(int fd, std::uint64_t offset) {
    files::FileStatus status;
    if (!open_file_status(fd, status)) return {};
    const std::uint64_t length = status.size;
    if (offset > length || length - offset < 4) return {};
    try {
        const std::string size_bytes = read_at(fd, offset, 4, "the toolbar's size");
        const auto byte = [&](std::size_t n) { return std::uint64_t{static_cast<unsigned char>(size_bytes[n])}; };
        const std::uint64_t size = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        if (size > length - offset - 4) return {};
        return read_at(fd, offset + 4, size, "the toolbar");
    } catch (const std::exception&) {
        return {};
    }
}

// `text` for a part of an address: every byte but letters, digits and "-._~" as %XX.
std::string percent_encoded(std::string_view text) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

}  // namespace

InstallFlow::InstallFlow(InstallWindow& window, ui::WindowServices& services, InstallFlowSetup setup)
    : window_(window), services_(services), setup_(std::move(setup)) {}

InstallFlow::~InstallFlow() = default;

void InstallFlow::browse() {
    // The dialog opens on the folder that the field names, resolved as the install resolves it.
    // A folder that does not exist (the designed default on a first start) gives way to the
    // nearest one above it that does, else to the home folder: never the working folder.
    std::string start;  // the home folder
    if (const std::optional<std::string> typed = utf8_to_cp1251(window_.game_folder_text()); typed && !typed->empty()) {
        std::error_code ec;
        for (Path folder = resolve_game_path(*typed); folder.is_absolute(); folder = folder.parent_path()) {
            if (files::is_folder(folder, ec)) {
                start = folder.string();
                break;
            }
            if (folder == folder.parent_path()) break;
        }
    }
    const int language = window_.interface_language();
    const std::optional<std::string> chosen = services_.choose_folder(ui::language_text(language, ui::text::ChooseFolder), start);
    if (!chosen || chosen->empty()) return;
    window_.set_game_folder_text(*chosen);
}

void InstallFlow::install_or_remove() {
    const int language = window_.interface_language();
    const std::string typed = window_.game_folder_text();
    if (typed.empty()) {
        services_.show_message(ui::language_text(language, ui::text::EmptyFolder), ui::MessageKind::Information);
        return;
    }
    const std::optional<std::string> folder = utf8_to_cp1251(typed);
    if (!folder) {
        services_.show_message(ui::folder_charset_text(language), ui::MessageKind::Warning);
        return;
    }
    if (check_game_folder(*folder) != GameFolderCheck::Ok) {
        services_.show_message(ui::language_text(language, ui::text::NoGame), ui::MessageKind::Information);
        return;
    }

    // The button cannot be pressed again while the work runs.
    window_.enable_work_buttons(false);

    try {
        if (std::optional<SettingsKey> key = setup_.settings->open(SETTINGS_KEY, false)) {
            key->write_string(GAME_FOLDER_VALUE, typed);
            key->close();
        }
    } catch (const SettingsError& e) {
        // The folder is only remembered for the next start; the install goes on without it.
        services_.show_message(ui::settings_text(language, e.what()), ui::MessageKind::Warning);
    }

    // Held open for the toolbar offer, from the first press on: a finished removal deletes the
    // uninstaller that runs it.
    if (!program_fd_) {
        try {
            program_fd_ = std::make_unique<Fd>(setup_.program_file, O_RDONLY);
        } catch (const std::exception&) {
            // Without it the toolbar offer does nothing; the next press tries again.
        }
    }
    ApplyRequest request;
    request.package_file = setup_.program_file;
    request.program_name = program_name(setup_.program_file);
    request.game_folder = *folder;
    request.chosen_vehicle = window_.target_vehicle();
    request.executable_part = setup_.own_program;
    request.before_change = before_change_;
    CollectingReporter reporter;
    ApplyResult result;
    services_.run_busy([&] { result = apply_package(request, reporter); });
    // From the package the window shows, which is the one the run read: a removal finished by
    // the recovery of a second press reads none.
    toolbar_offsets_ = {setup_.package->toolbar_blobs[0].offset, setup_.package->toolbar_blobs[1].offset};
    // What an interrupted earlier run left was undone before this one began: said first.
    for (const InstallProblem& problem : reporter.recoveries) {
        services_.show_message(ui::problem_text(language, problem), ui::MessageKind::Information);
    }
    for (const InstallProblem& problem : reporter.failures) {
        services_.show_message(ui::problem_text(language, problem), ui::MessageKind::Error);
    }
    window_.enable_work_buttons(true);
    // Only a run that did its work reaches the finished stage; otherwise the user can correct
    // the folder and press again.
    if (!result.ok) return;
    for (const InstallProblem& problem : reporter.warnings) {
        services_.show_message(ui::problem_text(language, problem), ui::MessageKind::Warning);
    }
    window_.show_finished_stage();
    untick_present_toolbar();
}

void InstallFlow::untick_present_toolbar() {
    const ui::Language* row = ui::language_row(window_.interface_language());
    if (row == nullptr) return;
    try {
        bool present = false;
        if (row->toolbar_mark == ui::ToolbarMark::BrowserExtension) {
            if (std::optional<SettingsKey> key = setup_.settings->open(TOOLBAR_BROWSER_KEY, true)) {
                present = key->value_exists(TOOLBAR_CLASS_ID);
                key->close();
            }
        } else {
            present = setup_.settings->open(TOOLBAR_KEY, false).has_value();
        }
        if (present) window_.untick_toolbar_offer();
    } catch (const SettingsError&) {
        // Without the marks the offer stays as the user left it.
    }
}

void InstallFlow::finish() {
    // The offers are carried out once; a second click while the window fades changes nothing.
    if (exiting_) return;
    exiting_ = true;
    const TickedOffers offers = window_.ticked_offers();
    if (offers.favorites) write_site_shortcut(SpecialFolder::Favorites);
    if (offers.desktop) write_site_shortcut(SpecialFolder::Desktop);
    if (offers.toolbar) run_toolbar();
    window_.fade_out();
}

// The offers report nothing: the window is already on its way out, and a shortcut that cannot be
// written leaves the others to be done. Favorites keep the internet shortcut that browsers import
// from there, as does the desktop of Windows; a freedesktop desktop gets a link entry, which it
// opens.
void InstallFlow::write_site_shortcut(SpecialFolder which) {
    const std::string name = ui::language_text(window_.interface_language(), ui::text::ShortcutName);
    if (name.empty()) return;
    const std::string address = std::string(ui::SITE_ADDRESS) + "/index.php";
    try {
        const Path folder = special_folder(which, true);
#ifndef _WIN32
        if (which == SpecialFolder::Desktop) {
            const Path file = folder / (name + ".desktop");
            reset_file_attributes(file);
            write_desktop_link(file, {.name = name, .url = address, .icon = "text-html"});
            return;
        }
#endif
        const Path file = folder / (name + ".url");
        reset_file_attributes(file);
        write_file_atomically(file, "[InternetShortcut]\r\nURL=" + address);
    } catch (const std::exception&) {
    }
}

void InstallFlow::run_toolbar() {
    const ui::Language* row = ui::language_row(window_.interface_language());
    if (row == nullptr || !program_fd_) return;
    const std::string blob = read_toolbar_blob(program_fd_->get(), toolbar_offsets_.at(static_cast<std::size_t>(row->toolbar_blob)));
    if (blob.empty()) return;
    try {
        const Path file = private_temp_folder() / TOOLBAR_PROGRAM;
        reset_file_attributes(file);
        // Not made executable: it is opened, as on Windows, by whatever the desktop associates
        // with it.
        write_file_atomically(file, blob, 0600);
        services_.open_file(file);
    } catch (const std::exception&) {
    }
}

void InstallFlow::open_site() { services_.open_address(std::string(ui::SITE_ADDRESS) + "/"); }

void InstallFlow::open_uploader_page() {
    // The name is the package's; percent-encoded, no character of it can change the address.
    services_.open_address(std::string(ui::SITE_ADDRESS) + "/user/" + percent_encoded(window_.uploader_name()) + "/");
}

void InstallFlow::open_toolbar_page() {
    services_.open_address(ui::language_text(window_.interface_language(), ui::text::ToolbarPage));
}

}  // namespace vetrolet::app
