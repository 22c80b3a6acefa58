// vetrolet-pack: builds installers from a manifest, shows and extracts their packages,
// installs or removes a mod from the terminal, and lists the mods installed in a game folder.

#include "commands.h"
#include "installer_program.h"
#include "manifest.h"
#include "package/package_error.h"
#include "platform/cp1251.h"
#include "platform/file_system.h"

#ifdef _WIN32
#include "platform/windows_api.h"

#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vetrolet;

// The help text goes to standard output with exit status 0 for --help or -h; usage errors only
// point to it and do not print it.
constexpr const char* kUsage =
    "usage:\n"
    "  vetrolet-pack build MANIFEST.json -o INSTALLER [--stub FILE]\n"
    "  vetrolet-pack inspect FILE [--json]\n"
    "  vetrolet-pack extract FILE DIR\n"
    "  vetrolet-pack install FILE [--game DIR] [--vehicle NAME] [--dry-run]\n"
    "  vetrolet-pack remove FILE [--game DIR]\n"
    "  vetrolet-pack find-game [--json]\n"
    "  vetrolet-pack recover [--game DIR]\n"
    "  vetrolet-pack list [--game DIR] [--json]\n"
    "  vetrolet-pack --help | --version\n"
    "\n"
    "Builds GTA San Andreas mod installers, and installs, removes and lists their mods from the\n"
    "terminal.\n"
    "\n"
    "  build      the installer program followed by the package that the manifest describes\n"
    "             (--stub: the first 1521152 bytes of FILE, such as an existing installer)\n"
    "  inspect    the package's header and every section (--json: as JSON)\n"
    "  extract    the package back to a manifest and its files in DIR\n"
    "  install    installs an installer's mod, over NAME instead of the mod's own vehicle\n"
    "             when given, and writes its uninstaller; FILE may be any installer, also\n"
    "             one made for Windows; --dry-run shows what it would change and the\n"
    "             disk space it needs, and writes nothing\n"
    "  remove     puts back what an uninstaller holds, in the game folder whose Vetrolet\n"
    "             folder holds it\n"
    "  find-game  every game folder found, one a line, the first being the one used\n"
    "  recover    undoes an install or removal that was killed part-way, or finishes a\n"
    "             removal that was killed in its model-archive work\n"
    "  list       the mods installed in the game folder, oldest first, each with its\n"
    "             uninstaller, menu entry and what its uninstaller keeps (--json: as JSON)\n"
    "\n"
    "DIR takes what the installer's folder field takes: a path, or a Windows path such as\n"
    "'C:\\Games\\GTA San Andreas', which goes through the Wine prefix ($WINEPREFIX, default\n"
    "~/.wine). Without --game the first game folder found is used and named; remove\n"
    "uses the one its uninstaller lies in, and refuses --game of another.\n"
    "Exit status 0 on success, else 1 with the reason on standard error.\n";

// The program part that goes before the package: the given stub's first PACKAGE_OFFSET bytes
// (so an existing installer serves too), else our installer program's, else zeros. Windows has
// no installer program to fall back on yet: there the program part must be found or given.
std::string load_stub(const std::string& path) {
    // An empty path means no --stub was given, so the stub comes from the installer program that
    // tool::installer_program finds.
    std::string chosen = path;
    if (chosen.empty()) {
        const std::optional<Path> ours = tool::installer_program();
#ifdef _WIN32
        if (!ours) {
            throw tool::ManifestError(std::string("no installer program ") + tool::installer_program_name +
                                      " beside this tool to begin the installer; give its program part with --stub FILE");
        }
#else
        // Without an installer program, the program part is PACKAGE_OFFSET zero bytes, so the
        // package still begins at PACKAGE_OFFSET in the output.
        if (!ours) return std::string(PACKAGE_OFFSET, '\0');
#endif
        chosen = ours->string();
    }
    std::string stub;
    // Any result other than Read is reported with the path that was tried, whether it was the
    // given stub or our own program.
    if (read_whole_file(Path(chosen), stub, PACKAGE_OFFSET) != WholeFileResult::Read) {
        throw tool::ManifestError("cannot read the stub " + chosen);
    }
    // This check makes the returned string exactly PACKAGE_OFFSET bytes, which build_installer
    // requires; a shorter file, such as a 100-byte one, is refused here before any output is
    // written.
    if (stub.size() != PACKAGE_OFFSET) {
        throw tool::ManifestError("the stub " + chosen + " is shorter than " + std::to_string(PACKAGE_OFFSET) + " bytes");
    }
    return stub;
}

}  // namespace

// Prints one prefixed line to standard error and returns 1, so a command can end with return
// fail(...) and give the exit status that the usage text promises.
int fail(const std::string& reason) {
    // One line whatever the reason quotes: a line break from a file or a manifest is shown escaped.
    std::string line;
    for (const char c : reason) {
        // For example, the reason "bad\ntext" prints as vetrolet-pack: bad\ntext with a literal
        // backslash and n.
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else line += c;
    }
    std::cerr << "vetrolet-pack: " << line << '\n';
    return 1;
}

// Adds the pointer to --help for malformed command lines, while fail alone reports failures of the
// work itself.
int usage_error(const std::string& reason) { return fail(reason + " (see vetrolet-pack --help)"); }

