/*
 * Keeps the one record that describes the current program and puts it back to a new program's
 * defaults.
 */
#include "files/program_info.h"

#include <cstdio>
#include <ctime>

#include "ids/string_ids.h"
#include "platform/resource.h"
#include "platform/text.h"

ProgramInfo g_programInfo;

namespace {
// String-table number of the file name of a program that has never been saved.
constexpr unsigned kUntitledFileText = IDS_UNTITLED;
}  // namespace

// snprintf cuts a text that does not fit to size - 1 characters and a zero byte; size must not be
// negative.
void FormatProgramDate(char* buffer, int size, int day, int month, int year) {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%2d.%d.%d", day, month, year);
}

void ResetProgramInfo() {
    g_programInfo = ProgramInfo{};
    std::string untitled = LoadStringText(kUntitledFileText);
    if (untitled.empty()) untitled = "OHNENAME.VXT";
    CopyLimited(g_programInfo.file, untitled, sizeof g_programInfo.file);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // localtime_r counts months from 0 and years from 1900: 2 and 99 become 3 and 1999.
    FormatProgramDate(g_programInfo.date, sizeof g_programInfo.date, local.tm_mday,
                      local.tm_mon + 1, local.tm_year + 1900);
    g_programInfo.delayMs = kDefaultDelayMs;
}
