#pragma once
// Program files (".VXT"): a ten-line header in the form of an INI section "[Vexo]" with the
// program information, then the listing lines as the editor holds them, Windows-1252, each
// line ended by CR LF.

#include <cstddef>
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
// Longest piece of a listing line read at once; a longer line is read as two.
constexpr int kMaxFileLine = 254;
// Largest program file that is loaded (16 MiB); no program comes near it.
constexpr std::size_t kMaxProgramFileBytes = 16u * 1024 * 1024;
// Starts an escape in the stored description: a control character that no description
// typed into an edit field holds.
constexpr char kInfoEscape = '\x01';

// Replaces the listing and g_programInfo with the file's content. Returns 1 when the file
// was read, 0 when not: a file that cannot be opened changes nothing and shows nothing; one
// that is no regular file or larger than kMaxProgramFileBytes is refused with a message.
int LoadProgram(const std::string& path, ListingWriter& listing, EditorFileLink* editor);

// Writes the listing and g_programInfo to path. A relative path is replaced by its absolute
// form. Asks before overwriting an existing file. The file is written to a temporary file in
// the same directory, synced and renamed over the target, so the old or the new file stays
// whole whatever happens; an existing file in a folder that takes no new files is written
// in place, its old content restored should that fail and kept beside VEXO.INI until the new
// content is synced (see InterruptedSavePath). Returns 1 when written, 0 when
// declined or failed; a failure is shown with the file's name and the reason, and the
// program stays marked changed.
int SaveProgram(std::string& path, const ListingReader& listing, EditorFileLink* editor);

// An existing file in a folder that takes no new files is written in place: until the new
// content is whole and synced, the old content is kept in this file beside VEXO.INI
// (readable only by the user), so that a program ended in between leaves the old content or
// the new one whole. The kept copy also notes the file's path and the new content's length
// and check sum.
std::string InterruptedSavePath();

// What an in-place save that did not finish left behind.
struct InterruptedSave {
    std::string file;        // the file that was being written
    std::string oldContent;  // its content before the save
    int whole = 0;           // 1 when the file holds the new or the old content whole after all
};
// Reads the kept copy. Returns 1 when there is one that can be read, 0 otherwise.
int ReadInterruptedSave(InterruptedSave& save);

// Loads the bytes of a program file as LoadProgram loads the file at `file`, which becomes the
// program's file. Returns 1.
int LoadProgramBytes(const std::string& bytes, const std::string& file, ListingWriter& listing, EditorFileLink* editor);

// Writes the listing and g_programInfo to path as a program file, without a question or a
// message: the header's file line keeps the program's own file. For the recovery file that
// an ending without a chance to ask leaves behind. Returns 1 when written.
int WriteRecoveryFile(const std::string& path, const ListingReader& listing);

// The header's file line ("Datei") of the program file at path: the file the program belongs
// to, in Windows-1252; empty when the header has none.
std::string ReadHeaderFile(const std::string& path);

// The "Info" value as the header stores it: line breaks, the escape character itself and
// blanks at either end are written as kInfoEscape and a letter ("n", "r", "s", "t") or a
// second kInfoEscape, so the text stays on one line and comes back unchanged. Every other
// byte stands as it is, so a description written by an older program reads unchanged.
// DecodeInfoValue reverses it.
std::string EncodeInfoValue(const std::string& info);
std::string DecodeInfoValue(const std::string& value);
