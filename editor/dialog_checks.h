#pragma once
// What the command and condition dialogs test and build, without a screen: the checks of
// the values typed into them, the fields they take from a line being edited, and the
// statements and conditions they build from their fields. Texts are Windows-1252 bytes.

#include <cstddef>
#include <string>
#include <string_view>

// Command types: the index of an entry of the editor's command list. ORDER COMMAND TYPES
enum : int {
    kCmdAusgang = 0,     // "Ausgang ... = ..."
    kCmdAusgaenge = 1,   // "Ausgänge = ..."
    kCmdAAusgang = 2,    // "A-Ausgang ... ..."
    kCmdBAusgang = 3,    // "B-Ausgang ... ..."
    kCmdZahl = 4,        // "Zahl ..."
    kCmdWarte = 5,       // "Warte ... Sekunden"
    kCmdUhrStart = 6,    // "Uhr Start" (no dialog)
    kCmdUhrStop = 7,     // "Uhr Stop" (no dialog)
    kCmdNeuesBlatt = 8,  // "Neues Blatt" (no dialog)
    kCmdSchreibe = 9,    // "Schreibe ..."
    kCmdLoop = 10,       // "Wiederhole Bis ..." (condition list)
    kCmdDecision = 11,   // "Wenn ... Dann Sonst EndeWenn" (condition list)
};

// Condition types: the index of an entry of the condition list (string-table entry 50 +
// index). ORDER CONDITIONS
enum : int {
    kCondKey = 0,          // "Tastendruck" (complete, no dialog)
    kCondZahl = 1,         // "Zahl ..."
    kCondAEingang = 2,     // "A-Eingang ..."
    kCondBEingang = 3,     // "B-Eingang ..."
    kCondEingaenge = 4,    // "Eingänge ..."
    kCondEingang = 5,      // "Eingang ..."
    kCondZeit = 6,         // "Zeit ... Sekunden"
    kCondDurchlaeufe = 7,  // "Durchläufe = ..."
};

constexpr unsigned kConditionListFirstText = 50;  // string-table entry of condition type 0

// Limits of what a dialog builds: a statement (before a Schreibe suffix ",B" or ",D") and a
// condition hold at most 79 characters, a remembered value at most 19.
constexpr std::size_t kMaxStatementChars = 79;
constexpr std::size_t kMaxConditionChars = 79;
constexpr std::size_t kMaxValueChars = 19;

// Seconds the Warte command and the Zeit condition accept, counts of the Durchläufe
// condition.
constexpr double kMaxSeconds = 60.0;
constexpr int kMinCount = 1;
constexpr int kMaxCount = 1000;

// --- Checks -----------------------------------------------------------------------------

// The value of an Ausgänge, A-Ausgang, B-Ausgang or Zahl command. Capitalises a to z; a text
// beginning with the first three letters of "Eingänge", "A-Eingang", "B-Eingang", "Zahl" or
// "Zufallswert" becomes that name; a number 0 to 255 at the start is kept with what follows;
// otherwise the text is cut to the pattern letters "I", "O", "T", "X" among its first eight
// characters. Returns 1 when valid, 0 when not (the text may have changed either way).
int CheckCommandValue(std::string& text);

// The same for the value of a Zahl, A-Eingang, B-Eingang or Eingänge condition: the names
// tried in the order "Zufallswert", "Eingänge", "A-Eingang", "B-Eingang", "Zahl", and only
// "I", "O" and "X" as pattern letters.
int CheckConditionValue(std::string& text);

// The argument of a Schreibe command: blanks, the Write tokens and quoted parts only, every
// quote closed. 1 when valid, 0 when not (also for an empty text).
int CheckWriteText(std::string_view text);

// --- Texts and numbers ------------------------------------------------------------------

// A command or condition list text up to (not including) its first "." ("Ausgang ... = ..."
// gives "Ausgang "), and after its last "." ("Warte ... Sekunden" gives " Sekunden"; empty
// when the text holds no ".").
std::string TemplateHead(std::string_view listText);
std::string TemplateTail(std::string_view listText);

