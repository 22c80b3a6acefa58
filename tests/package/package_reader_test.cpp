/*
 * Checks the mod package reader and writer against one hand-built package, full_package, which
 * uses every section once or twice. Reader tests read it at offset 0 and compare each record. They
 * then cut it, patch single fields or damage random bytes, and each such read must fail with a
 * PackageError of the expected kind and offset. Writer tests rebuild the same bytes from the
 * encode_ functions, so reader, writer and hand layout must agree. read_package_bytes must give
 * the same records and the same refusal offsets as read_package on a file. Case offsets come from
 * the header layout: 951 fixed bytes plus the description's stored bytes.
 */
#include "package/mod_package.h"
#include "package/package_error.h"
#include "package/package_writer.h"
#include "support/raw_bytes.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace vetrolet {
namespace {

using test::RawBytes;

// One package that uses every section, written by hand. Packages are read at offset 0 here so
// that files stay small; one test reads at the real offset.
RawBytes full_package() {
    RawBytes b;
    // After the three texts come the mode (1) and the counts of screenshots, entries, entry
    // removals, files, file removals, edited files and data lines, in that order; the records
    // below must match these counts, as the writer test shows by name.
    b.header("Admiral Classic", "Новая модель", "Hotring Racer A 1234567", 1, 1, 2, 1, 2, 1, 1, 2);
    // Screenshot: the extension in a 4-byte field, a 32-bit size, then the 3 data bytes.
    b.fixed("jpg", 4).u32(3).raw("JPG");
    // Entry: a counted archive path with a 2-byte count, a 32-bit size, the name in a 24-byte
    // field, then the data, which the reader locates and read_payload fetches.
    b.counted("models\\gta3.img").u32(5).fixed("admiral.dff", 24).raw("DFF!!");
    // A path stored with its zero and an entry of size 0, so no data bytes follow.
    b.counted(std::string("models\\gta3.img\0", 16)).u32(0).fixed("admiral.txd", 24);
    // Entry removal: archive path and 24-byte name, with no size or data.
    b.counted("models\\gta3.img").fixed("old.dff", 24);
    // File: path, size, data, then one byte telling whether uninstalling removes it.
    b.counted("data\\readme.txt").u32(4).raw("text").u8(1);
    b.counted("empty.txt").u32(0).u8(0);
    b.counted("data\\old.txt");
    // One edited file with a 16-bit count of the two edits that follow.
    b.counted("data\\gta.dat").u16(2);
    // Each edit is match kind and action as 16-bit numbers, then match text and new text, both
    // carrying their zero.
    b.u16(1).u16(3).counted(std::string("IDE\0", 4)).counted(std::string("NEW\0", 4));
    b.u16(7).u16(9).counted("").counted("");
    // Data line: a one-byte kind and a counted, zero-terminated text.
    b.u8(1).counted(std::string("1650.0 3851.4\0", 14));
    b.u8(3).counted(std::string("nto_b_l\0", 8));
    // Two toolbar blobs, each a 32-bit size and its bytes, close the package even when every
    // section is empty.
    b.u32(2).raw("EN");
    b.u32(3).raw("RUS");
    return b;
}

// Each call writes the same name, so loops overwrite one file.
std::filesystem::path write_package(const test::TestFolder& dir, std::string_view bytes, const char* name = "p.exe") {
    const auto path = dir / name;
    test::write_file(path, bytes);
    return path;
}

TEST(PackageReader, ReadsEveryFieldOfAHandWrittenPackage) {
    test::TestFolder dir;
    const RawBytes bytes = full_package();
    const auto file = write_package(dir, bytes.str());
    const ModPackage p = read_package(file, 0);

    EXPECT_EQ(p.header.mod_name, "Admiral Classic");
    EXPECT_EQ(p.header.description, std::string("Новая модель\0", sizeof("Новая модель")));
    EXPECT_EQ(p.header.vehicle_name, "Hotring Racer A 1234567");  // 23 characters fill the field
    EXPECT_EQ(p.header.author, "author");
    EXPECT_EQ(p.header.site, "http://site.example");
    EXPECT_EQ(p.header.uploader, "uploader");
    EXPECT_EQ(p.header.package_mode, 1);
    // header_bytes is the raw header: 951 fixed bytes plus the description as stored with its
    // zero.
    EXPECT_EQ(p.header_bytes, bytes.str().substr(0, 951 + p.header.description.size()));

    ASSERT_EQ(p.screenshots.size(), 1u);
    EXPECT_EQ(p.screenshots[0].extension, "jpg");
    EXPECT_EQ(read_payload(file, p.screenshots[0].data), "JPG");

    ASSERT_EQ(p.entries.size(), 2u);
    EXPECT_EQ(p.entries[0].archive_path, "models\\gta3.img");
    EXPECT_EQ(p.entries[0].entry_name, "admiral.dff");
    EXPECT_EQ(read_payload(file, p.entries[0].data), "DFF!!");
    EXPECT_EQ(p.entries[1].archive_path, std::string("models\\gta3.img\0", 16));  // kept as stored
    // text_of drops the stored zero, so both forms read as the same path.
    EXPECT_EQ(text_of(p.entries[1].archive_path), "models\\gta3.img");
    EXPECT_EQ(p.entries[1].data.size, 0u);

    ASSERT_EQ(p.entry_removals.size(), 1u);
    EXPECT_EQ(p.entry_removals[0].entry_name, "old.dff");

    ASSERT_EQ(p.files.size(), 2u);
    EXPECT_EQ(read_payload(file, p.files[0].data), "text");
    EXPECT_EQ(p.files[0].remove_on_uninstall, 1);
    EXPECT_EQ(p.files[1].data.size, 0u);
    EXPECT_EQ(p.files[1].remove_on_uninstall, 0);
    ASSERT_EQ(p.file_removals.size(), 1u);
    EXPECT_EQ(p.file_removals[0].path, "data\\old.txt");

    ASSERT_EQ(p.edit_files.size(), 1u);
    ASSERT_EQ(p.edit_files[0].edits.size(), 2u);
    const LineEdit& e = p.edit_files[0].edits[0];
    EXPECT_EQ(e.match_kind, 1);
    EXPECT_EQ(e.action, 3);
    EXPECT_EQ(text_of(e.match_text), "IDE");
    EXPECT_EQ(text_of(e.new_text), "NEW");
    EXPECT_EQ(p.edit_files[0].edits[1].match_kind, 7);  // values outside the tables are kept
    EXPECT_EQ(p.edit_files[0].edits[1].match_text, "");  // a count of 0 is the empty text

    ASSERT_EQ(p.data_lines.size(), 2u);
    EXPECT_EQ(p.data_lines[0].kind, 1);
    EXPECT_EQ(text_of(p.data_lines[0].text), "1650.0 3851.4");
    EXPECT_EQ(p.data_lines[1].kind, 3);

    EXPECT_EQ(read_payload(file, p.toolbar_blobs[0].data), "EN");
    EXPECT_EQ(read_payload(file, p.toolbar_blobs[1].data), "RUS");
    // A blob's offset is where its size field starts: the last is 4 size bytes plus "RUS", 7 bytes
    // before the end.
    EXPECT_EQ(p.toolbar_blobs[1].offset, bytes.size() - 7);
    EXPECT_EQ(p.end_offset, bytes.size());
}

TEST(PackageReader, EmptySectionsLeaveOnlyTheBlobsAfterTheHeader) {
    test::TestFolder dir;
    RawBytes b;
    // An empty description is stored as its single zero, so the header is 952 bytes and the first
    // blob, of size 0, begins at 952.
    b.header("Mod", "", "", 2, 0, 0, 0, 0, 0, 0, 0).u32(0).u32(1).raw("x");
    const ModPackage p = read_package(write_package(dir, b.str()), 0);
    EXPECT_EQ(p.header.description, std::string(1, '\0'));
    EXPECT_EQ(p.header.package_mode, 2);
    EXPECT_EQ(p.toolbar_blobs[0].offset, 952u);
    EXPECT_EQ(p.toolbar_blobs[1].data.size, 1u);
}

TEST(PackageReader, ReadsAtTheProgramOffset) {
    test::TestFolder dir;
    const RawBytes bytes = full_package();
    const auto file = dir / "installer.exe";
    // The program part is PACKAGE_OFFSET filler bytes; read_package without an offset starts after
    // it, and end_offset counts from the file's start.
    test::write_file(file, std::string(PACKAGE_OFFSET, '\x90') + bytes.str());
    const ModPackage p = read_package(file);
    EXPECT_EQ(p.header.mod_name, "Admiral Classic");
    EXPECT_EQ(p.end_offset, PACKAGE_OFFSET + bytes.size());
    EXPECT_EQ(read_package_header(file).vehicle_name, "Hotring Racer A 1234567");
}

TEST(PackageReader, EveryCutOfAValidPackageIsRefused) {
    test::TestFolder dir;
    const std::string bytes = full_package().str();
    // Every length from 0 to one byte short must fail inside some field, at an offset no later
    // than the cut, with a message naming the offset.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const auto file = write_package(dir, std::string_view(bytes).substr(0, cut));
        try {
            read_package(file, 0);
            ADD_FAILURE() << "a package cut at " << cut << " bytes was accepted";
        } catch (const PackageError& e) {
            EXPECT_TRUE(e.kind() == PackageErrorKind::Truncated || e.kind() == PackageErrorKind::TooShort) << e.what();
            EXPECT_LE(e.offset(), cut);
            EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos);
        }
    }
}

