#pragma once
// The page's files, built into the plugin from classview/page/ (see CMakeLists.txt).

#include <cstddef>

extern const char kPageHtml[];
extern const std::size_t kPageHtmlSize;
extern const char kPageScript[];
extern const std::size_t kPageScriptSize;
extern const char kPageStyle[];
extern const std::size_t kPageStyleSize;
extern const char kFullPageHtml[];
extern const std::size_t kFullPageHtmlSize;
