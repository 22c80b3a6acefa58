#include "game/game_error.h"
#include "game/img_archive.h"
#ifndef _WIN32
#include "game/file_size_limit.h"
#endif
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TestFolder;
using test::write_file;

constexpr std::size_t SECTOR = 2048;

std::string le32(std::uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

std::uint32_t read_le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

// One record of a fixture; `data`, when given, is placed at the record's offset.
struct Block {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::string data;
};

// Sectors of one repeated letter, so that every block's bytes are told apart.
std::string filled(char c, std::size_t sectors) { return std::string(sectors * SECTOR, c); }

std::string make_archive(const std::vector<Block>& blocks, std::size_t min_length = 0) {
    std::string bytes = "VER2" + le32(static_cast<std::uint32_t>(blocks.size()));
    for (const Block& b : blocks) {
        std::string name = b.name;
        name.resize(24, '\0');
        bytes += le32(b.offset) + le32(b.size) + name;
    }
    for (const Block& b : blocks) {
        if (b.data.empty()) continue;
        const std::size_t at = std::size_t{b.offset} * SECTOR;
        if (bytes.size() < at + b.data.size()) bytes.resize(at + b.data.size(), '\0');
        bytes.replace(at, b.data.size(), b.data);
    }
    if (bytes.size() < min_length) bytes.resize(min_length, '\0');
    return bytes;
}

// The format read straight from the bytes, independently of the code under test.
struct Parsed {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::string name;
    bool operator==(const Parsed&) const = default;
};

std::vector<Parsed> parse_directory(const std::string& file) {
    std::vector<Parsed> records;
    const std::uint32_t count = read_le32(file, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 8 + 32 * std::size_t{i};
        const char* name = file.data() + at + 8;
        records.push_back({read_le32(file, at), read_le32(file, at + 4), std::string(name, strnlen(name, 24))});
    }
    return records;
}

std::string entry_bytes(const std::string& file, const Parsed& r) {
    std::string bytes = file.substr(std::min(file.size(), std::size_t{r.offset} * SECTOR), std::size_t{r.size} * SECTOR);
    bytes.resize(std::size_t{r.size} * SECTOR, '\0');
    return bytes;
}

// Every entry's content by name (the last record of a name wins, as in the archive).
std::map<std::string, std::string> contents(const std::string& file) {
    std::map<std::string, std::string> all;
    for (const Parsed& r : parse_directory(file)) all[r.name] = entry_bytes(file, r);
    return all;
}

class ImgArchiveTest : public ::testing::Test {
protected:
    fs::path write_archive(const std::vector<Block>& blocks, std::size_t min_length = 0) {
        write_file(archive, make_archive(blocks, min_length));
        return archive;
    }

    TestFolder folder;
    fs::path archive = folder / "models/gta3.img";
};

TEST_F(ImgArchiveTest, ReadFindsNamesIgnoringCaseAndTakesTheLastMatch) {
    std::string admiral = std::string(3000, 'A');
    admiral.resize(2 * SECTOR, 'z');  // what follows the real data in the last sector comes back too
    const std::string full_name(24, 'F');  // fills its field: no zero byte ends it
    // Bytes after a stored name's zero are no part of the name.
    write_archive({{std::string("admiral.dff\0old", 15), 1, 2, admiral},
                   {"dup.txd", 3, 1, filled('1', 1)},
                   {"DUP.TXD", 4, 1, filled('2', 1)},
                   {full_name, 5, 1, filled('f', 1)}});

    std::string caller_field = "admiral.dff";
    caller_field.resize(24, '\0');
    struct Case {
        std::string name;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"ADMIRAL.DFF", admiral},
        {"admiral.dff", admiral},
        {caller_field, admiral},
        {"dup.txd", filled('2', 1)},
        {"admiral", std::nullopt},
        {"admiral.dff2", std::nullopt},
        {std::string(24, 'f'), filled('f', 1)},
        {std::string(23, 'f'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(img_read_entry(archive, c.name), c.expected);
    }
}

TEST_F(ImgArchiveTest, ReplacementKeepsOffsetOrMovesToTheEndBySectorCount) {
    // Entry "car.dff": 2 sectors at sector 1, then "next.txd" at sector 3; the file is 4 sectors.
    const std::vector<Block> base = {{"car.dff", 1, 2, filled('o', 2)}, {"next.txd", 3, 1, filled('n', 1)}};
    struct Case {
        const char* what;
        std::size_t length;
        std::uint32_t offset;         // expected record
        std::uint32_t size;
        std::size_t file_length;
        std::string expected_entry;  // the record's whole sectors afterwards
    };
    const auto data_then = [](std::size_t length, std::string tail) { return std::string(length, 'N') + tail; };
    const Case cases[] = {
        // Same sector count: in place, and the old tail of the last sector zero-filled, so that the
        // entry reads as a fresh copy would.
        {"same", 2500, 1, 2, 4 * SECTOR, data_then(2500, std::string(2 * SECTOR - 2500, '\0'))},
        {"same, whole sectors", 4096, 1, 2, 4 * SECTOR, data_then(4096, "")},
        // Larger: appended at the old end, the file grows by exactly the new sectors.
        {"larger", 4097, 4, 3, 7 * SECTOR, data_then(4097, std::string(2047, '\0'))},
        // Smaller: same offset, the new last sector zero-filled.
        {"smaller", 100, 1, 1, 4 * SECTOR, data_then(100, std::string(SECTOR - 100, '\0'))},
        {"empty", 0, 1, 0, 4 * SECTOR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_archive(base);
        const std::string before = read_file(archive);
        img_write_entry(archive, "CAR.DFF", std::string(c.length, 'N'));
        const std::string after = read_file(archive);

        EXPECT_EQ(after.size(), c.file_length);
        const std::vector<Parsed> records = parse_directory(after);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0], (Parsed{c.offset, c.size, "car.dff"}));
        EXPECT_EQ(records[1], (Parsed{3, 1, "next.txd"}));
        EXPECT_EQ(entry_bytes(after, records[0]), c.expected_entry);
        EXPECT_EQ(entry_bytes(after, records[1]), filled('n', 1));
        if (c.offset == 4) {
            EXPECT_EQ(after.substr(SECTOR, 2 * SECTOR), filled('o', 2)) << "old sectors stay";
        }
        if (c.size == 2) {
            EXPECT_EQ(after.substr(0, 8 + 64), before.substr(0, 8 + 64)) << "directory untouched";
        }
        if (c.size == 1) {
            EXPECT_EQ(after.substr(2 * SECTOR, SECTOR), filled('o', 1)) << "the freed sector stays";
        }
    }
}

TEST_F(ImgArchiveTest, ReplacementUsesTheLastOfTwoRecordsWithTheName) {
    write_archive({{"a.dff", 1, 1, filled('1', 1)}, {"A.dff", 2, 1, filled('2', 1)}});
    img_write_entry(archive, "a.DFF", "new");
    const std::string after = read_file(archive);
    EXPECT_EQ(after.substr(SECTOR, SECTOR), filled('1', 1));
    EXPECT_EQ(after.substr(2 * SECTOR, 3), "new");
}

TEST_F(ImgArchiveTest, AddingAppendsARecordAndTheDataAtTheEnd) {
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        std::size_t length;         // of the archive before
        std::size_t data_length;
        std::uint32_t new_offset;
        std::size_t file_length;    // after
    };
    const Case cases[] = {
        // No entries: the data starts at the first sector boundary at or after the file's end.
        {"empty archive", {}, 8, 4096, 1, 3 * SECTOR},
        {"empty archive, data not sector-aligned", {}, 8, 4097, 1, 4 * SECTOR},
        {"file ends mid-sector", {{"a", 1, 1, filled('a', 1)}}, 2 * SECTOR + 5, 10, 3, 4 * SECTOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_archive(c.blocks, c.length);
        img_write_entry(archive, "new.dff", std::string(c.data_length, 'N'));
        const std::string after = read_file(archive);
        const std::vector<Parsed> records = parse_directory(after);
        ASSERT_EQ(records.size(), c.blocks.size() + 1);
        const std::uint32_t sectors = static_cast<std::uint32_t>((c.data_length + SECTOR - 1) / SECTOR);
        EXPECT_EQ(records.back(), (Parsed{c.new_offset, sectors, "new.dff"}));
        std::string expected(c.data_length, 'N');
        expected.resize(std::size_t{sectors} * SECTOR, '\0');
        EXPECT_EQ(entry_bytes(after, records.back()), expected);
        EXPECT_EQ(after.size(), c.file_length);
        EXPECT_EQ(std::string(after.data() + 8 + 32 * c.blocks.size() + 8, 24), std::string("new.dff").append(17, '\0'));
    }
}

// 62 records end the directory at byte 1992: 56 bytes are free before sector 1; 63 records
// end it at 2024, only 24 bytes before.
std::vector<Block> records_then_block(std::size_t count) {
    std::vector<Block> blocks;
    blocks.push_back({"first.dff", 1, 1, filled('F', 1)});
    for (std::size_t i = 1; i < count; ++i) blocks.push_back({"e" + std::to_string(i), 2, 1, i == 1 ? filled('E', 1) : ""});
    return blocks;
}

TEST_F(ImgArchiveTest, AddingMovesTheFirstBlockOnlyWhenTheDirectoryNeedsItsPlace) {
    write_archive(records_then_block(62));
    img_write_entry(archive, "new.dff", "x");
    std::vector<Parsed> records = parse_directory(read_file(archive));
    EXPECT_EQ(records[0].offset, 1u) << "56 free bytes: nothing moves";
    EXPECT_EQ(records.back().offset, 3u);

    write_archive(records_then_block(63));
    const auto before = contents(read_file(archive));
    img_write_entry(archive, "new.dff", "x");
    const std::string after = read_file(archive);
    records = parse_directory(after);
    EXPECT_EQ(records[0], (Parsed{3, 1, "first.dff"})) << "24 free bytes: the first block goes to the end";
    EXPECT_EQ(records.back(), (Parsed{4, 1, "new.dff"}));
    auto expected = before;
    expected["new.dff"] = "x" + std::string(SECTOR - 1, '\0');
    EXPECT_EQ(contents(after), expected);
    EXPECT_EQ(after.size(), 5 * SECTOR);
}

// Adding a record never changes what another record reads, however the old directory and the
// data blocks lie; and afterwards no record's data starts inside the directory.
TEST_F(ImgArchiveTest, AddingKeepsEveryOtherEntryWhereTheDirectoryCrowdsTheData) {
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        std::size_t length = 0;
    };
    std::vector<Case> cases;
    {
        // The lowest entry is empty: moving it alone makes no room for the block behind it.
        std::vector<Block> b = {{"empty.dff", 0, 0, ""}, {"first.dff", 1, 1, filled('F', 1)}};
        for (int i = 2; i < 63; ++i) b.push_back({"e" + std::to_string(i), 2, 1, i == 2 ? filled('E', 1) : ""});
        cases.push_back({"lowest entry of size 0", b});
    }
    {
        // 127 records reach into sector 1 already; the grown directory reaches sector 2 as well.
        std::vector<Block> b = {{"one.dff", 1, 1, ""}, {"two.dff", 2, 1, filled('T', 1)}};
        for (int i = 2; i < 127; ++i) b.push_back({"e" + std::to_string(i), 3, 1, i == 2 ? filled('E', 1) : ""});
        cases.push_back({"directory already overlaps the first block", b});
    }
    {
        // Two records share the lowest block, and a third block lies right behind it.
        std::vector<Block> b = {{"a.dff", 1, 1, filled('A', 1)}, {"b.dff", 1, 2, ""}, {"c.dff", 2, 1, ""}};
        b[1].data = filled('A', 1) + filled('C', 1);
        for (int i = 3; i < 63; ++i) b.push_back({"e" + std::to_string(i), 3, 1, i == 3 ? filled('E', 1) : ""});
        cases.push_back({"records sharing a block", b});
    }
    {
        // Only empty entries: the file ends with the directory's sector, and the grown directory
        // passes its end; the new data must not start under the new record.
        std::vector<Block> b;
        for (int i = 0; i < 63; ++i) b.push_back({"z" + std::to_string(i), 0, 0, ""});
        cases.push_back({"grown directory passes the file's end", b, 2024});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_archive(c.blocks, c.length);
        const auto before = contents(read_file(archive));
        const std::string data = std::string(3000, 'N');
        img_write_entry(archive, "new.dff", data);
        const std::string after = read_file(archive);

        auto expected = before;
        expected["new.dff"] = data + std::string(2 * SECTOR - data.size(), '\0');
        EXPECT_EQ(contents(after), expected);
        const std::vector<Parsed> records = parse_directory(after);
        ASSERT_EQ(records.size(), c.blocks.size() + 1);
        const std::size_t directory_end = 8 + 32 * records.size();
        for (const Parsed& r : records) {
            if (r.size > 0) {
                EXPECT_GE(std::size_t{r.offset} * SECTOR, directory_end) << r.name;
            }
        }
    }
}