TEST(PackageReader, FileShorterThanTheProgramPartIsRefused) {
    test::TestFolder dir;
    // A file exactly PACKAGE_OFFSET long holds no header byte, so it is as short as an empty one.
    for (const std::size_t length : {std::size_t{0}, std::size_t{100}, static_cast<std::size_t>(PACKAGE_OFFSET)}) {
        const auto file = write_package(dir, std::string(length, 'M'));
        try {
            read_package_header(file);
            ADD_FAILURE() << "a file of " << length << " bytes was accepted";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.kind(), PackageErrorKind::TooShort);
        }
    }
}

// Replaces the bytes at `at` of a valid package.
std::string patched(std::string bytes, std::size_t at, std::string_view with) {
    // Replacing with.size() bytes by with keeps the length; only the field changes.
    bytes.replace(at, with.size(), with);
    return bytes;
}

TEST(PackageReader, ImplausibleFieldsAreRefusedWithTheirOffset) {
    const std::string good = full_package().str();
    // The description's stored length with its zero; every offset after it shifts by d.
    const std::size_t d = 1 + std::string("Новая модель").size();
    // The mode byte sits at 936 + d and the 16-bit counts start at 939 + d, the entry count first.
    const std::size_t counters = 939 + d;
    // The first entry follows the screenshot's 4-byte extension, 4-byte size and 3 data bytes; its
    // path count is at first_entry, the path at +2, and its size at +17 after the 15-byte path.
    const std::size_t first_entry = 951 + d + 4 + 4 + 3;
    struct Case {
        const char* what;
        std::string bytes;
        PackageErrorKind kind;
        std::optional<std::size_t> offset;  // none where the count sends the reader through unrelated bytes
    };
    // The match text is 1000 'x' plus zero, 1001 bytes; its count lies at 952 + 2 + 5 for the
    // path, + 2 for the edit count, + 4 for kind and action.
    RawBytes long_edit;
    long_edit.header("M", "", "", 1, 0, 0, 0, 0, 0, 1, 0).counted("a.txt").u16(1).u16(0).u16(0)
        .counted(std::string(1000, 'x') + '\0').counted("");
    RawBytes long_line;
    // 255 'x' plus zero makes 256 bytes; the error points at the count after the kind byte.
    long_line.header("M", "", "", 1, 0, 0, 0, 0, 0, 0, 1).u8(1).counted(std::string(255, 'x') + '\0');
    RawBytes unterminated;
    unterminated.header("M", "", "", 1, 0, 0, 0, 0, 0, 0, 1).u8(1).counted("abc");
    // Counts 0 and 257 at 255 lie outside what the reader takes for a description. Modes 0 and 3
    // are refused, while 1 and 2 are read elsewhere. The path cases overwrite the start of
    // "models" with "..\", "C:\", "\" or "/", or put a zero at its third byte. All of them are
    // reported at the path's count, first_entry. A 4 GiB size is reported where its data would
    // begin.
    const Case cases[] = {
        {"description count 0", patched(good, 255, std::string("\0\0", 2)), PackageErrorKind::BadDescription, 255},
        {"description count 257", patched(good, 255, std::string("\x01\x01", 2)), PackageErrorKind::BadDescription, 255},
        {"mode 0", patched(good, 936 + d, std::string(1, '\0')), PackageErrorKind::BadMode, 936 + d},
        {"mode 3", patched(good, 936 + d, "\x03"), PackageErrorKind::BadMode, 936 + d},
        {"mod name without zero", patched(good, 0, std::string(255, 'n')), PackageErrorKind::TextTooLong, 0},
        {"match text of 1001 bytes", long_edit.str(), PackageErrorKind::TextTooLong, 951 + 1 + 2 + 5 + 2 + 4},
        {"data line of 256 bytes", long_line.str(), PackageErrorKind::TextTooLong, 951 + 1 + 1},
        {"data line without its zero", unterminated.str(), PackageErrorKind::TextNotTerminated, 951 + 1 + 1},
        {"65535 entries", patched(good, counters, "\xff\xff"), PackageErrorKind::Truncated, std::nullopt},
        {"entry of 4 GiB", patched(good, first_entry + 17, "\xff\xff\xff\xff"), PackageErrorKind::Truncated,
         first_entry + 17 + 4 + 24},
        {"traversal path", patched(good, first_entry + 2, "..\\"), PackageErrorKind::UnsafePath, first_entry},
        {"drive path", patched(good, first_entry + 2, "C:\\"), PackageErrorKind::UnsafePath, first_entry},
        {"absolute path", patched(good, first_entry + 2, "\\"), PackageErrorKind::UnsafePath, first_entry},
        {"slash path", patched(good, first_entry + 2, "/"), PackageErrorKind::UnsafePath, first_entry},
        {"zero inside a path", patched(good, first_entry + 4, std::string(1, '\0')), PackageErrorKind::UnsafePath,
         first_entry},
    };
    test::TestFolder dir;
    for (const Case& c : cases) {
        const auto file = write_package(dir, c.bytes);
        try {
            read_package(file, 0);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.what();
            if (c.offset) {
                EXPECT_EQ(e.offset(), *c.offset) << c.what << ": " << e.what();
            }
        }
    }
}

