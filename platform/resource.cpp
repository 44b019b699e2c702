#include "platform/resource.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <map>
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
// Searched from the top, without regard to case, after the script's own #define names, so a script
// can give one of these names another value. A name missing here and not defined by the script is
// an error in a style or an id.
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
    // Combined with kControlBase before the statement's own style is read, so a NOT term there can
    // take away bits from either of them.
    DWORD style;
    // When false, the statement goes straight to the id, and a text in that place is an error.
    bool hasText;
};
const ShortControl kShortControls[] = {
    {"LTEXT", "static", DWORD{SS_LEFT} | WS_GROUP, true},
    {"CTEXT", "static", DWORD{SS_CENTER} | WS_GROUP, true},
    {"RTEXT", "static", DWORD{SS_RIGHT} | WS_GROUP, true},
    {"PUSHBUTTON", "button", DWORD{BS_PUSHBUTTON} | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "button", DWORD{BS_DEFPUSHBUTTON} | WS_TABSTOP, true},
    {"CHECKBOX", "button", DWORD{BS_CHECKBOX} | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "button", DWORD{BS_AUTOCHECKBOX} | WS_TABSTOP, true},
    {"RADIOBUTTON", "button", BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", "button", BS_AUTORADIOBUTTON, true},
    {"GROUPBOX", "button", BS_GROUPBOX, true},
    {"EDITTEXT", "edit", DWORD{ES_LEFT} | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", "listbox", DWORD{LBS_NOTIFY} | WS_BORDER, false},
    {"COMBOBOX", "combobox", DWORD{CBS_SIMPLE} | WS_TABSTOP, false},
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

// `kind` decides which of the other fields mean something. A fresh token is an End token, which
// Lex and Peek rely on.
struct Token {
    Tok kind = Tok::End;
    // Numbers and punctuation also keep their source spelling here. Error messages quote it, and a
    // resource named by a number is stored under that spelling.
    std::string text;  // name as written, string already unescaped into Windows-1252
    // Without a sign: a minus is a Punct token of its own and is applied by Integer.
    long value = 0;    // number
    char punct = 0;    // '{', '}', ',', '|', '-', ...
    int line = 1;
};

// Compares plain ASCII ranges and not the locale, so a letter such as an umlaut cannot be part of
// a name and is accepted only inside quotes.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Gives -1 for anything that is no hex digit. Decimal numbers use it too, and the lexer then stops
// at a digit that is not below the base.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Names given by #define, by their upper-case spelling. One set serves a script and all it
// includes, so that a name defined in an included header holds in the lines after the
// #include, as in C.
using Defines = std::map<std::string, long>;

// One script being read: the text, the position, and where it came from (for includes).
class Parser {
public:
    Parser(std::string_view text, std::string base, std::string label, ResourceSet& out, Defines& defines,
           int depth)
        : text_(text), base_(std::move(base)), label_(std::move(label)), out_(out), defines_(defines),
          depth_(depth) {}

    // Reads statements up to the end of the text. On failure the set may already hold the
    // statements before the error; ParseInto keeps that away from its caller.
    bool Run(std::string& error);

private:
    // Lexing.
    bool Lex(Token& tok);
    bool LexString(Token& tok);
    bool SkipBlanks();
    bool Directive();
    // The reference points at peek_, which the next token read overwrites. Copy what is needed,
    // such as the line, before reading on.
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
    // `style` goes in as well as out: the terms change the value the caller put there.
    bool Style(DWORD& style);
    bool Text(std::string& text, const char* what);
    bool Expect(char punct, const char* what);
    bool Open();
    bool IsClose(const Token& t) const;
    bool OptionalComma();
    void SkipMemoryOptions();
    bool Include(const std::string& file, int line);

    // Returns false in every case, so that a caller can report and leave with one `return
    // Fail(...)`.
    bool Fail(const std::string& what, int line = -1);
    bool LookUpSymbol(std::string_view name, long& value) const;

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string base_;   // directory of the script, ending in '/', or empty
    std::string label_;  // name of an included script, empty for the top one
    ResourceSet& out_;
    Defines& defines_;
    int depth_;
    bool havePeek_ = false;
    Token peek_;
    bool lexError_ = false;
    std::string error_;
};

bool Parser::Fail(const std::string& what, int line) {
    // One mistake often makes the calling grammar methods fail as well. Their messages are dropped
    // here, so the one nearest the cause survives.
    if (!error_.empty()) return false;  // keep the first error
    // With a token waiting in peek_ the complaint is about that token, so its line counts;
    // otherwise the reading position is the best place to name.
    if (line < 0) line = havePeek_ ? peek_.line : line_;
    error_ = (label_.empty() ? "" : label_ + ", ") + "line " + std::to_string(line) + ": " + what;
    return false;
}

// Returns false only for a comment without an end or a failed directive, with the error recorded.
// Reaching the end of the text is a success, and Lex then makes the End token.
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
            // Kept because line_ moves along with the comment, while the message should name the
            // line where the comment began.
            const int startLine = line_;
            pos_ += 2;
            while (pos_ + 1 < text_.size() && !(text_[pos_] == '*' && text_[pos_ + 1] == '/')) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ + 1 >= text_.size()) return Fail("Kommentar ohne Ende", startLine);
            pos_ += 2;
        } else if (c == '#') {
            // Any '#' between two tokens starts a directive, not only one at the start of a line.
            if (!Directive()) return false;
        } else {
            break;
        }
    }
    return true;
}

