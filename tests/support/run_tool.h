#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vetrolet::test {

struct ToolResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (no shell in between) and collects its exit status and output.
ToolResult run_tool(const std::filesystem::path& program, const std::vector<std::string>& args);

// `name` as the shell would find it in PATH, or empty.
std::filesystem::path in_path(const std::string& name);

}  // namespace vetrolet::test