// Encoding the fields in section order must give full_package byte for byte; encode_entry_head
// writes everything before the data, which is appended.
TEST(PackageWriter, EncodersWriteTheBytesOfTheFormat) {
    PackageHeader h;
    h.mod_name = "Admiral Classic";
    h.description = with_zero("Новая модель");
    h.vehicle_name = "Hotring Racer A 1234567";
    h.author = "author";
    h.email = "mail@example.com";
    h.site = "http://site.example";
    h.converter = "converter";
    h.uploader = "uploader";
    h.screenshot_count = 1;
    h.entry_count = 2;
    h.entry_removal_count = 1;
    h.file_count = 2;
    h.file_removal_count = 1;
    h.edit_file_count = 1;
    h.data_line_count = 2;
    std::string out = encode_header(h);
    out += encode_screenshot("jpg", "JPG");
    out += encode_entry_head("models\\gta3.img", "admiral.dff", 5) + "DFF!!";
    out += encode_entry_head(std::string("models\\gta3.img\0", 16), "admiral.txd", 0);
    out += encode_entry_removal("models\\gta3.img", "old.dff");
    out += encode_file("data\\readme.txt", "text", 1) + encode_file("empty.txt", "", 0);
    out += encode_file_removal("data\\old.txt");
    out += encode_edit_file("data\\gta.dat", {{1, 3, with_zero("IDE"), with_zero("NEW")}, {7, 9, "", ""}});
    out += encode_data_line(1, with_zero("1650.0 3851.4")) + encode_data_line(3, with_zero("nto_b_l"));
    out += encode_toolbar_blob("EN") + encode_toolbar_blob("RUS");
    EXPECT_EQ(out, full_package().str());
}

