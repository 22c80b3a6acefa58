// vetrolet-pack list: the mods installed in a game folder, in the order they were installed, with
// what each one's uninstaller keeps and which of that another installed mod keeps too.

#include "commands.h"

#include "install/game_paths.h"
#include "install/installed_mods.h"
#include "install/uninstaller_writer.h"
#include "platform/cp1251.h"
#include "platform/program_shortcut.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vetrolet;
using nlohmann::ordered_json;

// One listed mod; shared_with runs parallel to mod.record.items, so shared_with[k] belongs to
// items[k], and print_plain and as_json both index it by that k.
struct ListedMod {
    ModInFolder mod;
    Path menu_entry;  // empty: none
    // For each item, the uninstallers (file names) of the other mods that keep it too.
    std::vector<std::vector<std::string>> shared_with;
};

// The menu entry a removal would delete: the one the record names, else the entry of the
// uninstaller's own name when it starts this uninstaller.
Path menu_entry_of(const ModInFolder& m) {
    // A recorded mod's entry is taken from the record as it stands, even when empty; only an
    // unrecorded mod is looked up by its uninstaller's name, and that entry is kept only when the
    // shortcut starts this very file, so an entry of that name made for another uninstaller is not
    // claimed.
    if (m.recorded) return Path(m.record.menu_entry);
    try {
        const Path entry = uninstaller_menu_entry(m.record.uninstaller);
        if (shortcut_starts(entry, m.file)) return entry;
    } catch (const std::exception&) {
        // No menu folder to look in: no entry.
    }
    return {};
}

// Two passes: the first maps each item key to the indices of the mods that keep it, in the order
// of mods; the second lists, for each item, the uninstallers of the other indices. Example: A (0)
// and B (1) both keep key X, so keepers[X] is {0, 1}: A's item lists B's uninstaller and B's lists
// A's. A mod holding one key twice is named once for each time.
std::vector<ListedMod> listed_mods(const std::vector<ModInFolder>& mods) {
    std::map<std::string, std::vector<std::size_t>> keepers;
    for (std::size_t i = 0; i < mods.size(); ++i) {
        for (const ModItem& item : mods[i].record.items) keepers[item.key()].push_back(i);
    }
    std::vector<ListedMod> listed;
    for (std::size_t i = 0; i < mods.size(); ++i) {
        // shared_with starts empty and gets one list per item below, in item order.
        ListedMod& l = listed.emplace_back(ListedMod{mods[i], menu_entry_of(mods[i]), {}});
        for (const ModItem& item : mods[i].record.items) {
            std::vector<std::string>& others = l.shared_with.emplace_back();
            // operator[] never adds a key here: the first pass added every key of every item.
            for (const std::size_t j : keepers[item.key()]) {
                if (j != i) others.push_back(mods[j].record.uninstaller);
            }
        }
    }
    return listed;
}

