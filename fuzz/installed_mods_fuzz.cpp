// The record of installed mods on arbitrary bytes, in memory. The input is a record file; it is
// decoded as it is, and again with its last 8 bytes replaced by the right check value, so that
// the fuzzing engine reaches the counts and texts behind the check as easily as the check.
//
// Properties, for every decoding: a damaged record has no mods; what was read (nothing, when it was
// damaged) is encoded in the record's documented form, decodes to the same mods and entries away
// from home and encodes to the same bytes again. Bytes that decode are in the documented form
// (tag, version, check value), name every mod by a file name, keep every text and kind within
// the format, give homes only to entries, and are at least as many as their encoding in the
// newer version; and a change of any one of their bytes makes them damaged.

#include "fuzz_support.h"
#include "install/installed_mods.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace {

using namespace vetrolet;

constexpr std::string_view kTag("Vetrolet mods\0\0\0", 16);
constexpr std::size_t kCheck = 8;
constexpr std::size_t kMaxText = 4096;

// The check value as the record's format describes it: FNV-1a 64 of the bytes before it,
// little-endian.
std::string check_value(std::string_view body) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : body) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    std::string out(kCheck, '\0');
    for (std::size_t i = 0; i < kCheck; ++i) out[i] = static_cast<char>((h >> (8 * i)) & 0xFF);
    return out;
}

bool is_file_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Whether `bytes` begin with the tag and a version (`newest`: the one written) and end with their
// check value.
bool documented_form(std::string_view bytes, bool newest) {
    if (bytes.size() < kTag.size() + 1 + 4 + kCheck || bytes.substr(0, kTag.size()) != kTag) return false;
    const char version = bytes[kTag.size()];
    if (version != 2 && (newest || version != 1)) return false;
    const std::string_view body = bytes.substr(0, bytes.size() - kCheck);
    return bytes.substr(body.size()) == check_value(body);
}

void check_decoding(std::string_view bytes) {
    const InstalledMods record = InstalledMods::decode(bytes);
    if (!record.damage.empty()) FUZZ_CHECK(record.mods.empty());

    // What was read, the empty record when it was damaged, is written in the documented form and
    // reads back the same.
    const std::string encoded = record.encode();
    FUZZ_CHECK(documented_form(encoded, true));
    const InstalledMods again = InstalledMods::decode(encoded);
    FUZZ_CHECK(again.damage.empty());
    FUZZ_CHECK(again.mods == record.mods);
    FUZZ_CHECK(again.away == record.away);
    FUZZ_CHECK(again.encode() == encoded);
    if (!record.damage.empty()) return;

    FUZZ_CHECK(documented_form(bytes, false));
    for (const InstalledMod& m : record.mods) {
        FUZZ_CHECK(is_file_name(m.uninstaller));
        for (const std::string* text : {&m.uninstaller, &m.menu_entry, &m.vehicle, &m.mod_name}) FUZZ_CHECK(text->size() <= kMaxText);
        for (const ModItem& item : m.items) {
            FUZZ_CHECK(static_cast<std::uint8_t>(item.kind) <= 2);
            FUZZ_CHECK(item.where.size() <= kMaxText && item.what.size() <= kMaxText);
            // Only an entry has a home, and a known one has sectors.
            if (item.home) FUZZ_CHECK(item.kind == ItemKind::Entry && item.home->size != 0);
        }
    }
    for (const AwayEntry& a : record.away) FUZZ_CHECK(a.home.size != 0 && a.where.size() <= kMaxText && a.what.size() <= kMaxText);
    // An origin byte other than 0 reads as "created" and is written as 1, so the bytes may differ
    // from the input's; an entry away from a home of no sectors is left out, so they may be
    // fewer, never more. A record of the older version is written in the newer one.
    if (bytes[kTag.size()] == 2) FUZZ_CHECK(encoded.size() <= bytes.size());

    // FNV-1a tells any one changed byte: each of its steps maps its state one to one.
    const std::uint64_t spread = std::hash<std::string_view>{}(bytes);
    for (const std::size_t at : {std::size_t{0}, spread % bytes.size(), (spread >> 32) % bytes.size(), bytes.size() - 1}) {
        std::string changed(bytes);
        changed[at] = static_cast<char>(changed[at] ^ (1 + (spread >> 8) % 255));
        const InstalledMods damaged = InstalledMods::decode(changed);
        FUZZ_CHECK(!damaged.damage.empty());
        FUZZ_CHECK(damaged.mods.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_decoding(bytes);
    if (bytes.size() < kCheck) return 0;
    const std::string_view body = bytes.substr(0, bytes.size() - kCheck);
    check_decoding(std::string(body) + check_value(body));
    return 0;
}
