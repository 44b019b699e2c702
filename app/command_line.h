#pragma once
// The main program's command line, read before anything else is started, so that --help and
// --version need no window system.

#include <string>

enum class StartAction { Run, Screenshot, Help, Version, UsageError };

struct CommandLine {
    StartAction action = StartAction::Run;
    std::string programFile;  // a program file to open in the editor (as given), or empty
    std::string pdfFile;      // --pdf: print into this PDF file (as given), or empty
    std::string shotName;     // --screenshot NAME FILE
    std::string shotFile;
    bool classView = false;   // --klassenansicht: start the class view with the program
    std::string problem;      // UsageError: what is wrong (Windows-1252)
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts of --help and --version (Windows-1252).
std::string UsageText();
std::string VersionText();

// A path of the command line made absolute against the current directory, so that another
// running instance, which has a current directory of its own, finds the same file.
std::string AbsoluteCommandPath(const std::string& path);
