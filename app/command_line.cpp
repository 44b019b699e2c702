/*
 * Turns the arguments into one CommandLine record in a single pass from left to right, and
 * supplies the help and version texts. The first mistake, --help or --version ends the pass, so
 * later arguments are not looked at. Paths stay as given until AbsoluteCommandPath is called on
 * them.
 */
#include "app/command_line.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "ids/string_ids.h"
#include "platform/resource.h"

namespace {
const char* const kVersion = "Vexo 1.3";
}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    // Returns a copy of the record, with whatever earlier arguments have already set.
    auto fail = [&cl](const std::string& problem) {
        cl.action = StartAction::UsageError;
        cl.problem = problem;
        return cl;
    };
    bool optionsEnded = false;  // after "--" every argument is a file name
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            cl.action = StartAction::Help;
            return cl;
        }
        if (!optionsEnded && arg == "--version") {
            cl.action = StartAction::Version;
            return cl;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--screenshot") {
            // For "vexo --screenshot main a.png" argc is 4 and i is 1, so 3 >= 4 is false and both
            // values exist. They are taken even if they begin with a dash.
            if (i + 2 >= argc || argv[i + 1][0] == '\0' || argv[i + 2][0] == '\0')
                return fail(LoadStringText(IDS_ARG_SCREENSHOT_NEEDS));
            cl.shotName = argv[i + 1];
            cl.shotFile = argv[i + 2];
            cl.action = StartAction::Screenshot;
            i += 2;
        } else if (!optionsEnded && arg == "--klassenansicht") {
            cl.classView = true;
        } else if (!optionsEnded && arg == "--pdf") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return fail(LoadStringText(IDS_ARG_PDF_NEEDS));
            cl.pdfFile = argv[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return fail(LoadStringWith(IDS_ARG_UNKNOWN, {arg}));
        } else {
            // A lone "-" also lands here as a file name, having only one character.
            if (arg.empty()) return fail(LoadStringText(IDS_ARG_EMPTY_NAME));
            if (!cl.programFile.empty()) return fail(LoadStringText(IDS_ARG_ONE_PROGRAM));
            cl.programFile = arg;
        }
    }
    // Tested after the loop because the program file may stand before or after --screenshot.
    if (cl.action == StartAction::Screenshot && !cl.programFile.empty())
        return fail(LoadStringText(IDS_ARG_SCREENSHOT_NO_PROGRAM));
    return cl;
}

std::string UsageText() {
    std::string text;
    for (UINT paragraph : {IDS_USAGE_CALL, IDS_USAGE_PURPOSE, IDS_USAGE_OPTIONS, IDS_USAGE_RUNNING}) {
        if (!text.empty()) text += '\n';
        text += LoadStringText(paragraph);
    }
    return text;
}

std::string VersionText() { return std::string(kVersion) + "\n"; }

std::string AbsoluteCommandPath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::vector<char> buf(PATH_MAX);
    // If the current directory cannot be read, the path stays relative.
    if (getcwd(buf.data(), buf.size()) == nullptr) return path;
    std::string dir = buf.data();
    if (!dir.ends_with('/')) dir += '/';
    // From /home/a, "./x.vxt" becomes "/home/a/x.vxt", while "../x.vxt" keeps its dots.
    return dir + (path.starts_with("./") ? path.substr(2) : path);
}
