/*
 * Runs a program through the shell and returns its exit code with its output and error text in one
 * string, and offers a temporary directory that exists as long as the object owning it.
 */
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace steppe {

struct RunResult {
    int exitCode;
    std::string output;
};

// Runs a build of the game with the arguments; its exit code and everything it printed.
inline RunResult runBinary(const std::string& binary, const std::string& arguments) {
    std::string command = binary + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // A process ended by a signal has no exit status, so it reports -1, which a normal exit (0 to
    // 255) can't give.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

inline RunResult runSteppe(const std::string& arguments) {
    return runBinary(STEPPE_BINARY, arguments);
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "steppe-run-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

} // namespace steppe
