#include "lang/listing.h"

#include <cstring>

int VectorListing::LineText(int index, char* buffer, int size) const {
    if (size <= 0) return 0;
    if (index < 0 || index >= LineCount()) {
        buffer[0] = '\0';
        return 0;
    }
    const std::string& line = lines[static_cast<std::size_t>(index)];
    const std::size_t n = std::min(line.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
