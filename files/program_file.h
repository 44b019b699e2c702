#pragma once
// Program files (".VXT"): a ten-line header in the form of an INI section "[Vexo]" with the
// program information, then the listing lines as the editor holds them, Windows-1252, each
// line ended by CR LF.

#include <string>

#include "lang/listing.h"

// What loading and saving tell the editor: the caption shows the file name again, and the
// status field "Ok" with the modified flag cleared (the editor's SetModified).
struct EditorFileLink {
    virtual ~EditorFileLink() = default;
    virtual void ShowFileName() = 0;
    virtual void SetModified(int flag) = 0;
};

// Header lines, the section line included.
constexpr int kHeaderLines = 10;
// Longest piece of a file line read at once; a longer line is read as two.
constexpr int kMaxFileLine = 254;

// Replaces the listing and g_programInfo with the file's content. Returns 1 when the file
// was read, 0 when it cannot be read (then nothing changes and nothing is shown).
int LoadProgram(const std::string& path, ListingWriter& listing, EditorFileLink* editor);

// Writes the listing and g_programInfo to path. A relative path is replaced by its absolute
// form. Asks before overwriting an existing file. The file is written to a temporary file in
// the same directory, synced and renamed over the target, so the old or the new file stays
// whole whatever happens. Returns 1 when written, 0 when declined or not writable.
int SaveProgram(std::string& path, const ListingReader& listing, EditorFileLink* editor);

// The "Info" value as the header stores it: backslash, CR and LF written as "\\", "\r" and
// "\n", and blanks at either end as "\x20" or "\x09", so the text stays on one line and
// comes back unchanged. DecodeInfoValue reverses it.
std::string EncodeInfoValue(const std::string& info);
std::string DecodeInfoValue(const std::string& value);
