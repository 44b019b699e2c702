#pragma once
// Access to a program listing (`ProgramListing`): the interpreter, the program files and
// printing read and fill the lines through these small interfaces, so that the editor's
// list box and a plain vector of lines both serve.

#include <string>
#include <string_view>
#include <vector>

// Longest line the interpreter's line buffer holds (256 characters and the terminator).
constexpr int kLineBufferSize = 257;

// Reading: line count and the text of one line.
struct ListingReader {
    virtual ~ListingReader() = default;
    virtual int LineCount() const = 0;
    // Copies line `index` (Windows-1252) into buffer, at most size - 1 characters and a zero,
    // and returns its length; an index outside the listing gives the empty text.
    virtual int LineText(int index, char* buffer, int size) const = 0;
};

// Filling: what loading a program file does to the listing.
struct ListingWriter : ListingReader {
    virtual void Clear() = 0;
    virtual void AppendLine(std::string_view text) = 0;
    virtual void SelectLine(int index) = 0;
};

// Copies `line` into buffer as LineText does: at most size - 1 characters and a zero.
// Returns the length copied.
int CopyLineText(std::string_view line, char* buffer, int size);

// A listing held in a vector, for the command-line runner and tests.
struct VectorListing final : ListingWriter {
    std::vector<std::string> lines;
    int selected = -1;

    VectorListing() = default;
    explicit VectorListing(std::vector<std::string> l) : lines(std::move(l)) {}

    int LineCount() const override { return static_cast<int>(lines.size()); }
    int LineText(int index, char* buffer, int size) const override;
    void Clear() override { lines.clear(); selected = -1; }
    void AppendLine(std::string_view text) override { lines.emplace_back(text); }
    void SelectLine(int index) override { selected = index; }
};
