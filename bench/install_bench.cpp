// Installing and removing a typical mod in a game-sized folder, against the physical limit
// measured in the same run: writing, with one call per file, every byte that the operation must
// write (the archive entries, the uninstaller, the mod's file, the rewritten text and data
// files), each file flushed to disk as the operation flushes what it writes. Each operation runs
// in a child process so that its peak memory is its own.
//
// The game: a sparse archive of 16,000 entries (about 1 GB), data files of real size
// (handling.cfg about 200 KB) and one text file. The mod: a 1.5 MB model, a 4 MB texture
// dictionary, two numbered texture dictionaries, one file, one text-file edit record and four
// data lines.
//
// A removal that hands over: the mod installed, then a second mod over the same vehicle (its own
// model and texture dictionary, its own handling and colour lines), then the first removed. It
// puts back itself what the second left alone, and rewrites the second's uninstaller with what it
// kept of the model, the dictionary and the two lines; its limit writes what it puts back and the
// rewritten uninstaller whole.
//
// usage: install_bench [FOLDER]   (default: a new folder in the system's temporary folder)
// With BENCH_TRACE set, every step of the operations is timed on standard error.

#include "install/apply_package.h"
#include "package/mod_package.h"
#include "package/package_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vetrolet;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t SECTOR = 2048;
constexpr std::uint32_t ARCHIVE_ENTRIES = 16000;
constexpr std::uint32_t HOLE_SECTORS = 32;  // 64 KB per ordinary entry, left as holes
constexpr int ROUNDS = 7;

constexpr std::size_t DFF = 1536 * 1024;
constexpr std::size_t TXD = 4 * 1024 * 1024;
constexpr std::size_t NUMBERED_TXD = 256 * 1024;
constexpr std::size_t MOD_FILE = 300 * 1024;
constexpr std::size_t SCREENSHOT = 200 * 1024;
constexpr std::size_t TOOLBAR = 300 * 1024;

void check(bool ok, const char* what) {
    if (!ok) {
        std::perror(what);
        std::exit(1);
    }
}

std::string pattern(std::size_t n, char seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + (i * 7919) % 61);
    return s;
}

void put_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void write_file(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    check(out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fclose(out) == 0,
          "write fixture");
}

// 16,000 entries of which the vehicle's own hold real bytes; the directory is followed at once by
// the data, as in the game's archive.
void make_archive(const fs::path& file) {
    struct Real {
        const char* name;
        std::size_t size;
    };
    const Real real[] = {{"admiral.dff", DFF - 100 * 1024}, {"admiral.txd", TXD}, {"admiral1.txd", NUMBERED_TXD},
                         {"admiral2.txd", NUMBERED_TXD}};
    std::string dir(8 + 32 * std::size_t{ARCHIVE_ENTRIES}, '\0');
    dir.replace(0, 4, "VER2");
    put_u32(dir, 4, ARCHIVE_ENTRIES);
    std::uint64_t sector = (dir.size() + SECTOR - 1) / SECTOR;
    fs::create_directories(file.parent_path());
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    check(fd >= 0, "create archive");
    for (std::uint32_t i = 0; i < ARCHIVE_ENTRIES; ++i) {
        const bool is_real = i >= 5000 && i < 5004;
        const std::size_t size = is_real ? real[i - 5000].size : HOLE_SECTORS * SECTOR;
        const std::uint64_t sectors = (size + SECTOR - 1) / SECTOR;
        const std::size_t at = 8 + 32 * std::size_t{i};
        put_u32(dir, at, static_cast<std::uint32_t>(sector));
        put_u32(dir, at + 4, static_cast<std::uint32_t>(sectors));
        const std::string name = is_real ? real[i - 5000].name : "entry" + std::to_string(i) + ".dff";
        dir.replace(at + 8, name.size(), name);
        if (is_real) {
            const std::string data = pattern(size, 'a');
            check(::pwrite(fd, data.data(), data.size(), static_cast<off_t>(sector * SECTOR)) ==
                      static_cast<ssize_t>(data.size()),
                  "write entry");
        }
        sector += sectors;
    }
    check(::pwrite(fd, dir.data(), dir.size(), 0) == static_cast<ssize_t>(dir.size()), "write directory");
    check(::ftruncate(fd, static_cast<off_t>(sector * SECTOR)) == 0 && ::close(fd) == 0, "size archive");
}

std::string text_file(std::size_t lines, const std::string& first, const std::function<std::string(std::size_t)>& line) {
    std::string text = first;
    for (std::size_t i = 0; i < lines; ++i) text += line(i) + "\r\n";
    return text;
}

