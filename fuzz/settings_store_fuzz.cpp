// The settings store on an arbitrary file. The input is a key name, a value name (a length
// byte, then a name of that many letters from the characters the program's own names use),
// two more value names to watch, the value's text (up to 80 arbitrary bytes), then the file.
//
// Properties: the value written reads back exactly after the store is opened again; the
// watched values, and the same names under another key, read as before; and writing the same
// value again leaves the file byte for byte as it was.

#include "fuzz_support.h"
#include "platform/settings_store.h"

#include <fstream>
#include <iterator>

namespace {

using namespace vetrolet;

// A name made of the characters of the program's own key and value names, with no space at
// either end (the store trims those, as the registry's INI form does).
std::string name(fuzz::FuzzInput& input) {
    static constexpr std::string_view kAlphabet = "abcXYZ019_.-{}\\ ";
    std::string out;
    for (char c : input.text(12)) out += kAlphabet[static_cast<unsigned char>(c) % kAlphabet.size()];
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out.empty() ? "v" : out;
}

std::optional<std::string> value(const SettingsStore& store, std::string_view key, std::string_view value_name) {
    const std::optional<SettingsKey> k = store.open(key, false);
    if (!k || !k->value_exists(value_name)) return std::nullopt;
    return k->read_string(value_name);
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::string key = name(input);
    const std::string other_key = name(input);
    const std::string written = name(input);
    const std::string watched[] = {name(input), name(input)};
    const std::string text = input.text(80);
    const std::filesystem::path file = fuzz::scratch_folder() / "registry.ini";
    fuzz::put_file(file, input.rest());

    const SettingsStore store(file);
    std::optional<std::string> before[2][2];
    const std::string* keys[2] = {&key, &other_key};
    for (int k = 0; k < 2; ++k) {
        for (int w = 0; w < 2; ++w) before[k][w] = value(store, *keys[k], watched[w]);
    }

    std::optional<SettingsKey> opened = store.open(key, true);
    FUZZ_CHECK(opened.has_value());
    opened->write_string(written, text);

    const SettingsStore reloaded(file);
    FUZZ_CHECK(value(reloaded, key, written) == text);
    for (int k = 0; k < 2; ++k) {
        if (same_name(*keys[k], key) && k == 1) continue;  // the same key under another spelling
        for (int w = 0; w < 2; ++w) {
            if (k == 0 && same_name(watched[w], written)) continue;
            FUZZ_CHECK(value(reloaded, *keys[k], watched[w]) == before[k][w]);
        }
    }

    const std::string saved = contents(file);
    reloaded.open(key, false)->write_string(written, text);
    FUZZ_CHECK(contents(file) == saved);
    return 0;
}
