#pragma once

// A game folder and an installer for it, made by hand for the install tests: an IMG archive laid
// out straight from the format, data files of the real kinds, and a package written byte by byte
// with RawBytes, never with the project's own writer.

#include "install/apply_package.h"
#include "support/raw_bytes.h"
#include "support/test_folder.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::test {

namespace fixture_fs = std::filesystem;

inline constexpr std::uint64_t kProgramPart = 0x173600;
inline constexpr std::size_t kSector = 2048;

inline std::string z(std::string_view text) { return std::string(text) + '\0'; }

// Data padded with zero bytes to whole sectors.
inline std::string whole_sectors(std::string data) {
    data.append((kSector - data.size() % kSector) % kSector, '\0');
    return data;
}

// The program part of the test installers: a pattern that no zero-filled area shares.
inline const std::string& program_part() {
    static const std::string part = [] {
        std::string b(kProgramPart, '\0');
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>("STUB"[i % 4] + (i / 4096) % 7);
        return b;
    }();
    return part;
}

struct ImgEntry {
    std::string name;
    std::string data;
    bool operator==(const ImgEntry&) const = default;
};

// "VER2", the count, the directory, then each entry's data in order from the first sector after
// the directory, in whole sectors.
inline std::string img_archive(const std::vector<ImgEntry>& entries) {
    RawBytes b;
    b.raw("VER2").u32(static_cast<std::uint32_t>(entries.size()));
    std::uint32_t sector = static_cast<std::uint32_t>((8 + 32 * entries.size() + kSector - 1) / kSector);
    std::string data;
    for (const ImgEntry& e : entries) {
        const std::string stored = whole_sectors(e.data);
        b.u32(sector).u32(static_cast<std::uint32_t>(stored.size() / kSector)).fixed(e.name, 24);
        sector += static_cast<std::uint32_t>(stored.size() / kSector);
        data += stored;
    }
    return whole_sectors(b.str()) + data;
}

// Every record's name and whole sectors, in directory order.
inline std::vector<ImgEntry> img_entries(const std::string& archive) {
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(archive.at(at + static_cast<std::size_t>(i)));
        return v;
    };
    std::vector<ImgEntry> entries;
    for (std::uint32_t i = 0, n = u32(4); i < n; ++i) {
        const std::size_t at = 8 + 32 * std::size_t{i};
        std::string name = archive.substr(at + 8, 24);
        name.resize(name.find('\0'));
        std::string data = archive.substr(std::size_t{u32(at)} * kSector, std::size_t{u32(at + 4)} * kSector);
        data.resize(std::size_t{u32(at + 4)} * kSector, '\0');
        entries.push_back({name, data});
    }
    return entries;
}

// The entries by name: an entry that a removal puts back need not take its old place in the
// directory.
inline std::map<std::string, std::string> entries_by_name(const std::vector<ImgEntry>& entries) {
    std::map<std::string, std::string> found;
    for (const ImgEntry& e : entries) found[e.name] = e.data;
    return found;
}

// Every file and folder below `root`: relative path ('/' between names) to content, "<folder>"
// for folders.
inline std::map<std::string, std::string> tree(const fixture_fs::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& item : fixture_fs::recursive_directory_iterator(root)) {
        const std::string relative = fixture_fs::relative(item.path(), root).generic_string();
        found[relative] = item.is_directory() ? "<folder>" : read_file(item.path());
    }
    return found;
}

// The permissions of every file below `root`.
inline std::map<std::string, fixture_fs::perms> permissions(const fixture_fs::path& root) {
    std::map<std::string, fixture_fs::perms> found;
    for (const auto& item : fixture_fs::recursive_directory_iterator(root)) {
        found[fixture_fs::relative(item.path(), root).generic_string()] = item.status().permissions();
    }
    return found;
}

// What apply_package reported.
struct RecordingReporter : InstallReporter {
    std::vector<InstallProblem> problems;
    std::vector<std::string> no_access_messages;
    std::vector<fixture_fs::path> no_access_files;
    std::vector<std::string> failures;  // described, other than no access
    std::vector<std::string> warnings;  // described

    void failed(const InstallProblem& problem) override {
        problems.push_back(problem);
        if (problem.kind == InstallProblemKind::NoAccess) {
            no_access_messages.push_back(describe(problem));
            no_access_files.push_back(problem.file);
        } else {
            failures.push_back(describe(problem));
        }
    }
    void warning(const InstallProblem& problem) override { warnings.push_back(describe(problem)); }
    bool silent() const { return no_access_messages.empty() && failures.empty() && warnings.empty(); }
};

// The game's files as the tests find them, lines ended by CR LF.
namespace game_text {
inline const std::string vehicles_ide =
    "# vehicles\r\ncars\r\n"
    "445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 10, 0, 0, -1, 0.66, 0.66, 0\r\n"
    "602, alpha, alpha, car, ALPHA, ALPHA, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n"
    "end\r\n";
inline const std::string handling_cfg =
    "; handling\r\nADMIRAL 1650.0 3851.4 2.0\r\nALPHA 1500.0 3400.0 2.0\r\nLANDSTAL 1700.0 5008.3 2.5\r\n";
inline const std::string carcols_dat = "car\r\nadmiral, 34,34, 35,35\r\ncar4\r\nend\r\n";
inline const std::string carmods_dat = "mods\r\nadmiral, nto_b_l, nto_b_s\r\nend\r\n";
inline const std::string gta_dat = "[cars]\r\nadmiral 1\r\nalpha 2\r\n";
}  // namespace game_text

