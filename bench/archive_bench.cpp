// Archive operations on a game-sized archive (16,000 entries, about 1 GB as a sparse file) against
// the physical limit measured beside each: opening the file, reading the directory in one piece,
// and reading or writing the same bytes with one plain call, written bytes flushed to disk. Prints one line per operation and
// the peak memory of the whole run.

#include "game/img_archive.h"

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
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t SECTOR = vetrolet::IMG_SECTOR;
constexpr std::uint32_t ENTRY_SECTORS = 32;     // 64 KB per ordinary entry, left as holes
constexpr std::uint32_t BIG_SECTORS = 1024;     // the measured 2 MB entry, real bytes
constexpr int ROUNDS = 41;

void check(bool ok, const char* what) {
    if (!ok) {
        std::perror(what);
        std::exit(1);
    }
}

void put_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void pwrite_all(int fd, const char* data, std::size_t n, std::uint64_t at) {
    check(::pwrite(fd, data, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n), "pwrite");
}
void pread_all(int fd, char* data, std::size_t n, std::uint64_t at) {
    check(::pread(fd, data, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n), "pread");
}

// An archive whose data starts at `first_sector`; the big entry is record `big_index`, every other
// entry is a hole. Restoring puts back its head (header, directory and the first data sectors,
// where an added record may land) and its length.
struct Archive {
    fs::path path;
    std::uint32_t count = 0;
    std::uint64_t big_offset = 0;  // in sectors
    std::uint64_t length = 0;
    std::string head;

    Archive(fs::path file, std::uint32_t entries, std::uint32_t first_sector, std::uint32_t big_index) : path(std::move(file)), count(entries) {
        std::string dir(8 + 32 * std::size_t{entries}, '\0');
        dir.replace(0, 4, "VER2");
        put_u32(dir, 4, entries);
        std::uint64_t sector = first_sector;
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint32_t size = i == big_index ? BIG_SECTORS : ENTRY_SECTORS;
            const std::size_t at = 8 + 32 * std::size_t{i};
            put_u32(dir, at, static_cast<std::uint32_t>(sector));
            put_u32(dir, at + 4, size);
            const std::string name = i == big_index ? "big.dff" : "e" + std::to_string(i) + ".dff";
            dir.replace(at + 8, name.size(), name);
            if (i == big_index) big_offset = sector;
            sector += size;
        }
        length = sector * SECTOR;
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        check(fd >= 0, "create archive");
        pwrite_all(fd, dir.data(), dir.size(), 0);
        const std::string big(BIG_SECTORS * SECTOR, 'B');
        pwrite_all(fd, big.data(), big.size(), big_offset * SECTOR);
        check(::ftruncate(fd, static_cast<off_t>(length)) == 0, "ftruncate");
        head.resize((first_sector + 1) * SECTOR);
        pread_all(fd, head.data(), head.size(), 0);
        ::close(fd);
    }

    void restore() const {
        const int fd = ::open(path.c_str(), O_RDWR);
        check(fd >= 0, "open");
        pwrite_all(fd, head.data(), head.size(), 0);
        check(::ftruncate(fd, static_cast<off_t>(length)) == 0, "ftruncate");
        ::close(fd);
    }

    std::uint64_t directory_bytes() const { return 8 + 32 * std::uint64_t{count}; }
};

// The floor for any operation: open, read the whole directory in one call, then the given reads
// and writes, flush what was written to disk (as the operations do, to keep the archive valid
// through a crash), close.
struct Limit {
    const Archive& archive;
    std::vector<std::function<void(int)>> steps;
    bool writes = true;

    void run() const {
        static std::string dir;
        dir.resize(archive.directory_bytes());  // outside the first round, no cost
        const int fd = ::open(archive.path.c_str(), O_RDWR);
        check(fd >= 0, "open");
        pread_all(fd, dir.data(), dir.size(), 0);
        for (const auto& step : steps) step(fd);
        if (writes) check(::fdatasync(fd) == 0, "fdatasync");
        check(::close(fd) == 0, "close");
    }
};

