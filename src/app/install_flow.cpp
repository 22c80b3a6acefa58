#include "app/install_flow.h"

#include "install/apply_package.h"
#include "install/game_paths.h"
#include "package/mod_package.h"
#include "platform/atomic_write.h"
#include "platform/cp1251.h"
#include "platform/desktop_entry.h"
#include "platform/game_path.h"
#include "platform/gui/message_box.h"
#include "platform/gui/shell.h"
#include "platform/special_folders.h"
#include "platform/settings_store.h"
#include "platform/temp_folder.h"
#include "ui/language_table.h"
#include "ui/problem_texts.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

#include <fstream>
#include <vector>

namespace vetrolet::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* TOOLBAR_PROGRAM = "toolbar.exe";

QString site_address() { return QString::fromUtf8(ui::SITE_ADDRESS.data(), static_cast<qsizetype>(ui::SITE_ADDRESS.size())); }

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

// The busy cursor while the window does not answer.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The program's file name as the user knows it; the running program's own file is a link to it.
// The link of a running program whose file has been deleted names it with " (deleted)" after.
std::string program_name(const fs::path& program_file) {
    std::error_code ec;
    if (fs::is_symlink(program_file, ec)) {
        std::string target = fs::read_symlink(program_file, ec).string();
        constexpr std::string_view deleted = " (deleted)";
        if (!ec && target.ends_with(deleted)) {
            target.resize(target.size() - deleted.size());
            return fs::path(target).filename().string();
        }
    }
    const fs::path real = fs::weakly_canonical(program_file, ec);
    return (ec ? program_file : real).filename().string();
}

// A toolbar blob: its 32-bit little-endian size at `offset` of the program file `in`, then that
// many bytes. Empty when the file cannot be read or the size runs past its end.
std::string read_toolbar_blob(std::ifstream& in, std::uint64_t offset) {
    if (!in.is_open()) return {};
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (!in || end < 0) return {};
    const auto length = static_cast<std::uint64_t>(end);
    if (offset > length || length - offset < 4) return {};
    unsigned char size_bytes[4] = {};
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(reinterpret_cast<char*>(size_bytes), 4)) return {};
    const std::uint64_t size = size_bytes[0] | size_bytes[1] << 8 | size_bytes[2] << 16 | std::uint64_t{size_bytes[3]} << 24;
    if (size > length - offset - 4) return {};
    std::string data(size, '\0');
    if (!in.read(data.data(), static_cast<std::streamsize>(size))) return {};
    return data;
}

}  // namespace

InstallFlow::InstallFlow(InstallWindow& window, InstallFlowSetup setup) : window_(window), setup_(std::move(setup)) {}

void InstallFlow::browse() {
    // The dialog opens on the folder that the field names, resolved as the install resolves it.
    // A folder that does not exist (the designed default on a first start) gives way to the
    // nearest one above it that does, else to the home folder: never the working folder.
    QString start = QDir::homePath();
    if (const std::optional<std::string> typed = utf8_to_cp1251(window_.game_folder_text().toStdString()); typed && !typed->empty()) {
        std::error_code ec;
        for (fs::path folder = resolve_game_path(*typed); folder.is_absolute(); folder = folder.parent_path()) {
            if (fs::is_directory(folder, ec)) {
                start = QString::fromStdString(folder.string());
                break;
            }
            if (folder == folder.parent_path()) break;
        }
    }
    const int language = window_.interface_language();
    const std::optional<QString> chosen = gui::choose_folder(window_.dialog_parent(), ui::language_text(language, ui::text::ChooseFolder), start);
    if (!chosen || chosen->isEmpty()) return;
    window_.set_game_folder_text(*chosen);
}