void make_game(const fs::path& game) {
    make_archive(game / "models" / "gta3.img");
    const std::string numbers = " 1650.0 3851.4 2.0 0.0 0.0 -0.05 75 0.65 0.8 0.52 5 165.0 12.0 20.0 R P 8.0 0.6 0 "
                                "30.0 1.2 0.05 0.0 0.30 -0.15 0.5 0.0 0.2 0.60 0.4 20000 0 0 1 1 0 1";
    write_file(game / "data" / "handling.cfg",
               text_file(1400, "; handling data\r\nADMIRAL" + numbers + "\r\n",
                         [&](std::size_t i) { return "CAR" + std::to_string(i) + numbers; }));
    write_file(game / "data" / "vehicles.ide",
               text_file(400, "cars\r\n445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 10, 0, 0, -1, 0.66, 0.66, 0\r\n",
                         [](std::size_t i) {
                             return std::to_string(1000 + i) + ", car" + std::to_string(i) + ", car" + std::to_string(i) +
                                    ", car, CAR, CAR, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0";
                         }) + "end\r\n");
    write_file(game / "data" / "carcols.dat",
               text_file(400, "car\r\nadmiral, 34,34, 35,35, 37,37, 39,39\r\n",
                         [](std::size_t i) { return "car" + std::to_string(i) + ", 1,1, 2,2, 3,3, 4,4"; }) + "end\r\n");
    write_file(game / "data" / "carmods.dat",
               text_file(300, "mods\r\nadmiral, nto_b_l, nto_b_s, nto_b_tw\r\n",
                         [](std::size_t i) { return "car" + std::to_string(i) + ", nto_b_l, nto_b_s, nto_b_tw"; }) + "end\r\n");
    write_file(game / "data" / "gta.dat",
               text_file(600, "# game data\r\nIDE DATA\\VEHICLES.IDE\r\n",
                         [](std::size_t i) { return "IPL DATA\\MAPS\\AREA" + std::to_string(i) + "\\AREA.IPL"; }));
}

void make_installer(const fs::path& file) {
    PackageHeader h;
    h.mod_name = "Admiral Benchmark";
    h.description = with_zero("A typical mod");
    h.vehicle_name = "Admiral";
    h.author = "bench";
    h.screenshot_count = 1;
    h.entry_count = 4;
    h.file_count = 1;
    h.edit_file_count = 1;
    h.data_line_count = 4;
    std::string p(PACKAGE_OFFSET, '\0');
    p += encode_header(h);
    p += encode_screenshot("jpg", pattern(SCREENSHOT, 'j'));
    const auto entry = [&](const char* name, std::size_t size, char seed) {
        p += encode_entry_head("models\\gta3.img", name, static_cast<std::uint32_t>(size));
        p += pattern(size, seed);
    };
    entry("admiral.dff", DFF, 'd');
    entry("admiral.txd", TXD, 't');
    entry("admiral1.txd", NUMBERED_TXD, '1');
    entry("admiral2.txd", NUMBERED_TXD, '2');
    p += encode_file("models\\generic\\admiral_extra.txd", pattern(MOD_FILE, 'f'), 1);
    p += encode_edit_file("data\\gta.dat", {{1, 3, with_zero("IDE DATA\\VEHICLES.IDE"), with_zero("IDE DATA\\ADMIRAL.IDE")},
                                            {2, 0, with_zero("AREA17\\"), with_zero("IPL DATA\\MAPS\\AREA17\\NEW.IPL")}});
    p += encode_data_line(0, with_zero("null, normal, 10, 0, 0, -1, 0.7, 0.7, 0"));
    p += encode_data_line(1, with_zero("1700.0 4000.0 2.2 0.0 0.0 -0.1 75 0.7 0.8 0.5 5 180.0 14.0 20.0 R P 8.0 0.6 0"));
    p += encode_data_line(2, with_zero("1,1, 2,2"));
    p += encode_data_line(3, with_zero("nto_b_l, nto_b_s"));
    p += encode_toolbar_blob(pattern(TOOLBAR, 'e'));
    p += encode_toolbar_blob(pattern(TOOLBAR, 'r'));
    write_file(file, p);
}

// A second mod over the Admiral: the model and the texture dictionary again, and the handling
// and colour lines.
void make_second_installer(const fs::path& file) {
    PackageHeader h;
    h.mod_name = "Admiral Tuning";
    h.description = with_zero("A second mod over the same vehicle");
    h.vehicle_name = "Admiral";
    h.author = "bench";
    h.screenshot_count = 1;
    h.entry_count = 2;
    h.data_line_count = 2;
    std::string p(PACKAGE_OFFSET, '\0');
    p += encode_header(h);
    p += encode_screenshot("jpg", pattern(SCREENSHOT, 'k'));
    p += encode_entry_head("models\\gta3.img", "admiral.dff", static_cast<std::uint32_t>(DFF));
    p += pattern(DFF, 'D');
    p += encode_entry_head("models\\gta3.img", "admiral.txd", static_cast<std::uint32_t>(TXD));
    p += pattern(TXD, 'T');
    p += encode_data_line(1, with_zero("1800.0 4200.0 2.0 0.0 0.0 -0.2 80 0.8 0.85 0.5 5 200.0 16.0 20.0 R P 9.0 0.6 0"));
    p += encode_data_line(2, with_zero("3,3, 4,4"));
    p += encode_toolbar_blob(pattern(TOOLBAR, 'e'));
    p += encode_toolbar_blob(pattern(TOOLBAR, 'r'));
    write_file(file, p);
}

