#include "app/command_line.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {
const char* const kVersion = "Vexo 1.3";
}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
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
            if (i + 2 >= argc || argv[i + 1][0] == '\0' || argv[i + 2][0] == '\0')
                return fail("--screenshot braucht einen Namen und eine Bilddatei");
            cl.shotName = argv[i + 1];
            cl.shotFile = argv[i + 2];
            cl.action = StartAction::Screenshot;
            i += 2;
        } else if (!optionsEnded && arg == "--klassenansicht") {
            cl.classView = true;
        } else if (!optionsEnded && arg == "--pdf") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return fail("--pdf braucht eine Datei");
            cl.pdfFile = argv[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return fail("unbekannte Option " + arg);
        } else {
            if (arg.empty()) return fail("leerer Dateiname");
            if (!cl.programFile.empty()) return fail("nur eine Programmdatei kann ge\xF6" "ffnet werden");
            cl.programFile = arg;
        }
    }
    if (cl.action == StartAction::Screenshot && !cl.programFile.empty())
        return fail("--screenshot \xF6" "ffnet keine Programmdatei");
    return cl;
}

std::string UsageText() {
    return "Aufruf: vexo [--pdf DATEI.pdf] [--klassenansicht] [PROGRAMM.VXT]\n"
           "       vexo --screenshot NAME DATEI.png\n"
           "\n"
           "Messen, Steuern und Regeln mit dem QUIB-Interface.\n"
           "\n"
           "  PROGRAMM.VXT                \xF6" "ffnet die Programmdatei im Programm-Editor\n"
           "  --pdf DATEI.pdf             druckt in die PDF-Datei statt auf den Drucker\n"
           "  --klassenansicht            startet die Klassenansicht und schreibt ihre Adresse\n"
           "                              als eine Zeile auf die Standardausgabe\n"
           "  --screenshot NAME DATEI.png zeichnet das Hauptfenster (\"main\") oder den Dialog\n"
           "                              NAME in eine PNG-Datei und endet\n"
           "  --help, -h                  zeigt diese Hilfe\n"
           "  --version                   zeigt die Version\n"
           "\n"
           "L\xE4uft Vexo schon, \xF6" "ffnet das laufende Programm die Programmdatei und\n"
           "\xFC" "bernimmt --pdf; was es nicht \xFC" "bernehmen kann, wird hier gemeldet.\n";
}

std::string VersionText() { return std::string(kVersion) + "\n"; }

std::string AbsoluteCommandPath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::vector<char> buf(PATH_MAX);
    if (getcwd(buf.data(), buf.size()) == nullptr) return path;
    std::string dir = buf.data();
    if (!dir.ends_with('/')) dir += '/';
    return dir + (path.starts_with("./") ? path.substr(2) : path);
}