// #include "file", #define NAME number [// comment] and #pragma once; the rest of the line
// belongs to the directive. A name defined again must keep its number, so that two headers cannot give one
// name two meanings. #pragma once has nothing to do: a header holds only #define lines,
// which read the same a second time.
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
        std::string_view valueText = arg.substr(n);
        const size_t comment = valueText.find("//");  // a comment may close the line
        if (comment != std::string_view::npos) valueText = valueText.substr(0, comment);
        const std::string number(trim(valueText));
        char* stop = nullptr;
        const long value = std::strtol(number.c_str(), &stop, 0);
        if (symbol.empty() || number.empty() || *stop != '\0')
            return Fail("#define erwartet einen Namen und eine Zahl", line);
        const auto [it, added] = defines_.emplace(UpperAscii(symbol), value);
        if (!added && it->second != value)
            return Fail("#define " + symbol + " schon mit " + std::to_string(it->second) + " definiert", line);
        return true;
    }
    if (name == "pragma" && arg == "once") return true;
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
                 out_, defines_, depth_ + 1);
    std::string error;
    if (!inner.Run(error)) {
        if (error_.empty()) error_ = error;
        return false;
    }
    return true;
}

// --- Lexing --------------------------------------------------------------------------
const Token& Parser::Peek() {
    if (!havePeek_) {
        if (!Lex(peek_)) {
            // After a failed read the grammar sees an End token. Loops over tables, menus and
            // dialogs treat that as a missing end and return, and their message is dropped because
            // the lexer's error came first.
            peek_ = Token{};
            peek_.line = line_;
            lexError_ = true;
        }
        havePeek_ = true;
    }
    return peek_;
}

// Returns a copy, so the result stays valid while further tokens are peeked at.
Token Parser::Next() {
    Peek();
    havePeek_ = false;
    return peek_;
}

bool Parser::Lex(Token& tok) {
    tok = Token{};
    if (!SkipBlanks()) return false;
    tok.line = line_;
    // The end of the text is a successful read: tok is still the End token set up above, now with
    // its line.
    if (pos_ >= text_.size()) return true;  // End
    const char c = text_[pos_];
    if (c == '"') return LexString(tok);
    if (c >= '0' && c <= '9') {
        size_t end = pos_;
        int base = 10;
        // Only a prefix 0x or 0X changes the base; the digits are then counted from behind it.
        if (c == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
            base = 16;
            end += 2;
        }
        const size_t digits = end;
        unsigned long value = 0;
        while (end < text_.size()) {
            const int d = HexDigit(text_[end]);
            if (d < 0 || d >= base) break;
            value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
            // Checked after each digit, so the product stays far below the limit of the 64-bit
            // type and cannot wrap. 0xFFFFFFFF passes, because styles need all 32 bits; 4294967296
            // is refused.
            if (value > 0xFFFFFFFFul) return Fail("Zahl zu groß");
            ++end;
        }
        // Happens for "0x" without a digit behind it. A decimal number has at least the digit that
        // led here.
        if (end == digits) return Fail("Zahl erwartet");
        // The suffixes of the classic form (L, U) change nothing here.
        while (end < text_.size() && (text_[end] == 'L' || text_[end] == 'l' || text_[end] == 'U' || text_[end] == 'u')) ++end;
        // Refuses a number that runs into a name, such as "12ab", instead of splitting it into two
        // tokens.
        if (end < text_.size() && IsNameChar(text_[end])) return Fail("ungültige Zahl");
        tok.kind = Tok::Number;
        tok.value = static_cast<long>(value);
        tok.text.assign(text_.substr(pos_, end - pos_));
        pos_ = end;
        return true;
    }
    if (IsNameStart(c)) {
        size_t end = pos_;
        while (end < text_.size() && IsNameChar(text_[end])) ++end;
        tok.kind = Tok::Name;
        tok.text.assign(text_.substr(pos_, end - pos_));
        pos_ = end;
        return true;
    }
    // The cast matters where char is signed, since bytes of UTF-8 letters would be negative there.
    if (static_cast<unsigned char>(c) >= 0x80 || c < ' ')
        return Fail("unerwartetes Zeichen außerhalb eines Textes");
    // Any other character becomes a token without a check; the grammar refuses it where it does
    // not fit and can then say what was expected.
    tok.kind = Tok::Punct;
    tok.punct = c;
    tok.text.assign(1, c);
    ++pos_;
    return true;
}

