#pragma once

#include <string>
#include <vector>

// Sub-commands of vetrolet-pack. Each takes the arguments after its name, prints a one-line
// reason on standard error when it fails, and returns the process exit status.
int run_build(const std::vector<std::string>& args);
int run_inspect(const std::vector<std::string>& args);
int run_extract(const std::vector<std::string>& args);
int run_install(const std::vector<std::string>& args);
int run_remove(const std::vector<std::string>& args);
int run_recover(const std::vector<std::string>& args);

// Prints "vetrolet-pack: REASON" on standard error and returns the failure status.
int fail(const std::string& reason);
// The same for arguments that are not what the command takes, pointing at --help.
int usage_error(const std::string& reason);
