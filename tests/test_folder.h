// A folder of the running test's own in the temporary directory,
// "pictarn-KIND-PID-SUITE.NAME": made empty when the test starts and removed when it ends,
// so that a run leaves nothing behind; a failed test's folder stays to be looked into.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_folder {

inline std::filesystem::path make(const std::string& kind) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& ch : name)
        if (ch == '/') ch = '_';
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pictarn-" + kind + "-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Removes the folder, unless the test failed: then it says where the folder is kept.
inline void finish(const std::filesystem::path& dir) {
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr, "kept the working directory %s\n", dir.c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace test_folder