// "text": UTF-8 between quotes with the escapes \n \t \r \b \" \\ and \xHH (a
// Windows-1252 byte); the result is Windows-1252.
bool Parser::LexString(Token& tok) {
    tok.kind = Tok::String;
    ++pos_;
    std::string utf8;  // a run of literal text not yet converted
    // Literal text is collected and converted in runs, because a UTF-8 letter takes several bytes
    // that must be converted together.
    auto flush = [&] {
        tok.text += Utf8ToCp1252(utf8);
        utf8.clear();
    };
    while (true) {
        // A text cannot continue on the next line. Stopping at the line end keeps a forgotten
        // quote from swallowing the rest of the script.
        if (pos_ >= text_.size() || text_[pos_] == '\n') return Fail("Text ohne schließendes Anführungszeichen", tok.line);
        const char c = text_[pos_++];
        if (c == '"') break;
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        if (pos_ >= text_.size()) return Fail("Text ohne schließendes Anführungszeichen", tok.line);
        const char e = text_[pos_++];
        // The run before the escape is converted first. This keeps the order, and it keeps a byte
        // given by \x out of the UTF-8 conversion: it is already Windows-1252.
        flush();
        switch (e) {
        case 'n': tok.text += '\n'; break;
        case 't': tok.text += '\t'; break;
        case 'r': tok.text += '\r'; break;
        case 'b': tok.text += '\b'; break;
        case '"': tok.text += '"'; break;
        case '\\': tok.text += '\\'; break;
        case 'x': {
            int value = 0;
            int n = 0;
            // Takes at most two digits, so "\x41B" is the byte 0x41 followed by the letter B.
            while (n < 2 && pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) {
                value = value * 16 + HexDigit(text_[pos_++]);
                ++n;
            }
            if (n == 0) return Fail("\\x ohne Hexadezimalziffer", line_);
            tok.text += static_cast<char>(value);
            break;
        }
        default:
            return Fail(std::string("unbekannte Escape-Folge \\") + e, line_);
        }
    }
    flush();
    return true;
}

// --- Grammar helpers -----------------------------------------------------------------
bool IsWord(const Token& t, const char* word) { return t.kind == Tok::Name && EqualsNoCase(t.text, word); }
bool IsPunct(const Token& t, char c) { return t.kind == Tok::Punct && t.punct == c; }

// Names the token for an error message. The default case covers names, numbers and punctuation,
// whose source spelling is in `text`; the content of a string is not repeated.
std::string Describe(const Token& t) {
    switch (t.kind) {
    case Tok::End: return "Dateiende";
    case Tok::String: return "Text";
    default: return "\"" + t.text + "\"";
    }
}

bool Parser::LookUpSymbol(std::string_view name, long& value) const {
    // The script's own names come first and so hide an entry of kSymbols with the same name.
    const auto def = defines_.find(UpperAscii(name));
    if (def != defines_.end()) {
        value = def->second;
        return true;
    }
    for (const Symbol& s : kSymbols) {
        if (EqualsNoCase(s.name, name)) {
            value = static_cast<long>(s.value);
            return true;
        }
    }
    return false;
}

