/*
 * Builds and removes the directory tree a test works in and supplies the file, compression and
 * process helpers used on it. The constructor changes process-wide state, the environment and the
 * directories behind drives A and C, so two trees alive at once would overwrite each other's
 * settings. Programs started through RunProgram inherit that environment. Compress runs the
 * external tool through RunProgram, then patches its result with ReadFile and WriteFile.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_find.h"

namespace fs = std::filesystem;

ScratchTree::ScratchTree() {
    // mkdtemp overwrites the six X in place, so the template has to be a writable array.
    char templ[] = "/tmp/vexo-setup-XXXXXX";
    root = mkdtemp(templ);
    home = root + "/home";
    dist = root + "/dist";
    fs::create_directories(home);
    fs::create_directories(dist);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    SetDriveDirectory('C', home);
    SetDriveDirectory('A', dist);
}

ScratchTree::~ScratchTree() {
    // An entry gets its permissions before increment tries to descend into it. Errors land in ec,
    // so the destructor still goes on to remove_all.
    std::error_code ec;
    // Directories made unreadable by a test must be opened again before removal.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
    SetDriveDirectory('C', "");
    SetDriveDirectory('A', "");
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string& path) {
    struct stat st{};
    // lstat does not follow links, so a dangling link counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListTree(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
        out.push_back(fs::relative(it->path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Compress(const std::string& path, const std::string& renameTo, char missingChar) {
    if (RunProgram({"mscompress", path}) != 0) return std::string();
    std::string compressed = path + "_";
    fs::remove(path);
    if (!renameTo.empty()) {
        fs::rename(compressed, renameTo);
        compressed = renameTo;
    }
    if (missingChar != 0) {
        std::string bytes = ReadFile(compressed);
        // Index 9 is the tenth byte, so the compressed file must hold at least ten.
        bytes[9] = missingChar;
        WriteFile(compressed, bytes);
    }
    return compressed;
}

int RunProgram(const std::vector<std::string>& args, std::string* output) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp failed; _exit skips the exit handlers and buffered output
        // copied from the parent.
        _exit(127);
    }
    // While the parent held this end open, read would never report the end. The pipe is drained
    // before waitpid because a child facing a full pipe would block, and waitpid with it.
    close(pipefd[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output != nullptr) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SampleBytes(size_t size, unsigned seed) {
    std::string out;
    out.reserve(size + 64);
    unsigned x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        // Bits 16 and 17 of x choose noise when both are 0, otherwise a text line.
        if ((x >> 16) % 4 == 0) {
            for (int i = 0; i < 16; ++i) out += static_cast<char>((x >> (i % 24)) & 0xFF);
        } else {
            out += "Zeile " + std::to_string(out.size() % 977) + ": Messen und Steuern\n";
        }
    }
    // The last round may overshoot, so the excess is cut.
    out.resize(size);
    return out;
}
