#include "platform/resource.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text.h"

namespace {
// --- Names usable in style expressions and as ids ------------------------------------
struct Symbol {
    const char* name;
    DWORD value;
};
const Symbol kSymbols[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD},
    {"WS_MINIMIZE", WS_MINIMIZE}, {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_MAXIMIZE", WS_MAXIMIZE}, {"WS_CAPTION", WS_CAPTION}, {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU}, {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP}, {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX}, {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
    {"WS_POPUPWINDOW", WS_POPUPWINDOW},
    {"DS_ABSALIGN", DS_ABSALIGN}, {"DS_SYSMODAL", DS_SYSMODAL}, {"DS_LOCALEDIT", DS_LOCALEDIT},
    {"DS_SETFONT", DS_SETFONT}, {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_NOIDLEMSG", DS_NOIDLEMSG},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX}, {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON}, {"BS_3STATE", BS_3STATE}, {"BS_AUTO3STATE", BS_AUTO3STATE},
    {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_USERBUTTON", BS_USERBUTTON},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_LEFTTEXT", BS_LEFTTEXT},
    {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT},
    {"ES_MULTILINE", ES_MULTILINE}, {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE},
    {"ES_PASSWORD", ES_PASSWORD}, {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_NOHIDESEL", ES_NOHIDESEL},
    {"ES_OEMCONVERT", ES_OEMCONVERT}, {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN},
    {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT}, {"SS_ICON", SS_ICON},
    {"SS_BLACKRECT", SS_BLACKRECT}, {"SS_GRAYRECT", SS_GRAYRECT}, {"SS_WHITERECT", SS_WHITERECT},
    {"SS_BLACKFRAME", SS_BLACKFRAME}, {"SS_GRAYFRAME", SS_GRAYFRAME},
    {"SS_WHITEFRAME", SS_WHITEFRAME}, {"SS_SIMPLE", SS_SIMPLE},
    {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP}, {"SS_NOPREFIX", SS_NOPREFIX},
    {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT}, {"LBS_NOREDRAW", LBS_NOREDRAW},
    {"LBS_MULTIPLESEL", LBS_MULTIPLESEL}, {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
    {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE}, {"LBS_HASSTRINGS", LBS_HASSTRINGS},
    {"LBS_USETABSTOPS", LBS_USETABSTOPS}, {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
    {"LBS_MULTICOLUMN", LBS_MULTICOLUMN}, {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
    {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL}, {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL},
    {"LBS_STANDARD", LBS_STANDARD},
    {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST}, {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED},
    {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL}, {"CBS_SORT", CBS_SORT}, {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"SBS_HORZ", SBS_HORZ}, {"SBS_VERT", SBS_VERT},
    // Ids of the standard buttons, so that templates can name them.
    {"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY},
    {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES}, {"IDNO", IDNO}, {"IDHELP", IDHELP},
};

// Memory options of the classic form, accepted after a resource type and ignored.
const char* const kMemoryOptions[] = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE",
                                      "FIXED", "PURE", "IMPURE"};

// The short control statements: class, default style, and whether a text comes first.
// A style given in the statement is added to the default.
struct ShortControl {
    const char* keyword;
    const char* className;
    DWORD style;
    bool hasText;
};
const ShortControl kShortControls[] = {
    {"LTEXT", "static", SS_LEFT | WS_GROUP, true},
    {"CTEXT", "static", SS_CENTER | WS_GROUP, true},
    {"RTEXT", "static", SS_RIGHT | WS_GROUP, true},
    {"PUSHBUTTON", "button", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", "button", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", "button", BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", "button", BS_AUTORADIOBUTTON, true},
    {"GROUPBOX", "button", BS_GROUPBOX, true},
    {"EDITTEXT", "edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", "listbox", LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", "combobox", CBS_SIMPLE | WS_TABSTOP, false},
    {"SCROLLBAR", "scrollbar", SBS_HORZ, false},
};

// Every control is a visible child window unless its style removes that with NOT.
constexpr DWORD kControlBase = WS_CHILD | WS_VISIBLE;
// A dialog without a STYLE line.
constexpr DWORD kDialogDefault = WS_POPUP | WS_BORDER | WS_SYSMENU;
// Includes nested deeper than this are taken for a loop.
constexpr int kMaxIncludeDepth = 16;

// --- Tokens --------------------------------------------------------------------------
enum class Tok { End, Name, Number, String, Punct };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // name as written, string already unescaped into Windows-1252
    long value = 0;    // number
    char punct = 0;    // '{', '}', ',', '|', '-', ...
    int line = 1;
};

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One script being read: the text, the position, and where it came from (for includes).
class Parser {
public:
    Parser(std::string_view text, std::string base, std::string label, ResourceSet& out, int depth)
        : text_(text), base_(std::move(base)), label_(std::move(label)), out_(out), depth_(depth) {}

    bool Run(std::string& error);

private:
    // Lexing.
    bool Lex(Token& tok);
    bool LexString(Token& tok);
    bool SkipBlanks();
    bool Directive();
    const Token& Peek();
    Token Next();

    // Grammar.
    bool Statement();
    bool StringTable();
    bool Menu(const std::string& name);
    bool MenuItems(std::vector<MenuItemTemplate>& items);
    bool Dialog(const std::string& name);
    bool Control(DialogTemplate& dlg);
    bool ShortForm(DialogTemplate& dlg, const ShortControl& form);
    bool Integer(long& value, const char* what);
    bool Style(DWORD& style);
    bool Text(std::string& text, const char* what);
    bool Expect(char punct, const char* what);
    bool Open();
    bool IsClose(const Token& t) const;
    bool OptionalComma();
    void SkipMemoryOptions();
    bool Include(const std::string& file, int line);

    bool Fail(const std::string& what, int line = -1);
    bool LookUpSymbol(std::string_view name, long& value) const;

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string base_;   // directory of the script, ending in '/', or empty
    std::string label_;  // name of an included script, empty for the top one
    ResourceSet& out_;
    int depth_;
    bool havePeek_ = false;
    Token peek_;
    bool lexError_ = false;
    std::string error_;
    std::map<std::string, long> defines_;
};

bool Parser::Fail(const std::string& what, int line) {
    if (!error_.empty()) return false;  // keep the first error
    if (line < 0) line = havePeek_ ? peek_.line : line_;
    error_ = (label_.empty() ? "" : label_ + ", ") + "line " + std::to_string(line) + ": " + what;
    return false;
}

bool Parser::SkipBlanks() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
            ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
            const int startLine = line_;
            pos_ += 2;
            while (pos_ + 1 < text_.size() && !(text_[pos_] == '*' && text_[pos_ + 1] == '/')) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ + 1 >= text_.size()) return Fail("Kommentar ohne Ende", startLine);
            pos_ += 2;
        } else if (c == '#') {
            if (!Directive()) return false;
        } else {
            break;
        }
    }
    return true;
}

// #include "file" and #define NAME number; the rest of the line belongs to the directive.
bool Parser::Directive() {
    const int line = line_;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view rest = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end;
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
        return s;
    };
    rest = trim(rest);
    size_t word = 0;
    while (word < rest.size() && IsNameChar(rest[word])) ++word;
    const std::string_view name = rest.substr(0, word);
    std::string_view arg = trim(rest.substr(word));
    if (name == "include") {
        if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"')
            return Fail("#include erwartet einen Dateinamen in Anführungszeichen", line);
        const std::string file(arg.substr(1, arg.size() - 2));
        return Include(file, line);
    }
    if (name == "define") {
        size_t n = 0;
        while (n < arg.size() && IsNameChar(arg[n])) ++n;
        const std::string symbol(arg.substr(0, n));
        const std::string number(trim(arg.substr(n)));
        char* stop = nullptr;
        const long value = std::strtol(number.c_str(), &stop, 0);
        if (symbol.empty() || number.empty() || *stop != '\0')
            return Fail("#define erwartet einen Namen und eine Zahl", line);
        defines_[UpperAscii(symbol)] = value;
        return true;
    }
    return Fail("unbekannte Anweisung #" + std::string(name), line);
}

// Reads an included script into the same set. A script that cannot be read is an error
// at the directive's line; an error inside it is reported with its own name and line.
bool Parser::Include(const std::string& file, int line) {
    if (depth_ >= kMaxIncludeDepth) return Fail("#include zu tief verschachtelt", line);
    // A path starting with ":/" or "/" stands for itself; anything else is taken relative
    // to the directory of the including script.
    const std::string path = (file.rfind(":/", 0) == 0 || file.rfind('/', 0) == 0) ? file : base_ + file;
    QFile f(QString::fromUtf8(path.c_str()));
    if (!f.open(QIODevice::ReadOnly)) return Fail("Datei \"" + file + "\" kann nicht gelesen werden", line);
    const QByteArray bytes = f.readAll();
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    Parser inner(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), base, file,
                 out_, depth_ + 1);
    std::string error;
    if (!inner.Run(error)) {
        if (error_.empty()) error_ = error;
        return false;
    }
    return true;
}