// A session makes the same changes as the calls one by one, but its directory reaches the file
// only at the commit: dropped before, it leaves every old entry as it was.
TEST_F(ImgArchiveTest, ASessionWritesItsDirectoryOnlyAtTheCommit) {
    const std::vector<Block> base = records_then_block(63);
    const std::string large(3 * SECTOR, 'L');
    const auto changes = [&](auto&& write, auto&& remove) {
        write("first.dff", std::string(100, '1'));  // in place, shorter
        write("new.dff", large);                     // added: the first block moves
        write("e1", large);                          // grows: to the end
        write("NEW.DFF", "again");                   // the added one, in place
        remove("e2");
        write("later.dff", "x");                     // added after a removal
    };
    write_archive(base);
    changes([&](const std::string& n, const std::string& d) { img_write_entry(archive, n, d); },
            [&](const std::string& n) { img_remove_entry(archive, n); });
    const auto one_by_one = contents(read_file(archive));

    write_archive(base);
    const std::string before = read_file(archive);
    {
        ImgSession session(archive);
        changes([&](const std::string& n, const std::string& d) { session.write(n, d); },
                [&](const std::string& n) { session.remove(n); });
        EXPECT_EQ(session.read("e1"), large);
        EXPECT_EQ(read_file(archive).substr(0, 8 + 32 * 63), before.substr(0, 8 + 32 * 63)) << "directory untouched";
        session.commit();
    }
    EXPECT_EQ(contents(read_file(archive)), one_by_one);

    write_archive(base);
    {
        ImgSession session(archive);
        session.write("new.dff", large);
        session.write("e1", large);
    }
    const std::string dropped = read_file(archive);
    EXPECT_EQ(parse_directory(dropped), parse_directory(before));
    EXPECT_EQ(contents(dropped), contents(before));
}