int run_build(const std::vector<std::string>& args) {
    std::string manifest, output, stub;
    // Options may come in any order: build m.json -o out --stub old.exe sets all three. A trailing
    // -o with no value, a second positional argument or an unknown dash option all fall to the
    // last branch and are refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) output = args[++i];
        else if (args[i] == "--stub" && i + 1 < args.size()) stub = args[++i];
        else if (manifest.empty() && !args[i].starts_with("-")) manifest = args[i];
        else return usage_error("build: unexpected argument \"" + args[i] + "\"");
    }
    if (manifest.empty() || output.empty()) return usage_error("build needs a manifest and -o INSTALLER");
    // load_stub runs before build_installer touches the output, and its ManifestError is caught
    // here with the rest, so an unreadable stub is reported the same way as a bad manifest.
    try {
        tool::build_installer(Path(manifest), load_stub(stub), Path(output));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}

int run_inspect(const std::vector<std::string>& args) {
    std::string file;
    bool json = false;
    // --json may come before or after the file; a second file is refused.
    for (const std::string& a : args) {
        if (a == "--json") json = true;
        else if (file.empty() && !a.starts_with("-")) file = a;
        else return usage_error("inspect: unexpected argument \"" + a + "\"");
    }
    if (file.empty()) return usage_error("inspect needs a file");
    try {
        const ModPackage package = read_package(Path(file));
        const auto description = tool::describe_package(package);
        // With --json the description is printed as indented JSON; the text form below walks the
        // same ordered_json, so both forms keep describe_package's field order.
        if (json) {
            std::cout << description.dump(2) << '\n';
            return 0;
        }
        // The same facts as the JSON, a line each, for people.
        for (const auto& [key, value] : description.items()) {
            // Header fields print as key: value, with strings shown without quotes, while numbers,
            // null and objects go through dump().
            if (!value.is_array()) {
                std::cout << key << ": " << (value.is_string() ? value.get<std::string>() : value.dump()) << '\n';
                continue;
            }
            // Each array prints its record count, then one indented line per record with its
            // fields separated by commas, e.g. "  extension png, file shots/0.png".
            std::cout << key << ": " << value.size() << '\n';
            for (const auto& record : value) {
                std::cout << "  ";
                bool first = true;
                for (const auto& [field, v] : record.items()) {
                    // Edits are nested arrays, so they are left off the record's line and printed
                    // below it, one compact JSON edit per line, indented further.
                    if (field == "edits") continue;
                    std::cout << (first ? "" : ", ") << field << " " << (v.is_string() ? v.get<std::string>() : v.dump());
                    first = false;
                }
                std::cout << '\n';
                if (record.contains("edits")) {
                    for (const auto& edit : record["edits"]) std::cout << "    edit " << edit.dump() << '\n';
                }
            }
        }
    } catch (const std::exception& e) {
        return fail(file + ": " + e.what());
    }
    return 0;
}

int run_extract(const std::vector<std::string>& args) {
    // Exactly FILE and DIR, with no options; e.g. extract a.exe out reads a.exe's package and
    // writes out/manifest.json with its payload files.
    if (args.size() != 2) return usage_error("extract needs a file and a folder");
    try {
        // args[0] serves twice: as the file that read_package reads and as the file argument that
        // extract_package receives alongside the package.
        tool::extract_package(Path(args[0]), read_package(Path(args[0])), Path(args[1]));
    } catch (const std::exception& e) {
        return fail(args[0] + ": " + e.what());
    }
    return 0;
}

namespace {

// The tool on its arguments (UTF-8, the program's name first).
int run_tool(const std::vector<std::string>& argv) {
    // argv[0] is the program's name, so fewer than two entries means no command word was given.
    if (argv.size() < 2) return usage_error("no command given");
    const std::string& command = argv[1];
    // The commands see only the words that follow the command word.
    const std::vector<std::string> args(argv.begin() + 2, argv.end());
    // run_install and the other commands share run_build's signature: each takes the words after
    // the command and returns the exit status.
    const std::map<std::string, int (*)(const std::vector<std::string>&)> commands = {
        {"build", run_build}, {"inspect", run_inspect}, {"extract", run_extract},
        {"install", run_install}, {"remove", run_remove}, {"find-game", run_find_game},
        {"recover", run_recover}, {"list", run_list},
    };
    const auto it = commands.find(command);
    if (it == commands.end()) {
        // --help, -h and --version are checked only after the command table misses, so they work
        // only as the first argument; after a command word they reach that command's parser
        // instead.
        if (command == "--help" || command == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (command == "--version") {
            std::cout << "vetrolet-pack " VETROLET_VERSION "\n";
            return 0;
        }
        return usage_error("unknown command \"" + command + "\"");
    }
    // The commands report their own failures; this is the last guard, so that nothing ends the
    // tool without its one line.
    try {
        return it->second(args);
    } catch (const std::exception& e) {
        return fail(command + ": " + e.what());
    } catch (...) {
        return fail(command + ": an unexpected failure");
    }
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over as UTF-16; the tool works on UTF-8 as elsewhere, and prints
// UTF-8 with the same line ends as elsewhere, also into a console.
int wmain(int argc, wchar_t** argv) {
    // Makes the console show the UTF-8 bytes written below as the intended characters.
    SetConsoleOutputCP(CP_UTF8);
    // Binary mode stops the C runtime from turning each '\n' into "\r\n", so the output matches
    // other platforms.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    // argv[0] is converted too, which keeps the program's name first, as run_tool expects.
    for (int i = 0; i < argc; ++i) args.push_back(wide_to_utf8(argv[i]));
    return run_tool(args);
}
#else
// On other platforms the arguments are passed on as the bytes given, and run_tool takes them as
// UTF-8.
int main(int argc, char** argv) { return run_tool(std::vector<std::string>(argv, argv + argc)); }
#endif