struct Measure {
    double seconds = 0;
    long peak_kb = 0;
};

class Quiet : public InstallReporter {
public:
    void failed(const InstallProblem& problem) override { fail(describe(problem)); }
    void warning(const InstallProblem& problem) override { fail(describe(problem)); }

private:
    [[noreturn]] static void fail(const std::string& message) {
        std::fprintf(stderr, "install_bench: %s\n", message.c_str());
        std::_Exit(2);
    }
};

// Runs `request` in a child; its time from the child, its peak memory from the kernel.
Measure measure(const ApplyRequest& request) {
    int pipe_fds[2];
    check(::pipe(pipe_fds) == 0, "pipe");
    const pid_t pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        ::close(pipe_fds[0]);
        Quiet reporter;
        const auto start = Clock::now();
        const bool ok = apply_package(request, reporter).ok;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        check(::write(pipe_fds[1], &seconds, sizeof seconds) == sizeof seconds, "report");
        std::_Exit(ok ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    Measure m;
    check(::read(pipe_fds[0], &m.seconds, sizeof m.seconds) == sizeof m.seconds, "read report");
    ::close(pipe_fds[0]);
    int status = 0;
    rusage usage{};
    check(::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0, "operation");
    m.peak_kb = usage.ru_maxrss;
    return m;
}

// Copies, file by file with one read and one write each, as many bytes as each output of the
// operation holds, and flushes each to the disk as the operation does; the time of the best round.
double physical_limit(const fs::path& folder, const std::vector<std::uint64_t>& sizes) {
    const std::uint64_t largest = *std::max_element(sizes.begin(), sizes.end());
    const fs::path source = folder / "limit-source";
    write_file(source, pattern(static_cast<std::size_t>(largest), 'x'));
    std::vector<char> buffer(static_cast<std::size_t>(largest));
    double best = 1e9;
    for (int round = 0; round < ROUNDS; ++round) {
        ::sync();
        const auto start = Clock::now();
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const int in = ::open(source.c_str(), O_RDONLY);
            check(in >= 0 && ::read(in, buffer.data(), sizes[i]) == static_cast<ssize_t>(sizes[i]), "limit read");
            ::close(in);
            const fs::path file = folder / ("limit" + std::to_string(i));
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            check(fd >= 0 && ::write(fd, buffer.data(), sizes[i]) == static_cast<ssize_t>(sizes[i]), "limit write");
            check(::fsync(fd) == 0, "limit fsync");
            ::close(fd);
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        for (std::size_t i = 0; i < sizes.size(); ++i) fs::remove(folder / ("limit" + std::to_string(i)));
    }
    fs::remove(source);
    return best;
}

std::uint64_t size_of(const fs::path& file) { return fs::file_size(file); }

void print(const char* what, const Measure& m, double limit, long memory_limit_kb) {
    std::printf("%-8s %8.1f ms   limit %8.1f ms   ratio %5.2f   peak memory %6.1f MB (limit %.1f MB)\n", what,
                m.seconds * 1000, limit * 1000, m.seconds / limit, m.peak_kb / 1024.0, memory_limit_kb / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / ("vetrolet-install-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // Everything the operations touch stays in the benchmark's folder.
    for (const auto& [name, sub] : std::vector<std::pair<const char*, const char*>>{
             {"HOME", "home"}, {"XDG_DATA_HOME", "home/.local/share"}, {"XDG_CONFIG_HOME", "home/.config"},
             {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"}}) {
        fs::create_directories(root / sub);
        ::setenv(name, (root / sub).c_str(), 1);
    }
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    const fs::path game = root / "game";
    const fs::path installer = root / "admiral_mod.exe";
    make_game(game);
    make_installer(installer);

    ApplyRequest install;
    install.package_file = installer;
    install.executable_part = installer;
    install.program_name = installer.filename().string();
    install.game_folder = game.string();
    install.chosen_vehicle = "Admiral";
    const fs::path uninstaller = game / "Vetrolet" / "Uninstall admiral_mod Admiral.exe";
    if (std::getenv("BENCH_TRACE") != nullptr) {
        install.before_change = [last = Clock::now()](std::string_view what) mutable {
            const auto now = Clock::now();
            std::fprintf(stderr, "%8.2f ms, then %.*s\n", std::chrono::duration<double>(now - last).count() * 1000,
                         static_cast<int>(what.size()), what.data());
            last = now;
        };
    }
    ApplyRequest remove = install;
    remove.package_file = uninstaller;
    remove.program_name = uninstaller.filename().string();

    Measure best_install{1e9, 0}, best_remove{1e9, 0};
    std::uint64_t uninstaller_size = 0;
    // Each measure starts with nothing left to flush from the one before, as each limit round does.
    for (int round = 0; round < ROUNDS; ++round) {
        ::sync();
        const Measure i = measure(install);
        uninstaller_size = size_of(uninstaller);
        ::sync();
        const Measure r = measure(remove);
        fs::remove(uninstaller);
        best_install = {std::min(best_install.seconds, i.seconds), std::max(best_install.peak_kb, i.peak_kb)};
        best_remove = {std::min(best_remove.seconds, r.seconds), std::max(best_remove.peak_kb, r.peak_kb)};
    }

    // What each must write, and make durable: the uninstaller, its menu entry, the mod's file, the
    // text file and the four data files (a whole-file rewrite replaces the file only once its new
    // content is on the disk), and the entries in the archive.
    const std::uint64_t entries = DFF + TXD + 2 * NUMBERED_TXD;
    const std::uint64_t saved = (DFF - 100 * 1024) + TXD + 2 * NUMBERED_TXD;
    const std::uint64_t text = size_of(game / "data/gta.dat");
    const std::uint64_t menu_entry = 200;
    std::vector<std::uint64_t> data_file_sizes;
    for (const char* name : {"handling.cfg", "vehicles.ide", "carcols.dat", "carmods.dat"}) {
        data_file_sizes.push_back(size_of(game / "data" / name));
    }
    std::vector<std::uint64_t> install_outputs{uninstaller_size, menu_entry, MOD_FILE, text};
    install_outputs.insert(install_outputs.end(), data_file_sizes.begin(), data_file_sizes.end());
    install_outputs.push_back(entries);
    std::vector<std::uint64_t> remove_outputs{text};
    remove_outputs.insert(remove_outputs.end(), data_file_sizes.begin(), data_file_sizes.end());
    remove_outputs.push_back(saved);
    const double install_limit = physical_limit(root / "tmp", install_outputs);
    const double remove_limit = physical_limit(root / "tmp", remove_outputs);

    // The removal that hands over, each round on the folder as the first measures left it.
    const fs::path second_installer = root / "admiral_tuning.exe";
    make_second_installer(second_installer);
    ApplyRequest install_second = install;
    install_second.package_file = second_installer;
    install_second.executable_part = second_installer;
    install_second.program_name = second_installer.filename().string();
    const fs::path second_uninstaller = game / "Vetrolet" / "Uninstall admiral_tuning Admiral.exe";
    ApplyRequest remove_second = remove;
    remove_second.package_file = second_uninstaller;
    remove_second.program_name = second_uninstaller.filename().string();
    Measure best_handover{1e9, 0};
    std::uint64_t rewritten_size = 0, record_size = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        measure(install);
        measure(install_second);
        ::sync();
        const Measure h = measure(remove);
        rewritten_size = size_of(second_uninstaller);
        record_size = size_of(game / "Vetrolet" / "installed");
        measure(remove_second);
        best_handover = {std::min(best_handover.seconds, h.seconds), std::max(best_handover.peak_kb, h.peak_kb)};
    }
    // What it must write: the text file and the two data files whose lines it puts back itself,
    // the two numbered dictionaries, the rewritten uninstaller and the record of installed mods.
    std::vector<std::uint64_t> handover_outputs{text, size_of(game / "data/vehicles.ide"), size_of(game / "data/carmods.dat"),
                                                2 * NUMBERED_TXD, rewritten_size, record_size};
    const double handover_limit = physical_limit(root / "tmp", handover_outputs);
    const long memory_limit_kb = static_cast<long>((3 * TXD) / 1024 + 32 * 1024);

    std::printf("archive %u entries, %.0f MB; mod entries %.1f MB; uninstaller %.1f MB\n", ARCHIVE_ENTRIES,
                size_of(game / "models/gta3.img") / 1048576.0, entries / 1048576.0, uninstaller_size / 1048576.0);
    print("install", best_install, install_limit, memory_limit_kb);
    print("remove", best_remove, remove_limit, memory_limit_kb);
    print("both", {best_install.seconds + best_remove.seconds, std::max(best_install.peak_kb, best_remove.peak_kb)},
          install_limit + remove_limit, memory_limit_kb);
    std::printf("a second mod over the same vehicle; its uninstaller rewritten %.1f MB\n", rewritten_size / 1048576.0);
    print("handover", best_handover, handover_limit, memory_limit_kb);
    if (argc <= 1) fs::remove_all(root);
    return 0;
}