// `what` is the wording for the message. The token is consumed even when it does not fit, which
// does no harm since the parsing ends then.
bool Parser::Expect(char punct, const char* what) {
    const Token t = Next();
    if (IsPunct(t, punct)) return true;
    return Fail(std::string(what) + " erwartet statt " + Describe(t), t.line);
}

bool Parser::Open() {
    const Token t = Next();
    if (IsPunct(t, '{') || IsWord(t, "BEGIN")) return true;
    return Fail("\"{\" erwartet statt " + Describe(t), t.line);
}

// Only looks at the token; the caller must consume it if it was peeked at.
bool Parser::IsClose(const Token& t) const { return IsPunct(t, '}') || IsWord(t, "END"); }

// The result is true with or without a comma, so it says nothing about whether one was there.
bool Parser::OptionalComma() {
    if (IsPunct(Peek(), ',')) Next();
    return true;
}

void Parser::SkipMemoryOptions() {
    for (;;) {
        bool found = false;
        // The options are compared with the same waiting token, which is consumed after the loop.
        // Several options in a row are skipped one by one, in any order.
        for (const char* option : kMemoryOptions)
            if (IsWord(Peek(), option)) found = true;
        if (!found) return;
        Next();
    }
}

// integer -> [ "-" ] number | symbol
bool Parser::Integer(long& value, const char* what) {
    // A minus may also stand before a symbol. "-1" arrives as two tokens and becomes -1, and
    // blanks between them make no difference.
    Token t = Next();
    bool negative = false;
    if (IsPunct(t, '-')) {
        negative = true;
        t = Next();
    }
    if (t.kind == Tok::Number) {
        value = t.value;
    } else if (t.kind != Tok::Name || !LookUpSymbol(t.text, value)) {
        return Fail(std::string(what) + " erwartet statt " + Describe(t), t.line);
    }
    if (negative) value = -value;
    return true;
}

// style -> term { "|" term };  term -> [ "NOT" ] ( number | name )
// Each term is added to the style, a NOT term removes its bits.
bool Parser::Style(DWORD& style) {
    // Works from left to right on the incoming value, and NOT covers just the term behind it.
    // Starting from 0x50000000 (WS_CHILD and WS_VISIBLE), "NOT WS_VISIBLE | WS_BORDER" gives
    // 0x40000000 and then 0x40800000. Because of the order, a later term wins over an earlier one
    // for the same bit.
    for (;;) {
        Token t = Next();
        bool remove = false;
        if (IsWord(t, "NOT")) {
            remove = true;
            t = Next();
        }
        long value = 0;
        if (t.kind == Tok::Number) {
            value = t.value;
        } else if (t.kind == Tok::Name) {
            if (!LookUpSymbol(t.text, value)) return Fail("unbekannter Stil \"" + t.text + "\"", t.line);
        } else {
            return Fail("Stil erwartet statt " + Describe(t), t.line);
        }
        const DWORD bits = static_cast<DWORD>(value);
        style = remove ? (style & ~bits) : (style | bits);
        if (!IsPunct(Peek(), '|')) return true;
        Next();
    }
}

bool Parser::Text(std::string& text, const char* what) {
    const Token t = Next();
    if (t.kind == Tok::String) {
        text = t.text;
        return true;
    }
    return Fail(std::string(what) + " in Anführungszeichen erwartet statt " + Describe(t), t.line);
}

// --- Grammar -------------------------------------------------------------------------
bool Parser::Run(std::string& error) {
    while (error_.empty()) {
        const Token& t = Peek();
        // Must come before the test for End, as a failed read also shows up as End and would
        // otherwise look like a finished script.
        if (lexError_) break;
        if (t.kind == Tok::End) break;
        if (!Statement()) break;
    }
    // A fallback that keeps a failed read from being reported as success if no message was
    // recorded.
    if (error_.empty() && lexError_) Fail("Lesefehler");
    error = error_;
    return error_.empty();
}

