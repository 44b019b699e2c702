#pragma once
// The list of what the installer wrote, kept in the target as VEXO-INSTALL.LST: every
// installed file (relative to the target) and every menu and MIME file (absolute), each
// with its SHA-256 as it was written. The uninstall removes what is still as it was and
// keeps, and names, what was changed since.
//
// The list is UTF-8 text: comment lines start with '#', every other line is
// "KIND<TAB>SHA-256<TAB>PATH" with KIND "Datei", "Menue" or "MIME".

#include <string>
#include <vector>

constexpr const char* kInstallListName = "VEXO-INSTALL.LST";

struct ListedFile {
    enum class Kind { File, Menu, Mime };
    Kind kind = Kind::File;
    std::string sha256;  // 64 hex digits
    std::string path;    // File: relative to the target, '/'-separated; Menu, Mime: absolute
    bool operator==(const ListedFile&) const = default;
};

// The list's entries; false when the target holds no readable list.
bool ReadInstallList(const std::string& nativeTarget, std::vector<ListedFile>* files);

// Adds the files just written to the target's list (or updates their entries), each with
// its fingerprint as it is now; entries of other files stay. `installedFiles` are Linux
// paths below the target, the menu and MIME files absolute paths. Files that are gone are
// left out. Returns false, with a line on standard error, when the list cannot be written.
bool RecordInstalledFiles(const std::string& nativeTarget, const std::vector<std::string>& installedFiles,
                          const std::vector<std::string>& menuFiles, const std::vector<std::string>& mimeFiles);

// What the uninstall did.
struct UninstallReport {
    std::vector<std::string> removed;  // Linux paths
    std::vector<std::string> kept;     // changed since they were installed: left in place
    std::vector<std::string> refused;  // entries of the list that name no file setup may remove
    bool listFound = false;
};

// Removes from the target and the menu what the list names and what is still as it was
// written; changed files stay and are named in the list, which then holds them alone with a
// note. Directories below the target that become empty go, and the target too when nothing
// is left in it. Menu files are only removed from the menu directories of the current mode
// (the user's or the system's), MIME packages only from its mime/packages.
UninstallReport UninstallFrom(const std::string& nativeTarget);
