#pragma once
// A fresh, empty directory of the running test, named after the process and the test so
// that parallel runs do not meet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// The system's temporary folder / "<prefix>-<pid>-<test name>", emptied and created.
inline std::filesystem::path FreshTestDirectory(const char* prefix) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + std::to_string(getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