// statement -> "STRINGTABLE" table | name ( "MENU" menu | "DIALOG" dialog | "BITMAP" file | "ICON" file )
bool Parser::Statement() {
    // A string table has no name, so its keyword is the first token; the other kinds start with a
    // name or number followed by the kind.
    const Token first = Next();
    if (IsWord(first, "STRINGTABLE")) return StringTable();
    if (first.kind != Tok::Name && first.kind != Tok::Number)
        return Fail("Name einer Ressource erwartet statt " + Describe(first), first.line);
    const Token type = Next();
    if (IsWord(type, "MENU")) return Menu(first.text);
    if (IsWord(type, "DIALOG")) return Dialog(first.text);
    if (IsWord(type, "BITMAP") || IsWord(type, "ICON") || IsWord(type, "CURSOR")) {
        // Pictures come from the embedded PNG files; the line only names them.
        SkipMemoryOptions();
        // The file name is checked for being a quoted text and then dropped.
        std::string file;
        return Text(file, "Dateiname");
    }
    return Fail("unbekannte Ressourcenart " + Describe(type), type.line);
}

// table -> "{" { number [","] string } "}"
bool Parser::StringTable() {
    SkipMemoryOptions();
    if (!Open()) return false;
    for (;;) {
        const Token& t = Peek();
        if (IsClose(t)) {
            Next();
            return true;
        }
        if (t.kind == Tok::End) return Fail("\"}\" fehlt am Ende der Texttabelle");
        // Copied now, because `t` refers to the waiting token and Integer overwrites it.
        const int line = t.line;
        long id = 0;
        if (!Integer(id, "Textnummer")) return false;
        // The range is checked before the cast to int: 0 and 65535 pass, -1 and 65536 are refused.
        if (id < 0 || id > 0xFFFF) return Fail("Textnummer " + std::to_string(id) + " außerhalb 0 bis 65535", line);
        OptionalComma();
        std::string text;
        if (!Text(text, "Text")) return false;
        // emplace leaves an existing entry alone and reports it, so a number used twice is an
        // error and not a silent replacement. This includes numbers from included scripts and from
        // scripts loaded earlier.
        if (!out_.strings.emplace(static_cast<int>(id), std::move(text)).second)
            return Fail("Textnummer " + std::to_string(id) + " doppelt", line);
    }
}

bool Parser::Menu(const std::string& name) {
    for (const MenuTemplate& m : out_.menus)
        if (EqualsNoCase(m.name, name)) return Fail("Menü \"" + name + "\" doppelt");
    SkipMemoryOptions();
    if (!Open()) return false;
    // Built on the side and added once its closing bracket was read.
    MenuTemplate menu;
    menu.name = name;
    if (!MenuItems(menu.items)) return false;
    out_.menus.push_back(std::move(menu));
    return true;
}

// items -> { "POPUP" string {[","] flag} "{" items "}"
//          | "MENUITEM" "SEPARATOR"
//          | "MENUITEM" string "," id {[","] flag} } "}"
bool Parser::MenuItems(std::vector<MenuItemTemplate>& items) {
    struct Flag {
        const char* word;
        UINT bits;
    };
    static const Flag kFlags[] = {{"GRAYED", MF_GRAYED},       {"INACTIVE", MF_DISABLED},
                                  {"CHECKED", MF_CHECKED},     {"HELP", MF_HELP},
                                  {"MENUBREAK", MF_MENUBREAK}, {"MENUBARBREAK", MF_MENUBARBREAK}};
    // Adds the bits of the flags that follow, with or without commas between them, and stops at
    // the first token that is no flag. A comma before that token has been consumed by then.
    auto flags = [&](UINT& bits) {
        for (;;) {
            OptionalComma();
            bool found = false;
            for (const Flag& f : kFlags) {
                if (IsWord(Peek(), f.word)) {
                    bits |= f.bits;
                    found = true;
                }
            }
            if (!found) return;
            Next();
        }
    };
    for (;;) {
        // Copied by Next, because the texts and flags read below replace the waiting token while
        // `t` is still tested. The closing bracket is consumed here, so a nested call returns just
        // behind its own.
        const Token t = Next();
        if (IsClose(t)) return true;
        if (t.kind == Tok::End) return Fail("\"}\" fehlt am Ende des Menüs", t.line);
        MenuItemTemplate item;
        if (IsWord(t, "POPUP")) {
            if (!Text(item.text, "Text des Menüs")) return false;
            // MF_POPUP marks an entry whose `items` hold a submenu, which the recursive call below
            // fills.
            item.flags = MF_POPUP;
            flags(item.flags);
            if (!Open() || !MenuItems(item.items)) return false;
        } else if (IsWord(t, "MENUITEM")) {
            if (IsWord(Peek(), "SEPARATOR")) {
                Next();
                // A separator has neither a text nor an id, and no flags are read after it.
                item.flags = MF_SEPARATOR;
            } else {
                if (!Text(item.text, "Text des Menüpunkts")) return false;
                OptionalComma();
                long id = 0;
                if (!Integer(id, "Befehlsnummer")) return false;
                item.id = static_cast<int>(id);
                flags(item.flags);
            }
        } else {
            return Fail("POPUP oder MENUITEM erwartet statt " + Describe(t), t.line);
        }
        items.push_back(std::move(item));
    }
}