// A text on one line of the plain form: control characters, which a package's texts or a file
// name may hold, are shown escaped.
std::string on_one_line(const std::string& text) {
    // Bytes of 0x80 and above pass through unchanged, so UTF-8 text stays whole; only ASCII
    // control bytes change. Example: byte 0x01 becomes the four characters \x01, which with
    // snprintf's terminating zero fill the five-byte buffer exactly.
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Differs from json_kind only for data lines; "item" covers a value outside the three kinds.
const char* plain_kind(ItemKind kind) {
    switch (kind) {
        case ItemKind::Entry: return "entry";
        case ItemKind::File: return "file";
        case ItemKind::DataLine: return "line";
    }
    return "item";
}

const char* json_kind(ItemKind kind) {
    switch (kind) {
        case ItemKind::Entry: return "entry";
        case ItemKind::File: return "file";
        case ItemKind::DataLine: return "data_line";
    }
    return "item";
}

// Mods are numbered from 1 in the order given. Names and item texts go through cp1251_to_utf8
// before escaping, while file names are escaped as they stand.
void print_plain(const std::vector<ListedMod>& mods, const std::string& shown) {
    if (mods.empty()) {
        std::cout << "no mods installed in " << on_one_line(shown) << '\n';
        return;
    }
    for (std::size_t i = 0; i < mods.size(); ++i) {
        const ListedMod& l = mods[i];
        const InstalledMod& r = l.mod.record;
        std::cout << i + 1 << ". " << on_one_line(cp1251_to_utf8(r.mod_name));
        if (!r.vehicle.empty()) std::cout << " over " << on_one_line(cp1251_to_utf8(r.vehicle));
        std::cout << ": " << on_one_line(l.mod.file.string()) << "; menu entry "
                  << (l.menu_entry.empty() ? std::string("none") : on_one_line(l.menu_entry.string())) << "; items: " << r.items.size();
        if (!l.mod.recorded) std::cout << " (not recorded; counted as installed first)";
        std::cout << '\n';
        for (std::size_t k = 0; k < r.items.size(); ++k) {
            const ModItem& item = r.items[k];
            std::cout << "  " << (item.created ? "created " : "replaced ") << plain_kind(item.kind) << ' '
                      << on_one_line(cp1251_to_utf8(item.where));
            if (!item.what.empty()) std::cout << ' ' << on_one_line(cp1251_to_utf8(item.what));
            const std::vector<std::string>& others = l.shared_with[k];
            if (!others.empty()) {
                std::cout << " [also: ";
                for (std::size_t o = 0; o < others.size(); ++o) std::cout << (o == 0 ? "" : ", ") << on_one_line(others[o]);
                std::cout << ']';
            }
            std::cout << '\n';
        }
    }
}

// "damaged" is null when the record read cleanly. A File item's "what" is always written as null,
// whereas the plain form prints any "what" that is not empty.
ordered_json as_json(const std::vector<ListedMod>& mods, const std::string& shown, const std::string& damage) {
    ordered_json out;
    out["game"] = shown;
    out["damaged"] = damage.empty() ? ordered_json(nullptr) : ordered_json(damage);
    out["mods"] = ordered_json::array();
    for (const ListedMod& l : mods) {
        const InstalledMod& r = l.mod.record;
        ordered_json m;
        m["uninstaller"] = l.mod.file.string();
        m["recorded"] = l.mod.recorded;
        m["menu_entry"] = l.menu_entry.empty() ? ordered_json(nullptr) : ordered_json(l.menu_entry.string());
        m["vehicle"] = cp1251_to_utf8(r.vehicle);
        m["mod_name"] = cp1251_to_utf8(r.mod_name);
        m["items"] = ordered_json::array();
        for (std::size_t k = 0; k < r.items.size(); ++k) {
            const ModItem& item = r.items[k];
            ordered_json i;
            i["kind"] = json_kind(item.kind);
            i["created"] = item.created;
            i["where"] = cp1251_to_utf8(item.where);
            i["what"] = item.kind == ItemKind::File ? ordered_json(nullptr) : ordered_json(cp1251_to_utf8(item.what));
            i["shared_with"] = l.shared_with[k];
            m["items"].push_back(std::move(i));
        }
        out["mods"].push_back(std::move(m));
    }
    return out;
}

}  // namespace

// A --game with no value after it falls through to the usage error. Example: the args {"--game"}
// fail the i + 1 < size test, do not match "--json", and are refused.
int run_list(const std::vector<std::string>& args) {
    std::optional<std::string> game;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--game" && i + 1 < args.size()) game = args[++i];
        else if (args[i] == "--json") json = true;
        else return usage_error("list does not take \"" + args[i] + "\"");
    }
    // An empty --game value is refused before any folder lookup.
    if (game && game->empty()) return fail("Enter the path to the installed game!");
    std::string shown;
    std::string error;
    const std::optional<std::string> folder = game_folder_text(game, shown, error, !json);
    if (!folder) return fail(error);
    if (check_game_folder(*folder) != GameFolderCheck::Ok) {
        return fail(shown + ": Selected folder does not contain the game GTA San Andreas! "
                            "Make sure that the installation path is correct.");
    }

    const Path vetrolet = vetrolet_folder(*folder);
    // A damaged record only warns, on stderr, and the listing goes on, so with --json nothing but
    // the JSON reaches stdout.
    const InstalledMods record = InstalledMods::read(vetrolet);
    if (!record.damage.empty()) {
        std::cerr << "vetrolet-pack: warning: the record of installed mods " << on_one_line(InstalledMods::file_in(vetrolet).string())
                  << " is damaged (" << on_one_line(record.damage) << "); its mods are listed as not recorded\n";
    }
    const std::vector<ListedMod> mods = listed_mods(mods_in_folder(vetrolet, record));
    if (json) {
        // File names need not be UTF-8: a byte that is not is shown as U+FFFD rather than failing.
        std::cout << as_json(mods, shown, record.damage).dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    } else {
        print_plain(mods, shown);
    }
    // An empty folder is still a success: the output says that no mods are installed, or gives an
    // empty "mods" list.
    return 0;
}
