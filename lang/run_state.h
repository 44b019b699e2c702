#pragma once
// The state a run shares between the interpreter, the conditions and the Write output: the
// run record, the number variable, the program clock and the random generator, and the
// operand values that statements and conditions read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ids/lang_ids.h"
#include "lang/listing.h"
#include "platform/types.h"

// Controls of the run dialog that a run writes to.
enum : int {
    kRunStopButton = IDC_RUN_STOP,   // pressing it with the left button stops the run
    kRunLineItem = IDC_RUN_LINE,     // the running line, or the countdown of a wait
    kRunResultList = IDC_RUN_RESULTS,  // the result list (only in the dialog with Write output)
    kRunDepthItem = IDC_RUN_DEPTH,   // "Tiefe": open loops
    kRunPassItem = IDC_RUN_PASS,     // pass of the innermost loop
};

// What the interpreter needs from the window that shows a run.
struct RunDialogLink {
    virtual ~RunDialogLink() = default;
    // SetDlgItemText / SetDlgItemInt on a control of the dialog (Windows-1252 text).
    virtual void SetItemText(int id, const char* text) = 0;
    virtual void SetItemInt(int id, int value) = 0;
    // The result list: whether the dialog has one, emptying it, its client width in pixels
    // (kNoWrap: lines are never split), measuring a text in its font, and appending one
    // entry and moving the selection onto it (the Down-arrow key press). The measure gives
    // the width of every prefix at once: widths[k] for the first k + 1 characters, each
    // character's width added to those before it.
    virtual bool HasResultList() = 0;
    virtual void ClearResults() = 0;
    virtual int ResultWidth() = 0;
    virtual std::vector<int> PrefixWidths(std::string_view text) = 0;
    virtual void AddResultEntry(std::string_view text) = 0;
    // Whether the left mouse button is held down over the stop button right now.
    virtual bool StopButtonHeld() = 0;
    // The 256-entry keyboard state table of the GUI thread (GetKeyboardState and
    // SetKeyboardState).
    virtual void ReadKeyboard(BYTE keys[256]) = 0;
    virtual void WriteKeyboard(const BYTE keys[256]) = 0;
};

constexpr int kNoWrap = -1;

// Where the interpreter's messages go (an information box in the program, standard error in
// the command-line runner). The call returns when the user has confirmed.
struct RunMessageSink {
    virtual ~RunMessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

// Entries of each block stack. A 101st open loop or Wenn block is refused with a message
// that ends the run.
constexpr int kRunStackSize = 100;

struct RunState {
    int currentLine = 0;      // line being executed; after each step the next line
    int lineCount = 0;        // listing lines when the run started
    int loopDepth = 0;        // open Wiederhole loops ("Tiefe"), 0..kRunStackSize
    int ifDepth = 0;          // open Wenn blocks, 0..kRunStackSize
    int abortRequested = 0;   // 1: Escape or the stop button was held at the last check
    char lineBuffer[kLineBufferSize] = {};  // text of the line fetched last
    int loopReturn[kRunStackSize] = {};     // k: line after the Wiederhole of loop level k + 1
    int passCount[kRunStackSize + 1] = {};  // k: current pass of loop level k (0: top, stays 0)
    int ifResult[kRunStackSize] = {};       // k: condition value of the (k + 1)-th open Wenn
    int ifIndent[kRunStackSize] = {};       // k: LineIndent of that Wenn line
    RunDialogLink* dialog = nullptr;        // the window showing the run; none outside a run
    const ListingReader* listing = nullptr; // the listing being run
    RunMessageSink* messages = nullptr;     // where messages go (nullptr: information box)
};

extern RunState g_run;

// The program clock of Uhr Start / Uhr Stop and the Zeit condition.
struct ProgramClock {
    bool clockRunning = false;
    DWORD startMs = 0;          // NowMs at the last Uhr Start
    DWORD clockMs = 0;          // milliseconds shown, frozen by Uhr Stop
    double clockSeconds = 0.0;  // clockMs / 1000
};

// State that outlives a run and is never reset by a run start.
extern std::uint8_t g_number;         // the number variable "Zahl", 0..255
extern ProgramClock g_programClock;
extern std::uint32_t g_randomState;   // 1 at program start, never seeded again

// Puts number, clock and random generator in their program-start state.
void ResetProgramState();

// Helpers of the statements, conditions and Write output.
bool TakeKeyPress();
// What UpdateClock does beside reading the clock: restart it from 0, freeze it, or neither.
enum class ClockMode { Refresh = -1, Stop = 0, Start = 1 };
DWORD UpdateClock(ClockMode mode);  // returns clockMs
int OperandValue(std::string_view text);
int RandomValue();

// The operand of a statement or comparing condition: a bit pattern applied to base, else
// its value (OperandValue). Negative: invalid.
int PatternOrValue(int base, std::string_view operand);

// The analog inputs A and B, read by one exchange each.
int ReadInputA();
int ReadInputB();