// dialog -> x "," y "," cx "," cy { option } "{" { control } "}"
// option -> "STYLE" style | "CLASS" string | "CAPTION" string | "FONT" size "," string
bool Parser::Dialog(const std::string& name) {
    for (const DialogTemplate& d : out_.dialogs)
        if (EqualsNoCase(d.name, name)) return Fail("Dialog \"" + name + "\" doppelt");
    DialogTemplate dlg;
    dlg.name = name;
    SkipMemoryOptions();
    long x = 0, y = 0, cx = 0, cy = 0;
    if (!Integer(x, "x") || !Expect(',', "\",\"") || !Integer(y, "y") || !Expect(',', "\",\"") ||
        !Integer(cx, "Breite") || !Expect(',', "\",\"") || !Integer(cy, "Höhe"))
        return false;
    dlg.x = static_cast<int>(x);
    dlg.y = static_cast<int>(y);
    dlg.cx = static_cast<int>(cx);
    dlg.cy = static_cast<int>(cy);
    bool haveStyle = false;
    bool haveCaption = false;
    // Starts at zero and is handed to each STYLE line, so a second such line adds to the first.
    DWORD style = 0;
    for (;;) {
        const Token& t = Peek();
        if (IsPunct(t, '{') || IsWord(t, "BEGIN")) break;
        const Token option = Next();
        if (IsWord(option, "STYLE")) {
            haveStyle = true;
            if (!Style(style)) return false;
        } else if (IsWord(option, "CLASS")) {
            // The class may be a bare word or a quoted text. The bare word keeps its spelling
            // here, while Control turns one into lower case.
            if (Peek().kind == Tok::Name)
                dlg.className = Next().text;
            else if (!Text(dlg.className, "Klassenname"))
                return false;
        } else if (IsWord(option, "CAPTION")) {
            if (!Text(dlg.caption, "Titel")) return false;
            haveCaption = true;
        } else if (IsWord(option, "FONT")) {
            long size = 0;
            if (!Integer(size, "Schriftgröße") || !Expect(',', "\",\"") || !Text(dlg.fontName, "Schriftname"))
                return false;
            dlg.fontSize = static_cast<int>(size);
        } else {
            return Fail("STYLE, CLASS, CAPTION, FONT oder \"{\" erwartet statt " + Describe(option), option.line);
        }
    }
    // A STYLE line replaces the default completely. The additions below come after the option
    // lines have been read, so the order of these lines does not matter, and a CAPTION line gives
    // a title bar even if STYLE says NOT WS_CAPTION.
    dlg.style = haveStyle ? style : kDialogDefault;
    // A caption gives the dialog a title bar, a font the DS_SETFONT flag, as in the classic form.
    if (haveCaption) dlg.style |= WS_CAPTION;
    // A FONT line with size 0 does not set the flag.
    if (dlg.fontSize > 0) dlg.style |= DS_SETFONT;
    if (!Open()) return false;
    for (;;) {
        const Token& t = Peek();
        if (IsClose(t)) {
            Next();
            break;
        }
        if (t.kind == Tok::End) return Fail("\"}\" fehlt am Ende des Dialogs \"" + name + "\"");
        if (IsWord(t, "CONTROL")) {
            Next();
            if (!Control(dlg)) return false;
            continue;
        }
        // CONTROL was handled above because its parts come in another order; the short forms share
        // one method and differ just by their table entry.
        const ShortControl* form = nullptr;
        for (const ShortControl& f : kShortControls)
            if (IsWord(t, f.keyword)) form = &f;
        if (form == nullptr) return Fail("Steuerelement erwartet statt " + Describe(t), t.line);
        // Consumed only now, since `t` refers to the waiting token and the message above still
        // needs it.
        Next();
        if (!ShortForm(dlg, *form)) return false;
    }
    // Reached with the complete dialog, so no half-read dialog gets into the set.
    out_.dialogs.push_back(std::move(dlg));
    return true;
}