double seconds(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void measure(const char* name, const Archive& archive, const std::function<void()>& operation, const Limit& limit) {
    std::vector<double> ours, floor;
    for (int round = 0; round < ROUNDS; ++round) {
        floor.push_back(seconds([&] { limit.run(); }));
        archive.restore();
        ours.push_back(seconds(operation));
        archive.restore();
    }
    const double a = median(ours), b = median(floor);
    std::printf("%-28s ours %8.3f ms   limit %8.3f ms   ratio %5.2f\n", name, a * 1e3, b * 1e3, a / b);
}

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / ("vetrolet-archive-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    // 16,000 entries with room for more records before the first block; and 16,063, whose
    // directory ends 24 bytes before its first block, so an added record moves that block.
    const Archive roomy(folder / "roomy.img", 16000, 256, 8000);
    const Archive tight(folder / "tight.img", 16063, 251, 0);
    const std::string two_mb(BIG_SECTORS * SECTOR, 'N');
    const std::string larger(two_mb.size() + SECTOR, 'L');
    std::string buffer(two_mb.size() * 2 + SECTOR, '\0');
    const std::uint64_t roomy_end = roomy.length;
    const std::uint64_t tight_end = tight.length;

#ifndef NDEBUG
    std::printf("built without NDEBUG: measure a Release build, a Debug one says little\n");
#endif
    std::printf("archive: %u entries, %.2f GB (sparse), entry %zu bytes\n", roomy.count, roomy.length / 1e9, two_mb.size());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double harness_mb = usage.ru_maxrss / 1024.0;

    measure("read 2 MB", roomy, [&] { vetrolet::img_read_entry(roomy.path, "BIG.DFF"); },
            {roomy, {[&](int fd) { pread_all(fd, buffer.data(), two_mb.size(), roomy.big_offset * SECTOR); }}, false});
    measure("replace, same size", roomy, [&] { vetrolet::img_write_entry(roomy.path, "big.dff", two_mb); },
            {roomy, {[&](int fd) { pwrite_all(fd, two_mb.data(), two_mb.size(), roomy.big_offset * SECTOR); }}});
    measure("replace, larger", roomy, [&] { vetrolet::img_write_entry(roomy.path, "big.dff", larger); },
            {roomy, {[&](int fd) { pwrite_all(fd, larger.data(), larger.size(), roomy_end); }}});
    measure("add, no block move", roomy, [&] { vetrolet::img_write_entry(roomy.path, "new.dff", two_mb); },
            {roomy, {[&](int fd) { pwrite_all(fd, two_mb.data(), two_mb.size(), roomy_end); }}});
    measure("add, moving a 2 MB block", tight, [&] { vetrolet::img_write_entry(tight.path, "new.dff", two_mb); },
            {tight, {[&](int fd) {
                 pread_all(fd, buffer.data(), two_mb.size(), tight.big_offset * SECTOR);
                 std::copy(two_mb.begin(), two_mb.end(), buffer.begin() + static_cast<std::ptrdiff_t>(two_mb.size()));
                 pwrite_all(fd, buffer.data(), 2 * two_mb.size(), tight_end);
             }}});
    // The records after the middle one move up: 8,000 records, 256 KB.
    const std::uint64_t shifted = 32 * std::uint64_t{roomy.count - 8001};
    measure("remove", roomy, [&] { vetrolet::img_remove_entry(roomy.path, "big.dff"); },
            {roomy, {[&](int fd) {
                 pwrite_all(fd, roomy.head.data() + 8 + 32 * 8001, shifted, 8 + 32 * 8000);
                 pwrite_all(fd, roomy.head.data() + 4, 4, 4);
             }}});

    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %.1f MB, of which %.1f MB before the first operation (target under %.1f MB: the entry's size "
                "plus 16 MB)\n", usage.ru_maxrss / 1024.0, harness_mb, (two_mb.size() + (16u << 20)) / 1048576.0);
    fs::remove_all(folder);
    return 0;
}