void InstallFlow::install_or_remove() {
    const int language = window_.interface_language();
    QWidget* parent = window_.dialog_parent();
    const QString typed = window_.game_folder_text();
    if (typed.isEmpty()) {
        gui::show_message(parent, ui::language_text(language, ui::text::EmptyFolder));
        return;
    }
    const std::optional<std::string> folder = utf8_to_cp1251(typed.toStdString());
    if (!folder) {
        gui::show_message(parent, ui::folder_charset_text(language), gui::MessageKind::Warning);
        return;
    }
    if (check_game_folder(*folder) != GameFolderCheck::Ok) {
        gui::show_message(parent, ui::language_text(language, ui::text::NoGame));
        return;
    }

    // The button cannot be pressed again while the work runs.
    window_.enable_work_buttons(false);

    try {
        if (std::optional<SettingsKey> key = setup_.settings->open(SETTINGS_KEY, false)) {
            key->write_string(GAME_FOLDER_VALUE, typed.toStdString());
            key->close();
        }
    } catch (const SettingsError& e) {
        // The folder is only remembered for the next start; the install goes on without it.
        gui::show_message(parent, ui::settings_text(language, QString::fromStdString(e.what())), gui::MessageKind::Warning);
    }

    // Held open for the toolbar offer, from the first press on: a finished removal deletes the
    // uninstaller that runs it.
    if (!program_stream_ || !program_stream_->is_open()) {
        program_stream_ = std::make_unique<std::ifstream>(setup_.program_file, std::ios::binary);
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
    {
        BusyCursor busy;
        result = apply_package(request, reporter);
    }
    // From the package the window shows, which is the one the run read: a removal finished by
    // the recovery of a second press reads none.
    toolbar_offsets_ = {setup_.package->toolbar_blobs[0].offset, setup_.package->toolbar_blobs[1].offset};
    // What an interrupted earlier run left was undone before this one began: said first.
    for (const InstallProblem& problem : reporter.recoveries) {
        gui::show_message(parent, ui::problem_text(language, problem), gui::MessageKind::Information);
    }
    for (const InstallProblem& problem : reporter.failures) {
        gui::show_message(parent, ui::problem_text(language, problem), gui::MessageKind::Error);
    }
    window_.enable_work_buttons(true);
    // Only a run that did its work reaches the finished stage; otherwise the user can correct
    // the folder and press again.
    if (!result.ok) return;
    for (const InstallProblem& problem : reporter.warnings) {
        gui::show_message(parent, ui::problem_text(language, problem), gui::MessageKind::Warning);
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
// written leaves the others to be done. The desktop gets a link entry, which the desktops of this
// system open; Favorites keep the internet shortcut that browsers import from there.
void InstallFlow::write_site_shortcut(SpecialFolder which) {
    const QString name = ui::language_text(window_.interface_language(), ui::text::ShortcutName);
    if (name.isEmpty()) return;
    const std::string address = std::string(ui::SITE_ADDRESS) + "/index.php";
    try {
        const fs::path folder = special_folder(which, true);
        if (which == SpecialFolder::Desktop) {
            const fs::path file = folder / (name + ".desktop").toStdString();
            reset_file_attributes(file);
            write_desktop_link(file, {.name = name.toStdString(), .url = address, .icon = "text-html"});
        } else {
            const fs::path file = folder / (name + ".url").toStdString();
            reset_file_attributes(file);
            write_file_atomically(file, "[InternetShortcut]\r\nURL=" + address);
        }
    } catch (const std::exception&) {
    }
}

void InstallFlow::run_toolbar() {
    const ui::Language* row = ui::language_row(window_.interface_language());
    if (row == nullptr || !program_stream_) return;
    const std::string blob = read_toolbar_blob(*program_stream_, toolbar_offsets_.at(static_cast<std::size_t>(row->toolbar_blob)));
    if (blob.empty()) return;
    try {
        const fs::path file = private_temp_folder() / TOOLBAR_PROGRAM;
        reset_file_attributes(file);
        // Not made executable: it is opened, as on Windows, by whatever the desktop associates
        // with it.
        write_file_atomically(file, blob, 0600);
        gui::open_address(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    } catch (const std::exception&) {
    }
}

void InstallFlow::open_site() { gui::open_address(QUrl(site_address() + "/")); }

void InstallFlow::open_uploader_page() {
    // The name is the package's; percent-encoded, no character of it can change the address.
    const QByteArray name = QUrl::toPercentEncoding(window_.uploader_name());
    gui::open_address(QUrl::fromEncoded(site_address().toUtf8() + "/user/" + name + "/", QUrl::StrictMode));
}

void InstallFlow::open_toolbar_page() {
    gui::open_address(QUrl(ui::language_text(window_.interface_language(), ui::text::ToolbarPage)));
}

}  // namespace vetrolet::app
