#include "platform/byte_cursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vetrolet {
namespace {

TEST(ByteCursorTest, EveryWidthRoundTripsLittleEndian) {
    std::string bytes;
    ByteWriteCursor out(bytes);
    out.u8(0xA1);
    out.u16(0xB2C3);
    out.u32(0xD4E5F607);
    out.u64(0x0102030405060708ull);
    out.bytes(std::string_view("x\0y", 3));
    out.u64(~std::uint64_t{0});
    EXPECT_EQ(bytes, std::string("\xA1\xC3\xB2\x07\xF6\xE5\xD4\x08\x07\x06\x05\x04\x03\x02\x01x\0y", 18) + std::string(8, '\xFF'));

    ByteReadCursor in(bytes);
    EXPECT_EQ(in.u8("u8"), 0xA1);
    EXPECT_EQ(in.u16("u16"), 0xB2C3);
    EXPECT_EQ(in.u32("u32"), 0xD4E5F607u);
    EXPECT_EQ(in.u64("u64"), 0x0102030405060708ull);
    EXPECT_EQ(in.bytes(3, "bytes"), std::string_view("x\0y", 3));
    EXPECT_EQ(in.u64("all ones"), ~std::uint64_t{0});
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(in.tell(), bytes.size());
}

// Each read in turn over bytes that end one short of it, after two bytes read: the read fails
// where it would have started, names its field, and leaves the cursor where it was.
TEST(ByteCursorTest, ReadPastTheEndFailsAtItsStart) {
    struct Case {
        const char* name;
        std::uint64_t width;
        std::function<void(ByteReadCursor&)> read;
    };
    const Case cases[] = {
        {"u8", 1, [](ByteReadCursor& in) { in.u8("the field"); }},
        {"u16", 2, [](ByteReadCursor& in) { in.u16("the field"); }},
        {"u32", 4, [](ByteReadCursor& in) { in.u32("the field"); }},
        {"u64", 8, [](ByteReadCursor& in) { in.u64("the field"); }},
        {"bytes", 5, [](ByteReadCursor& in) { in.bytes(5, "the field"); }},
        {"skip", 5, [](ByteReadCursor& in) { in.skip(5, "the field"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes(2 + c.width - 1, '\x7F');
        ByteReadCursor in(bytes);
        in.skip(2, "the start");
        try {
            c.read(in);
            ADD_FAILURE() << "the read past the end succeeded";
        } catch (const ByteCursorError& e) {
            EXPECT_EQ(e.offset(), 2u);
            EXPECT_EQ(e.field(), "the field");
            EXPECT_EQ(e.needed(), c.width);
            EXPECT_EQ(e.left(), c.width - 1);
            EXPECT_NE(std::string(e.what()).find("the field at byte 2"), std::string::npos) << e.what();
        }
        EXPECT_EQ(in.tell(), 2u);
    }
}

// A count taken from the bytes is checked before anything is read or allocated.
TEST(ByteCursorTest, HugeCountsAndSeeksFailWithoutMoving) {
    const std::string bytes = "abcd";
    ByteReadCursor in(bytes);
    in.seek(3);
    EXPECT_THROW(in.bytes(~std::uint64_t{0}, "a huge count"), ByteCursorError);
    EXPECT_THROW(in.skip(~std::uint64_t{0} - 1, "a huge skip"), ByteCursorError);
    try {
        in.seek(9);
        ADD_FAILURE() << "the seek past the end succeeded";
    } catch (const ByteCursorError& e) {
        EXPECT_EQ(e.offset(), 4u);
    }
    EXPECT_EQ(in.tell(), 3u);
    in.seek(4);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(in.bytes(0, "nothing"), "");
    EXPECT_THROW(in.u8("one more"), ByteCursorError);

    // Outside a cursor, the same rule, where an offset past the source's end fails too.
    EXPECT_NO_THROW(check_read_fits(10, 12, 2, "the last two"));
    EXPECT_THROW(check_read_fits(10, 12, 3, "one too many"), ByteCursorError);
    EXPECT_THROW(check_read_fits(13, 12, 0, "past the end"), ByteCursorError);
}

// After a seek back, writes overwrite in place and append what runs past the end.
TEST(ByteCursorTest, WriterOverwritesAfterASeekAndAppendsAtTheEnd) {
    std::string bytes = "0123456789";
    ByteWriteCursor out(bytes);
    EXPECT_EQ(out.tell(), 10u);
    out.seek(2);
    out.u32(0x44434241);
    EXPECT_EQ(bytes, "01ABCD6789");
    EXPECT_EQ(out.remaining(), 4u);
    out.skip(2, "two kept");
    out.u32(0x5A595857);
    EXPECT_EQ(bytes, "01ABCD67WXYZ");
    EXPECT_EQ(out.tell(), 12u);
    EXPECT_THROW(out.seek(13), ByteCursorError);
    EXPECT_THROW(out.skip(1, "past the end"), ByteCursorError);
    EXPECT_EQ(bytes, "01ABCD67WXYZ");
}

}  // namespace
}  // namespace vetrolet