// control -> "CONTROL" text "," id "," class "," style "," x "," y "," cx "," cy
bool Parser::Control(DialogTemplate& dlg) {
    DialogControl c;
    const Token text = Next();
    if (text.kind == Tok::String) {
        c.text = text.text;
    } else if (text.kind == Tok::Number || text.kind == Tok::Name) {
        c.text = text.text;  // a picture or icon named by its resource id
    } else {
        return Fail("Text des Steuerelements erwartet statt " + Describe(text), text.line);
    }
    long id = 0;
    if (!Expect(',', "\",\"") || !Integer(id, "Nummer des Steuerelements") || !Expect(',', "\",\""))
        return false;
    c.id = static_cast<int>(id);
    const Token cls = Next();
    // A quoted class name keeps its case, as the program may have registered it in that spelling.
    // A bare word is turned into lower case and so matches the class names in kShortControls.
    if (cls.kind == Tok::String) {
        c.className = cls.text;
    } else if (cls.kind == Tok::Name) {
        c.className = cls.text;
        // The built-in classes written as bare words (BUTTON, EDIT, ...) by their usual names.
        for (char& ch : c.className) ch = AsciiLower(ch);
    } else {
        return Fail("Klassenname erwartet statt " + Describe(cls), cls.line);
    }
    // Set before Style reads the terms, so that "NOT WS_VISIBLE" can hide the control. Unlike in
    // the short forms, the style is required here.
    c.style = kControlBase;
    long x = 0, y = 0, cx = 0, cy = 0;
    if (!Expect(',', "\",\"") || !Style(c.style) || !Expect(',', "\",\"") || !Integer(x, "x") ||
        !Expect(',', "\",\"") || !Integer(y, "y") || !Expect(',', "\",\"") || !Integer(cx, "Breite") ||
        !Expect(',', "\",\"") || !Integer(cy, "Höhe"))
        return false;
    c.x = static_cast<int>(x);
    c.y = static_cast<int>(y);
    c.cx = static_cast<int>(cx);
    c.cy = static_cast<int>(cy);
    dlg.controls.push_back(std::move(c));
    return true;
}

// short -> KEYWORD [ text "," ] id "," x "," y "," cx "," cy [ "," style ]
bool Parser::ShortForm(DialogTemplate& dlg, const ShortControl& form) {
    DialogControl c;
    c.className = form.className;
    // LTEXT starts with 0x50020000: child, visible and WS_GROUP. With "NOT WS_GROUP" at the end of
    // the statement, 0x50000000 is left.
    c.style = kControlBase | form.style;
    if (form.hasText && (!Text(c.text, "Text des Steuerelements") || !Expect(',', "\",\""))) return false;
    long id = 0, x = 0, y = 0, cx = 0, cy = 0;
    if (!Integer(id, "Nummer des Steuerelements") || !Expect(',', "\",\"") || !Integer(x, "x") ||
        !Expect(',', "\",\"") || !Integer(y, "y") || !Expect(',', "\",\"") || !Integer(cx, "Breite") ||
        !Expect(',', "\",\"") || !Integer(cy, "Höhe"))
        return false;
    // The style is optional and stands last, so a comma behind the height is what announces it.
    if (IsPunct(Peek(), ',')) {
        Next();
        if (!Style(c.style)) return false;
    }
    c.id = static_cast<int>(id);
    c.x = static_cast<int>(x);
    c.y = static_cast<int>(y);
    c.cx = static_cast<int>(cx);
    c.cy = static_cast<int>(cy);
    dlg.controls.push_back(std::move(c));
    return true;
}

// --- The program's resource set ------------------------------------------------------
ResourceSet g_resources;
// Stays true after a failed load too, so that a missing script is reported once and not again at
// each look-up.
bool g_resourcesLoaded = false;  // a script was loaded (or the lazy load was tried)

bool ParseInto(std::string_view utf8, const std::string& base, ResourceSet& out, std::string& error) {
    // Parsed into a copy, so that a failing script adds nothing.
    ResourceSet work = out;
    Defines defines;
    Parser parser(utf8, base, std::string(), work, defines, 0);
    if (!parser.Run(error)) return false;
    out = std::move(work);
    return true;
}
}  // namespace

