#pragma once
// The interpreter: executes a listing one line per call. The run dialog (or the command-line
// runner) calls RunStep once per tick with the index of the line to execute and gets the
// index of the next one. Loops run on a stack of return lines; conditional blocks scan
// forward for their Sonst or EndeWenn line at the same indentation.

#include <string>
#include <string_view>

#include "lang/run_state.h"

// Run control.
void BeginRun(RunDialogLink* dialog, const ListingReader* listing, RunMessageSink* messages);
void EndRun();
int RunStep(int line);   // next line, or -1 on abort
void ShowRunLine(RunDialogLink* dialog, int line);
int StepLine(int line);  // next line; lineCount or above ends the run

// Helpers of the statements.
int CheckAbort();
void WaitSeconds(double seconds);

// Shows a message of the interpreter through the run's sink.
void ShowRunMessage(const std::string& text);

// Fetches line `index` of the run's listing into g_run.lineBuffer; returns its text.
std::string_view FetchLine(int index);