// The archive as the tests find it: the entries of Admiral and Alpha and fillers up to 63
// records, so that the directory ends 24 bytes before the first data block and the first added
// record makes the archive move that block.
inline std::vector<ImgEntry> game_archive_entries() {
    std::vector<ImgEntry> entries = {
        {"admiral.dff", std::string(3000, 'A')}, {"admiral.txd", std::string(2048, 'B')},
        {"admiral1.txd", std::string(1000, 'C')}, {"alpha.dff", std::string(3000, 'E')},
        {"alpha.txd", std::string(2048, 'F')},    {"old.dff", std::string(10, 'O')},
        {"mod_exh_a_f.dff", std::string(700, 'X')},
    };
    for (int i = 0; entries.size() < 63; ++i) entries.push_back({"filler" + std::to_string(i) + ".dff", std::string(1, 'f')});
    return entries;
}

inline void make_game_folder(const fixture_fs::path& game) {
    write_file(game / "models" / "gta3.img", img_archive(game_archive_entries()));
    write_file(game / "data" / "vehicles.ide", game_text::vehicles_ide);
    write_file(game / "data" / "handling.cfg", game_text::handling_cfg);
    write_file(game / "data" / "carcols.dat", game_text::carcols_dat);
    write_file(game / "data" / "carmods.dat", game_text::carmods_dat);
    write_file(game / "data" / "gta.dat", game_text::gta_dat);
    write_file(game / "data" / "existing.txt", "OLDCONTENT");
    write_file(game / "junk.txt", "JUNK");
}

// The mod's content.
namespace mod_data {
inline const std::string description = "\xcd\xee\xe2\xe0\xff \xec\xee\xe4\xe5\xeb\xfc";  // "Новая модель"
inline const std::string dff(4000, 'd');
inline const std::string txd(5000, 't');
inline const std::string txd1(100, '1');
inline const std::string txd2(200, '2');
inline const std::string part(10, 'p');
inline const std::string wheels(50, 'w');
inline const std::string ide_text = "null, normal, 10, 0, 0, -1, 0.7, 0.7, 0";
inline const std::string handling_text = "1700.0 4000.0 2.2";
inline const std::string carcols_text = "1,1, 2,2";
inline const std::string carmods_text = "nto_b_l";
}  // namespace mod_data

// The Admiral mod, using every section: entries under the vehicle's names (one with a counted
// zero in its archive path), a shared tuning part and a neutral entry, an entry removal, new and
// existing files, a file removal, three line edits and the four data lines.
inline RawBytes admiral_package() {
    using namespace mod_data;
    RawBytes b;
    b.header("Admiral Classic", description, "Admiral", 1, 1, 6, 1, 3, 1, 1, 4);
    b.fixed("jpg", 4).u32(8).raw("JPEGDATA");
    const auto entry = [&](std::string_view path, std::string_view name, const std::string& data) {
        b.counted(path).u32(static_cast<std::uint32_t>(data.size())).fixed(name, 24).raw(data);
    };
    entry("models\\gta3.img", "admiral.dff", dff);
    entry("models\\gta3.img", "admiral.txd", txd);
    entry("models\\gta3.img", "admiral1.txd", txd1);
    entry(z("models\\gta3.img"), "admiral2.txd", txd2);
    entry("models\\gta3.img", "mod_nto_b_l.dff", part);
    entry("models\\gta3.img", "wheels.dff", wheels);
    b.counted("models\\gta3.img").fixed("old.dff", 24);
    b.counted("data\\readme.txt").u32(6).raw("README").u8(1);
    b.counted("text\\new\\deep.txt").u32(4).raw("DEEP").u8(0);
    b.counted("data\\existing.txt").u32(10).raw("NEWCONTENT").u8(1);
    b.counted("junk.txt");
    b.counted("data\\gta.dat").u16(3);
    b.u16(1).u16(0).counted(z("admiral 1")).counted(z("admiral 9"));
    b.u16(1).u16(3).counted(z("[cars]")).counted(z("new 0"));
    b.u16(1).u16(1).counted(z("alpha 2")).counted("");
    b.u8(0).counted(z(ide_text));
    b.u8(1).counted(z(handling_text));
    b.u8(2).counted(z(carcols_text));
    b.u8(3).counted(z(carmods_text));
    b.u32(10).raw("EN-TOOLBAR");
    b.u32(11).raw("RU-TOOLBAR!");
    return b;
}

inline std::string installer(const RawBytes& package) { return program_part() + package.str(); }

// What the install or delete button asks of the engine: the program file `file` applied to the
// game folder over the vehicle.
inline ApplyRequest apply_request(const fixture_fs::path& file, const fixture_fs::path& game, std::string vehicle) {
    ApplyRequest r;
    r.package_file = file;
    r.executable_part = file;
    r.program_name = file.filename().string();
    r.game_folder = game.string();
    r.chosen_vehicle = std::move(vehicle);
    return r;
}

}  // namespace vetrolet::test
