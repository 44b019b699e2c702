#pragma once
// What the installer's tests share: a scratch tree with its own home and XDG directories,
// files, compression with Debian's `mscompress`, and running a tool.

#include <string>
#include <vector>

// A fresh directory under /tmp, removed with everything in it when the object goes.
// HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point into it, C: is its home and A: its "dist",
// so no test touches the real user's files or menu.
struct ScratchTree {
    ScratchTree();
    ~ScratchTree();
    std::string root;    // without trailing slash
    std::string home;    // root + "/home"
    std::string dist;    // root + "/dist": the distribution folder
    std::string Path(const std::string& relative) const { return root + "/" + relative; }
};

void WriteFile(const std::string& path, const std::string& bytes);  // makes the directories
std::string ReadFile(const std::string& path);                      // "" when missing
bool Exists(const std::string& path);
// Every entry below `dir`, relative, sorted ("a", "a/b", ...).
std::vector<std::string> ListTree(const std::string& dir);

// Compresses `path` with mscompress into path + "_" and removes the original; returns the
// compressed file's path. With `renameTo` the result is moved there and, when
// `missingChar` is not 0, the header records that character as the one a classic
// compressor replaced by the underscore.
std::string Compress(const std::string& path, const std::string& renameTo = "", char missingChar = 0);

// Runs a program with arguments (no shell); returns its exit status, output in *output.
int RunProgram(const std::vector<std::string>& args, std::string* output = nullptr);

// Bytes that compress well but are not trivial: text lines with a counter, and noise.
std::string SampleBytes(size_t size, unsigned seed);