// Seconds as "%g" writes them, with a point whatever the locale ("2.5", "5", "0.5").
std::string FormatSeconds(double seconds);

// Reads a number of seconds as the dialogs do: "," counts as ".", blanks before the number
// are skipped, an empty text is 0. Returns 1 with `seconds` set when a number was read and
// lies between 0 and 60, else 0.
int ReadSeconds(std::string_view text, double& seconds);

// Reads a whole number as the Durchläufe dialog does: blanks around it, an optional sign,
// nothing else. Returns 1 with `count` set when it lies between 1 and 1000, else 0.
int ReadCount(std::string_view text, int& count);

// --- Command dialogs --------------------------------------------------------------------

// Write format of a Schreibe command: the radio buttons "Standard", "Binär", "Dezimal".
enum class WriteSuffix { Standard, Binary, Decimal };

// What the controls of a command dialog hold.
struct CommandFields {
    std::string number;  // Ausgang: output number "0".."7" or "Zufallswert" (box 102)
    std::string state;   // Ausgang: "O", "I" or "T" (box 103)
    std::string op;      // A-Ausgang, B-Ausgang, Zahl: "=", "+", "-", "*", "/" (box 103)
    std::string value;   // Ausgänge, A-/B-Ausgang, Zahl: value (box 102); Warte: seconds and
                         // Schreibe: the Write text (box 101)
    WriteSuffix suffix = WriteSuffix::Standard;  // Schreibe
};

// The value a new line of the type starts with ("OIOIOIOI", "255", "2.5", "Zeit"; empty
// for the other types).
const char* NewLineValue(int type);

// Takes the fields of an edited line (without its indentation) for a command type. A field
// whose place the line lacks (a line from a file without the blanks) keeps what `fields`
// held.
void ReadEditedCommand(int type, std::string_view line, CommandFields& fields);

// Builds the statement of a confirmed command dialog from its command list text and fields.
// For types 1 to 4 the value is checked and `fields.value` takes the checked text. Returns 1
// with the statement, or 0 when the input is wrong ("Falsche Eingabe"): a failed check, an
// empty choice, a value beyond its 19 characters or a statement beyond 79.
int BuildCommand(int type, std::string_view listText, CommandFields& fields, std::string& statement);

// --- Condition dialogs ------------------------------------------------------------------

// What the controls of a condition dialog hold.
struct ConditionFields {
    std::string op;      // Zahl, A-/B-Eingang, Eingänge, Zeit: "=", "<" or ">" (box 102)
    std::string number;  // Eingang: input number "0".."7" (box 102)
    std::string state;   // Eingang: "O" or "I" (box 103)
    std::string value;   // Zahl, A-/B-Eingang, Eingänge: value (box 103); Zeit: seconds and
                         // Durchläufe: count (box 101)
};

// The n-th word (from 1) of a text up to the blank after it; empty past the last word.
std::string_view NthWordOnly(std::string_view text, int n);

// The condition list entry an edited "Bis" or "Wenn" line preselects: its condition (from
// the line's second word on) compared over 5 characters with each list text, case ignored.
// -1 when none matches.
int PreselectedCondition(std::string_view line);

// Takes the fields of an edited "Bis" or "Wenn" line for a condition type: word 3 gives the
// operator (types 1 to 4 and 6) or the input number (type 5), word 4 the value (types 1 to
// 4, checked; a value failing the check is not taken), the seconds (6) or the count (7),
// word 5 the state of an input (5). Only the first character of an operator, a number and a
// state is taken. Fields the line lacks keep what `fields` held.
void ReadEditedCondition(int type, std::string_view line, ConditionFields& fields);

// Builds the condition of a confirmed condition dialog from its list text and fields. For
// types 1 to 4 the value is checked and `fields.value` takes the checked text. Returns 1
// with the condition, or 0 when the input is wrong ("Falsche Eingabe").
int BuildCondition(int type, std::string_view listText, ConditionFields& fields, std::string& condition);
