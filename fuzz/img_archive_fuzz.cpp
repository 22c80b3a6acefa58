// The archive operations on an arbitrary archive file. The input is a few operations, then the
// archive's bytes:
//
//   operation count (byte % 4), then per operation: kind (byte % 3: read, write, remove),
//   name (byte, one of kNames), size for a write (byte * 37 bytes of a pattern), then the archive
//
// After every write that succeeds, the written entry reads back with its data in front (a
// same-size replace may keep the old bytes after it in the last sector, as the format allows),
// and every other name that was readable before reads exactly as before, and one that was not
// stays unreadable. After a removal, the same holds for every other name. Failures of the archive module (GameFileError) are allowed: a
// damaged archive may be refused, but never changed for the worse.

#include "fuzz_support.h"
#include "game/game_error.h"
#include "game/img_archive.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace {

using namespace vetrolet;

// Names the seed archives hold, in other letter cases too, and a name that fills its field.
constexpr std::array<std::string_view, 7> kNames = {"admiral.dff", "admiral.txd", "ADMIRAL.DFF", "a",
                                                     "wheels.txd",  "b.col",       "abcdefghijklmnopqrstuvw"};

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

// What every distinct name reads as now; a name whose read fails is left out.
std::map<std::string, std::optional<std::string>> read_all(const std::filesystem::path& archive) {
    std::map<std::string, std::optional<std::string>> seen;
    for (std::string_view name : kNames) {
        try {
            seen[lowered(name)] = img_read_entry(archive, name);
        } catch (const GameFileError&) {
        }
    }
    return seen;
}

void check_others_unchanged(const std::map<std::string, std::optional<std::string>>& before,
                            const std::filesystem::path& archive, std::string_view changed) {
    const auto after = read_all(archive);
    for (const auto& [name, content] : before) {
        if (name == lowered(changed)) continue;
        const auto it = after.find(name);
        FUZZ_CHECK(it != after.end());
        FUZZ_CHECK(it->second == content);
    }
    // A record that could not be read (it claims sectors past the end of the file, say) must not
    // become readable: that would mean new data went into the sectors it claims.
    for (const auto& [name, content] : after) {
        if (name != lowered(changed)) FUZZ_CHECK(before.contains(name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    struct Operation {
        int kind;
        std::string_view name;
        std::string data;
    };
    std::vector<Operation> operations(input.byte() % 4);
    for (Operation& op : operations) {
        op.kind = input.byte() % 3;
        op.name = kNames[input.byte() % kNames.size()];
        const std::size_t length = std::size_t{input.byte()} * 37;
        for (std::size_t i = 0; i < length; ++i) op.data += static_cast<char>('A' + (i * 7 + length) % 26);
    }
    const std::filesystem::path archive = fuzz::scratch_folder() / "gta3.img";
    fuzz::put_file(archive, input.rest());

    for (const Operation& op : operations) {
        const auto before = read_all(archive);
        bool changed = false;
        try {
            if (op.kind == 0) {
                (void)img_read_entry(archive, op.name);
            } else if (op.kind == 1) {
                img_write_entry(archive, op.name, op.data);
                changed = true;
            } else {
                changed = img_remove_entry(archive, op.name);
            }
        } catch (const GameFileError&) {
            // Refused; the next operation sees the archive as it is.
        }
        if (!changed) continue;
        if (op.kind == 1) {
            std::optional<std::string> back;
            try {
                back = img_read_entry(archive, op.name);
            } catch (const GameFileError&) {
                FUZZ_CHECK(!"the written entry reads back");
            }
            FUZZ_CHECK(back.has_value());
            FUZZ_CHECK(back->size() == (op.data.size() + IMG_SECTOR - 1) / IMG_SECTOR * IMG_SECTOR);
            FUZZ_CHECK(back->compare(0, op.data.size(), op.data) == 0);
        }
        check_others_unchanged(before, archive, op.name);
    }
    return 0;
}
