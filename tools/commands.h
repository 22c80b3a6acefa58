#pragma once

#include <optional>
#include <string>
#include <vector>

// Sub-commands of vetrolet-pack. Each takes the arguments after its name, prints a one-line
// reason on standard error when it fails, and returns the process exit status.
int run_build(const std::vector<std::string>& args);
int run_inspect(const std::vector<std::string>& args);
int run_extract(const std::vector<std::string>& args);
int run_install(const std::vector<std::string>& args);
int run_remove(const std::vector<std::string>& args);
int run_find_game(const std::vector<std::string>& args);
int run_recover(const std::vector<std::string>& args);
int run_list(const std::vector<std::string>& args);

// The game folder of install, remove and list as the engine takes it, Windows-1251: `given` in any form
// that the window's folder field takes, else the first game found, which is named on standard
// output unless `name_found` is false (for output that must be nothing but JSON). `shown` gets the
// folder in UTF-8; nothing and the reason in `error` when there is none.
std::optional<std::string> game_folder_text(const std::optional<std::string>& given, std::string& shown, std::string& error,
                                            bool name_found = true);

// Prints "vetrolet-pack: REASON" on standard error and returns the failure status.
int fail(const std::string& reason);
// The same for arguments that are not what the command takes, pointing at --help.
int usage_error(const std::string& reason);