TEST(PackageWriter, RefusesFieldsThatDoNotFit) {
    PackageHeader h;
    h.description = with_zero("");
    h.vehicle_name = std::string(24, 'v');
    EXPECT_THROW(encode_header(h), std::invalid_argument);
    h.vehicle_name.clear();
    h.description = std::string(257, '\0');
    EXPECT_THROW(encode_header(h), std::invalid_argument);
    // 255 'x' plus zero is 256 bytes, too long; text without its zero is refused as well.
    EXPECT_THROW(encode_data_line(0, with_zero(std::string(255, 'x'))), std::invalid_argument);
    EXPECT_THROW(encode_data_line(0, "no zero"), std::invalid_argument);
    // 24 characters leave no room for the zero in the 24-byte name field.
    EXPECT_THROW(encode_entry_removal("a", std::string(24, 'n')), std::invalid_argument);
}

}  // namespace
}  // namespace vetrolet

namespace vetrolet {
namespace {

// Random damage anywhere in a valid package: the reader either reads it or refuses it with a
// PackageError; it never crashes, reads past the end or throws anything else.
TEST(PackageReader, SurvivesRandomDamage) {
    test::TestFolder dir;
    const std::string good = full_package().str();
    // A fixed seed gives the same damage on each run; the 400 rounds each change 1 to 4 bytes (1 +
    // round % 4).
    std::mt19937 rng(2026);
    std::uniform_int_distribution<std::size_t> position(0, good.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        for (int k = 0; k < 1 + round % 4; ++k) bytes[position(rng)] = static_cast<char>(byte(rng));
        const auto file = write_package(dir, bytes);
        // Any exception other than PackageError escapes the try and fails the test.
        try {
            const ModPackage p = read_package(file, 0);
            EXPECT_LE(p.end_offset, bytes.size());
        } catch (const PackageError&) {
        }
    }
}

// The reader of bytes in memory is the file reader's twin: the same records from the same bytes,
// and the same refusal at the same offset from every cut of them.
TEST(PackageReader, ReadsMemoryAsItReadsTheFile) {
    test::TestFolder dir;
    const std::string bytes = full_package().str();
    const ModPackage from_file = read_package(write_package(dir, bytes), 0);
    // The same bytes are read from memory at the same start offset.
    const ModPackage from_memory = read_package_bytes(bytes, 0);
    EXPECT_EQ(from_memory.header_bytes, from_file.header_bytes);
    EXPECT_EQ(from_memory.edit_files.at(0).edits.at(0).new_text, from_file.edit_files.at(0).edits.at(0).new_text);
    EXPECT_EQ(from_memory.files.at(0).data.offset, from_file.files.at(0).data.offset);
    EXPECT_EQ(from_memory.end_offset, from_file.end_offset);
    for (const std::size_t cut : {std::size_t{0}, std::size_t{300}, bytes.size() - 1}) {
        // Returns the refusal's offset, or all ones when the read succeeds, so success on one side
        // and refusal on the other compare unequal.
        const auto refusal = [](const auto& read) -> std::uint64_t {
            try {
                read();
            } catch (const PackageError& e) {
                return e.offset();
            }
            return ~std::uint64_t{0};
        };
        const std::string part = bytes.substr(0, cut);
        const auto file = write_package(dir, part, "cut.exe");
        EXPECT_EQ(refusal([&] { read_package_bytes(part, 0); }), refusal([&] { read_package(file, 0); })) << cut;
        // The equal results must be a real refusal, not two successful reads.
        EXPECT_NE(refusal([&] { read_package_bytes(part, 0); }), ~std::uint64_t{0}) << cut;
    }
}

}  // namespace
}  // namespace vetrolet