TEST_F(ImgArchiveTest, ASessionSaysWhichSectorsAWriteWouldOverwrite) {
    write_archive({{"a.dff", 1, 2, filled('a', 2)}, {"alias.dff", 3, 1, ""}, {"shared.dff", 3, 1, filled('s', 1)}});
    const ImgSession session(archive);
    const auto extent = [&](const char* name, std::uint64_t length) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
        const std::optional<ImgOverwrite> e = session.overwrites(name, length);
        if (!e) return std::nullopt;
        EXPECT_TRUE(e->own) << name;
        return std::make_pair(e->sectors.offset, e->sectors.size);
    };
    EXPECT_EQ(extent("a.dff", 2 * SECTOR), std::make_pair(1u, 2u)) << "same size: its own sectors";
    EXPECT_EQ(extent("A.DFF", 10), std::make_pair(1u, 1u)) << "shorter: its new sectors";
    EXPECT_EQ(extent("a.dff", 2 * SECTOR + 1), std::nullopt) << "longer: to the end";
    EXPECT_EQ(extent("shared.dff", 10), std::nullopt) << "sectors another record claims";
    EXPECT_EQ(extent("new.dff", 10), std::nullopt) << "a new entry";
}

TEST_F(ImgArchiveTest, RemovalShiftsLaterRecordsAndLeavesTheDataAlone) {
    write_archive({{"a.dff", 1, 1, filled('a', 1)}, {"b.dff", 2, 1, filled('b', 1)}, {"B.DFF", 3, 1, filled('B', 1)},
                   {"c.dff", 4, 1, filled('c', 1)}});
    const std::string before = read_file(archive);
    EXPECT_TRUE(img_remove_entry(archive, "b.dff"));
    const std::string after = read_file(archive);

    EXPECT_EQ(parse_directory(after),
              (std::vector<Parsed>{{1, 1, "a.dff"}, {2, 1, "b.dff"}, {4, 1, "c.dff"}}));
    EXPECT_EQ(after.substr(8 + 3 * 32, 32), std::string(32, '\0')) << "the slot left holds zeros";
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(SECTOR), before.substr(SECTOR));
}

