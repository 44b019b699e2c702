#pragma once
// The description that every program carries beside its lines: file, name, date, class,
// free description and command time. One instance: the program currently in the listing.

#include <cstdint>

struct ProgramInfo {
    std::int16_t modified = 0;    // 1: changed since the last load or save
    char file[4096] = {};         // path of the program file (native bytes), "OHNENAME.VXT" when new
    char name[80] = {};           // program name
    char date[80] = {};           // date text, " 5.3.1999" style for a new program
    char programClass[80] = {};   // class ("Typ") of the program
    char info[1024] = {};         // free description, may hold line breaks
    std::uint16_t delayMs = 500;  // command time between two statements, 0..65535 ms
};

extern ProgramInfo g_programInfo;

// Command time for a new program.
constexpr std::uint16_t kDefaultDelayMs = 500;

// Fills g_programInfo with the defaults of a new program: file "OHNENAME.VXT", today's
// date, everything else empty, command time 500 ms, not modified.
void ResetProgramInfo();

// The date text of a new program for the given day, month and year: "%2d.%d.%d".
void FormatProgramDate(char* buffer, int size, int day, int month, int year);