// With no base directory, a relative #include is opened just as written, that is, from the working
// directory. The program-wide set is not touched, and `out` keeps its content on failure.
bool ParseResourceScript(std::string_view utf8, ResourceSet& out, std::string& error) {
    error.clear();
    return ParseInto(utf8, std::string(), out, error);
}

bool LoadResourceScript(const char* path) {
    // Set before anything can fail. A program that loads its own script before the first look-up
    // thereby keeps the embedded one from being added.
    g_resourcesLoaded = true;
    // A null path loads nothing but still switches the lazy load off, which leaves an untouched
    // set empty.
    if (path == nullptr) return false;
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: Datei kann nicht gelesen werden\n", path);
        return false;
    }
    const QByteArray bytes = f.readAll();
    const std::string p(path);
    const size_t slash = p.rfind('/');
    const std::string base = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    std::string error;
    if (!ParseInto(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), base,
                   g_resources, error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

// Hands out the set itself, not a copy. If the script could not be loaded, the set has no entries
// from it and look-ups find nothing.
ResourceSet& ProgramResources() {
    // Loaded on first use, so that tools and tests need no set-up call.
    if (!g_resourcesLoaded) LoadResourceScript(":/vexo.rc");
    return g_resources;
}

int LoadString(HINSTANCE, UINT id, char* buf, int size) {
    if (buf == nullptr || size <= 0) return 0;
    const auto& strings = ProgramResources().strings;
    // An id too large for int turns negative here and is not found, since the table holds 0 to
    // 65535.
    const auto it = strings.find(static_cast<int>(id));
    if (it == strings.end()) {
        // An unknown id leaves an empty text in the buffer, so a caller that ignores the result
        // does not show old content.
        buf[0] = '\0';
        return 0;
    }
    CopyLimited(buf, it->second, size);
    // Counts what arrived in the buffer, not the length of the entry. A text that was cut to fit,
    // or one with a zero byte from \x00, gives a smaller number.
    return static_cast<int>(std::strlen(buf));
}

// Returns the text uncut. A missing id and an entry with an empty text look the same to the
// caller.
std::string LoadStringText(UINT id) {
    const auto& strings = ProgramResources().strings;
    const auto it = strings.find(static_cast<int>(id));
    return it == strings.end() ? std::string() : it->second;
}

std::string FillIn(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    const std::string_view* next = values.begin();
    for (;;) {
        const std::size_t at = next == values.end() ? std::string_view::npos : format.find("%s");
        if (at == std::string_view::npos) break;
        out.append(format.substr(0, at));
        out.append(*next++);
        format.remove_prefix(at + 2);
    }
    out.append(format);
    return out;
}

std::string LoadStringWith(UINT id, std::initializer_list<std::string_view> values) {
    return FillIn(LoadStringText(id), values);
}

// The pointer leads into the program-wide set and becomes invalid when another script is loaded;
// the caller does not own it. Null means that no dialog has this name.
const DialogTemplate* FindDialogTemplate(std::string_view name) {
    for (const DialogTemplate& d : ProgramResources().dialogs)
        if (EqualsNoCase(d.name, name)) return &d;
    return nullptr;
}

// The same terms hold as for FindDialogTemplate: null for an unknown name, and a pointer that
// lasts until the next successful load.
const MenuTemplate* FindMenuTemplate(std::string_view name) {
    for (const MenuTemplate& m : ProgramResources().menus)
        if (EqualsNoCase(m.name, name)) return &m;
    return nullptr;
}

std::string BitmapResourcePath(std::string_view nameOrNumber) {
    // "#120" and "120" both lead to ":/bitmaps/120.png". One leading '#' is removed, and a lone
    // "#" counts as empty.
    if (!nameOrNumber.empty() && nameOrNumber.front() == '#') nameOrNumber.remove_prefix(1);
    if (nameOrNumber.empty()) return std::string();
    const std::string path = ":/bitmaps/" + std::string(nameOrNumber) + ".png";
    // The path is returned only if the picture exists, so an empty result is the sign for a
    // missing one.
    return QFile::exists(QString::fromUtf8(path.c_str())) ? path : std::string();
}