TEST_F(ImgArchiveTest, RemovingAMissingNameChangesNothing) {
    write_archive({{"a.dff", 1, 1, filled('a', 1)}});
    const std::string before = read_file(archive);
    EXPECT_FALSE(img_remove_entry(archive, "b.dff"));
    EXPECT_EQ(read_file(archive), before);
}

TEST_F(ImgArchiveTest, WrittenEntriesReadBackThroughBothReaders) {
    write_archive({}, 8);
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"admiral.dff", std::string(5000, 'a')}, {"admiral.txd", std::string(2048, 't')}, {"x", "1"}};
    for (const auto& [name, data] : entries) img_write_entry(archive, name, data);
    img_write_entry(archive, "ADMIRAL.DFF", std::string(7000, 'A'));  // grows: moves to the end

    const auto all = contents(read_file(archive));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at("admiral.dff").substr(0, 7001), std::string(7000, 'A') + '\0');
    EXPECT_EQ(all.at("admiral.txd"), std::string(2048, 't'));
    EXPECT_EQ(img_read_entry(archive, "x"), "1" + std::string(SECTOR - 1, '\0'));
    EXPECT_EQ(img_read_entry(archive, "admiral.dff"), all.at("admiral.dff"));
}

#ifndef _WIN32
// (Linux: Unix file modes.)
TEST_F(ImgArchiveTest, AReadOnlyArchiveGetsItsWritePermissionBack) {
    write_archive({{"a.dff", 1, 1, filled('a', 1)}});
    fs::permissions(archive, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
    img_write_entry(archive, "a.dff", "new");
    EXPECT_EQ(fs::status(archive).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(read_file(archive).substr(SECTOR, 3), "new");
}
#endif

GameErrorKind error_of(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const GameFileError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no GameFileError";
    return GameErrorKind::ReadFailed;
}

// An archive that cannot be opened or is damaged is reported and never written.
TEST_F(ImgArchiveTest, DamagedOrMissingArchivesAreReportedAndLeftUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file; "<folder>": a folder in its place
        GameErrorKind kind;
    };
    std::string count_past_end = make_archive({{"a.dff", 1, 1, filled('a', 1)}});
    count_past_end.replace(4, 4, le32(1000));
    const Case cases[] = {
        {"missing", "", GameErrorKind::CannotOpen},
        {"a folder", "<folder>", GameErrorKind::CannotOpen},
        {"shorter than a header", "VER2", GameErrorKind::BadArchive},
        {"directory past the end", count_past_end, GameErrorKind::BadArchive},
        {"huge count", "VER2" + le32(0xFFFFFFFF), GameErrorKind::BadArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(archive);
        if (c.bytes == "<folder>") fs::create_directories(archive);
        else if (!c.bytes.empty()) write_file(archive, c.bytes);
        EXPECT_EQ(error_of([&] { img_read_entry(archive, "a.dff"); }), c.kind);
        EXPECT_EQ(error_of([&] { img_write_entry(archive, "a.dff", "x"); }), c.kind);
        EXPECT_EQ(error_of([&] { img_write_entry(archive, "new.dff", "x"); }), c.kind);
        EXPECT_EQ(error_of([&] { img_remove_entry(archive, "a.dff"); }), c.kind);
        if (c.bytes.empty()) {
            EXPECT_FALSE(fs::exists(archive));
        } else if (c.bytes != "<folder>") {
            EXPECT_EQ(read_file(archive), c.bytes);
        }
    }
}

TEST_F(ImgArchiveTest, AnEntryRunningPastTheEndIsReportedWhenItsDataIsNeeded) {
    // "far" claims sectors 1-9 of a 2-sector file; "low" sits under the grown directory.
    std::vector<Block> blocks = {{"far.dff", 1, 9, filled('f', 1)}};
    for (int i = 1; i < 63; ++i) blocks.push_back({"e" + std::to_string(i), 1, 1, ""});
    write_archive(blocks);
    const std::string before = read_file(archive);

    EXPECT_EQ(error_of([&] { img_read_entry(archive, "far.dff"); }), GameErrorKind::BadArchive);
    EXPECT_EQ(img_read_entry(archive, "e1"), filled('f', 1)) << "entries inside the file still read";
    EXPECT_EQ(error_of([&] { img_write_entry(archive, "far.dff", std::string(10 * SECTOR, 'x')); }), GameErrorKind::BadArchive);
    EXPECT_EQ(error_of([&] { img_write_entry(archive, "new.dff", "x"); }), GameErrorKind::BadArchive);
    EXPECT_EQ(read_file(archive), before);
}

// A damaged directory refuses every change before anything is written, and says which record is
// wrong and how: the player can then restore the file.
TEST_F(ImgArchiveTest, ADamagedDirectoryRefusesEveryChangeAndNamesTheEntry) {
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        const char* entry;    // named in the message
        const char* problem;  // likewise
    };
    const Case cases[] = {
        // A replacement of 9,000 bytes would have gone over sectors 0-4: header and directory.
        {"record at sector 0 over five sectors",
         {{"admiral.dff", 0, 5, ""}, {"other.dff", 1, 1, filled('o', 1)}},
         "admiral.dff",
         "sector 0"},
        {"one record, one sector, at sector 0", {{"admiral.dff", 0, 1, ""}}, "admiral.dff", "sector 0"},
        // An entry that is not written runs past the end: appended data would land in its sectors.
        {"untouched record past the end",
         {{"admiral.dff", 1, 1, filled('a', 1)}, {"cut.txd", 2, 7, filled('c', 1)}},
         "cut.txd",
         "past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_archive(c.blocks, SECTOR);
        const std::string before = read_file(archive);
        for (const auto& change : std::vector<std::function<void()>>{
                 [&] { img_write_entry(archive, "admiral.dff", std::string(9000, 'M')); },
                 [&] { img_write_entry(archive, "admiral.dff", "small"); },
                 [&] { img_write_entry(archive, "new.dff", "new"); },
                 [&] { img_remove_entry(archive, "admiral.dff"); },
                 [&] { img_check_archive(archive); },
             }) {
            try {
                change();
                ADD_FAILURE() << "no error";
            } catch (const GameFileError& e) {
                EXPECT_EQ(e.kind(), GameErrorKind::BadArchive);
                EXPECT_NE(std::string(e.what()).find(c.entry), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            }
            ASSERT_EQ(read_file(archive), before);
        }
    }
    // Empty records at sector 0 are no damage: an archive of only empty entries is common.
    write_archive({{"empty.dff", 0, 0, ""}, {"a.dff", 1, 1, filled('a', 1)}});
    EXPECT_NO_THROW(img_check_archive(archive));
}

// New data never goes where another record's data or the directory is: a replacement that would
// fit in place goes to the end instead, and every other entry reads as before.
TEST_F(ImgArchiveTest, AReplacementNeverWritesIntoSectorsThatOthersClaim) {
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        std::uint32_t at;  // where the new data goes; 0: the end
    };
    std::vector<Block> under_directory = {{"low.dff", 1, 1, ""}, {"high.dff", 3, 1, filled('h', 1)}};
    for (int i = 2; i < 127; ++i) under_directory.push_back({"e" + std::to_string(i), 3, 1, ""});
    const Case cases[] = {
        {"two records of one block", {{"a.dff", 1, 2, filled('A', 2)}, {"alias.dff", 1, 2, ""}}, 0},
        {"a record inside the written one", {{"a.dff", 1, 2, filled('A', 2)}, {"head.dff", 1, 1, ""}}, 0},
        // Sector 2, past the directory, is claimed by none.
        {"data under the directory", under_directory, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_archive(c.blocks);
        const std::string before = read_file(archive);
        const std::string name = c.blocks[0].name;
        img_write_entry(archive, name, "NEW");
        const std::string after = read_file(archive);
        auto expected = contents(before);
        expected[name] = "NEW" + std::string(SECTOR - 3, '\0');
        EXPECT_EQ(contents(after), expected);
        // Nothing but the written sector and the first record changes within the old file.
        std::string unchanged = after.substr(0, before.size());
        if (c.at != 0) unchanged.replace(c.at * SECTOR, SECTOR, before.substr(c.at * SECTOR, SECTOR));
        EXPECT_EQ(unchanged.substr(8 + 32), before.substr(8 + 32)) << "nothing old overwritten";
        EXPECT_EQ(parse_directory(after).at(0).offset, c.at == 0 ? before.size() / SECTOR : c.at);
    }
}

TEST_F(ImgArchiveTest, ANameThatDoesNotFitARecordIsRefused) {
    write_archive({}, 8);
    const std::string before = read_file(archive);
    EXPECT_EQ(error_of([&] { img_write_entry(archive, std::string(24, 'n'), "x"); }), GameErrorKind::WriteFailed);
    EXPECT_EQ(error_of([&] { img_write_entry(archive, "", "x"); }), GameErrorKind::WriteFailed);
    EXPECT_EQ(read_file(archive), before);
    img_write_entry(archive, std::string(23, 'n'), "x");
    EXPECT_EQ(parse_directory(read_file(archive)).at(0).name, std::string(23, 'n'));
}

#ifndef _WIN32
// (Linux: a full disk stands in as a file size limit, setrlimit.)
// A full disk in the middle of a write: the error reaches the caller, and the directory still
// describes the old entries, since the data goes in before the directory points at it.
TEST_F(ImgArchiveTest, AFailedWriteIsReportedAndTheDirectoryStaysValid) {
    write_archive({{"a.dff", 1, 1, filled('a', 1)}});
    const std::string before = read_file(archive);
    {
        test::FileSizeLimit limit(before.size() + SECTOR);
        EXPECT_EQ(error_of([&] { img_write_entry(archive, "a.dff", std::string(3 * SECTOR, 'x')); }), GameErrorKind::WriteFailed);
        EXPECT_EQ(error_of([&] { img_write_entry(archive, "b.dff", std::string(3 * SECTOR, 'x')); }), GameErrorKind::WriteFailed);
    }
    const std::string after = read_file(archive);
    EXPECT_EQ(after.substr(0, SECTOR * 2), before);
    EXPECT_EQ(parse_directory(after), (std::vector<Parsed>{{1, 1, "a.dff"}}));
}
#endif

}  // namespace
}  // namespace vetrolet

namespace vetrolet {
namespace {

// An install's changes made and then undone as its removal makes them: every entry it replaced
// written back with the whole sectors it had, every entry it added taken out, then the unused
// end cut. The archive comes back byte for byte, since a replaced original goes back into the
// sectors it left and the slots of the records taken out hold zeros again.
TEST_F(ImgArchiveTest, AnInstallAndItsRemovalGiveTheArchiveBackByteForByte) {
    // The directory has room for more records in its sector; a.dff, b.dff and c.dff follow it.
    const std::vector<Block> base = {{"a.dff", 1, 2, filled('a', 2)}, {"b.dff", 3, 1, filled('b', 1)}, {"c.dff", 4, 3, filled('c', 3)}};
    struct Write {
        const char* name;
        std::size_t length;  // 0: the entry is taken out
    };
    struct Case {
        const char* what;
        std::vector<Write> install;
    };
    const Case cases[] = {
        {"a smaller entry", {{"a.dff", 100}}},
        {"a larger entry", {{"a.dff", 3 * SECTOR + 1}}},
        {"larger and smaller entries", {{"a.dff", 5 * SECTOR}, {"c.dff", SECTOR}, {"b.dff", 2 * SECTOR}}},
        {"new entries", {{"new.dff", 10}, {"a.dff", 4 * SECTOR}, {"wheels.dff", 3 * SECTOR}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_archive(base);
        const std::string original = read_file(archive);
        for (int cycle = 1; cycle <= 2; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            std::vector<std::pair<std::string, std::optional<std::string>>> saved;
            {
                ImgSession install(archive);
                for (const Write& w : c.install) {
                    saved.emplace_back(w.name, install.read(w.name));
                    install.write(w.name, std::string(w.length, 'N'));
                }
                install.commit();
            }
            img_trim(archive);
            {
                ImgSession removal(archive);
                for (const auto& [name, old] : saved) {
                    if (old) {
                        removal.write(name, *old);
                    } else {
                        removal.remove(name);
                    }
                }
                removal.commit();
            }
            img_trim(archive);
            const std::string now = read_file(archive);
            ASSERT_EQ(parse_directory(now), parse_directory(original));
            ASSERT_EQ(now.size(), original.size());
            ASSERT_TRUE(now == original) << "the same directory and length, other bytes";
        }
    }
}

// Within one session, sectors that a record claimed when it began are not written over, even
// once that record has moved: the directory on disk still points there until the commit.
TEST_F(ImgArchiveTest, SectorsLeftInASessionAreFreeOnlyInTheNext) {
    write_archive({{"a.dff", 1, 2, filled('a', 2)}, {"b.dff", 3, 1, filled('b', 1)}});
    {
        ImgSession session(archive);
        session.write("a.dff", std::string(3 * SECTOR, 'A'));  // to the end: 4
        EXPECT_FALSE(session.overwrites("b.dff", 2 * SECTOR).has_value()) << "a.dff's old sectors are still claimed";
        session.write("b.dff", std::string(2 * SECTOR, 'B'));
        session.commit();
    }
    EXPECT_EQ(parse_directory(read_file(archive)), (std::vector<Parsed>{{4, 3, "a.dff"}, {7, 2, "b.dff"}}));
    ImgSession next(archive);
    const std::optional<ImgOverwrite> hole = next.overwrites("b.dff", 2 * SECTOR);
    ASSERT_TRUE(hole.has_value());
    EXPECT_EQ(hole->sectors.offset, 1u);
    EXPECT_FALSE(hole->own);
}

}  // namespace
}  // namespace vetrolet

namespace vetrolet {
namespace {

// Sectors 1-2 are free (a.dff left them), 3 holds b.dff, 4-5 are free, c.dff stands at 6.
TEST_F(ImgArchiveTest, DataGoesHomeWhenFreeAndNoOtherEntryTakesAReservedHome) {
    const std::vector<Block> blocks = {{"b.dff", 3, 1, filled('b', 1)}, {"c.dff", 6, 2, filled('c', 2)}, {"a.dff", 8, 2, filled('a', 2)}};
    struct Case {
        const char* what;
        std::optional<ImgExtent> home;
        std::optional<ImgExtent> reserved;  // for a.dff
        const char* written;                // the entry written with two sectors
        std::uint32_t lands;
    };
    const std::vector<Case> cases = {
        {"without a home, the lowest free run", std::nullopt, std::nullopt, "c.dff", 1},
        {"a free home", ImgExtent{4, 2}, std::nullopt, "c.dff", 4},
        {"a home another entry claims", ImgExtent{2, 2}, std::nullopt, "c.dff", 1},
        {"a home too small", ImgExtent{4, 1}, std::nullopt, "c.dff", 1},
        {"another entry's reserved home is passed over", std::nullopt, ImgExtent{1, 2}, "c.dff", 4},
        {"its own reserved home is not", std::nullopt, ImgExtent{1, 2}, "a.dff", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_archive(blocks);
        ImgSession session(archive);
        if (c.reserved) session.reserve("A.DFF", *c.reserved);
        const std::string data(2 * SECTOR, 'N');
        EXPECT_EQ(session.overwrites(c.written, data.size(), c.home)->sectors.offset, c.lands);
        session.write(c.written, data, c.home);
        EXPECT_EQ(session.extent_of(c.written)->offset, c.lands);
        session.commit();
        EXPECT_EQ(contents(read_file(archive))[c.written], data);
    }
}

TEST_F(ImgArchiveTest, AnEntryMovesHomeOnlyWhenItsHomeIsFree) {
    write_archive({{"b.dff", 3, 1, filled('b', 1)}, {"a.dff", 4, 2, filled('a', 2)}});
    {
        ImgSession session(archive);
        EXPECT_FALSE(session.move_home("a.dff", {2, 2})) << "b.dff claims sector 3";
        EXPECT_FALSE(session.move_home("missing.dff", {1, 2}));
        EXPECT_TRUE(session.move_home("a.dff", {1, 2}));
        EXPECT_TRUE(session.move_home("a.dff", {1, 2})) << "already home";
        session.commit();
    }
    EXPECT_EQ(parse_directory(read_file(archive)), (std::vector<Parsed>{{3, 1, "b.dff"}, {1, 2, "a.dff"}}));
    EXPECT_EQ(contents(read_file(archive))["a.dff"], filled('a', 2));
}

}  // namespace
}  // namespace vetrolet
