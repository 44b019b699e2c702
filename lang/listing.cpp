#include "lang/listing.h"

#include <algorithm>
#include <cstring>

int CopyLineText(std::string_view line, char* buffer, int size) {
    if (size <= 0) return 0;
    const std::size_t n = std::min(line.size(), static_cast<std::size_t>(size - 1));
    // An empty line may have no data at all; memcpy takes no null pointer even for nothing.
    if (n > 0) std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int VectorListing::LineText(int index, char* buffer, int size) const {
    if (index < 0 || index >= LineCount()) return CopyLineText({}, buffer, size);
    return CopyLineText(lines[static_cast<std::size_t>(index)], buffer, size);
}
