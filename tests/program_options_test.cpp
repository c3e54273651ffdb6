// The command line that every program answers without a display: --help (the usage on
// standard output, status 0), --version (the name and the project's version, status 0),
// and an unknown option or a wrong number of arguments (a message and a "Usage:" line on
// standard error, status 2, nothing on standard output).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"


namespace {

// Keyed by the names used in Case::program; run() starts the value as the program's path.
const std::map<std::string, std::string> kPrograms = {
#include "program_paths.inc"
};

// A program that could not be started keeps status -1, which no exit code or signal result can
// equal.
struct Ran {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program with no display in its environment, standard input from /dev/null.
Ran run(const std::string& path, const std::vector<std::string>& args) {
    // The process's own files, as the tests run side by side; removed once read.
    const std::string base = ::testing::TempDir() + "/pictarn-options-" + std::to_string(::getpid());
    const std::string out = base + ".out", err = base + ".err";
    CStrings envp(environment_with({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}));
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), args.begin(), args.end());
    CStrings argp(std::move(argv));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    Ran r;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << path;
    if (rc == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = slurp(out);
        r.err = slurp(err);
    }
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

enum class Answer { Help, Version, UsageError };

struct Case {
    std::string program;
    std::vector<std::string> args;
    Answer answer;
    std::string says;  // for a usage error: what the first line names
};

const std::vector<Case> kCases = {
    {"pictarn", {"--help"}, Answer::Help, ""},
    {"pictarn", {"-h"}, Answer::Help, ""},
    {"pictarn", {"--version"}, Answer::Version, ""},
    {"pictarn", {"some.icn", "--version"}, Answer::Version, ""},
    {"pictarn", {"--colour"}, Answer::UsageError, "unknown option '--colour'"},
    {"pictarn", {"-x", "some.icn"}, Answer::UsageError, "unknown option '-x'"},
    {"pictarn", {"a.icn", "b.icn"}, Answer::UsageError, "one FOLDER or FILE.icn at most"},
    {"pictarn-replay", {"--help"}, Answer::Help, ""},
    {"pictarn-replay", {"--version"}, Answer::Version, ""},
    {"pictarn-replay", {"--speed=2", "script"}, Answer::UsageError, "unknown option '--speed=2'"},
    {"pictarn-replay", {}, Answer::UsageError, "no SCRIPT"},
    {"pictarn-replay", {"one", "two"}, Answer::UsageError, "one SCRIPT only"},
    {"pictarn-icon", {"--help"}, Answer::Help, ""},
    {"pictarn-icon", {"--version"}, Answer::Version, ""},
    {"pictarn-icon", {"--verbose"}, Answer::UsageError, "unknown option '--verbose'"},
    {"pictarn-icon", {"show", "x.icn", "--wide"}, Answer::UsageError, "unknown option '--wide'"},
};

TEST(ProgramOptions, HelpVersionAndWrongCommandLines) {
    for (const Case& c : kCases) {
        std::string line = c.program;
        for (const std::string& a : c.args) line += " " + a;
        // The trace lasts until the end of this pass of the loop, so a failure shows the command
        // line, such as "pictarn-replay one two".
        SCOPED_TRACE(line);
        const auto found = kPrograms.find(c.program);
        if (found == kPrograms.end()) {
            // Only the window program is left out of some builds (PICTARN_WINDOW=OFF).
            if (c.program != "pictarn") ADD_FAILURE() << c.program << " is not built here";
            continue;
        }
        const Ran r = run(found->second, c.args);
        switch (c.answer) {
            case Answer::Help:
                EXPECT_EQ(r.status, 0);
                // The space after the name matters: without it "Usage: pictarn-icon" would be
                // accepted for pictarn.
                EXPECT_EQ(r.out.rfind("Usage: " + c.program + " ", 0), 0u) << r.out;
                EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
                EXPECT_EQ(r.err, "");
                break;
            case Answer::Version:
                EXPECT_EQ(r.status, 0);
                // PICTARN_VERSION has to be a string literal, since it is joined to its neighbours
                // at compile time. The whole output is compared, so an extra line fails.
                EXPECT_EQ(r.out, c.program + " " PICTARN_VERSION "\n");
                EXPECT_EQ(r.err, "");
                break;
            case Answer::UsageError: {
                EXPECT_EQ(r.status, 2);
                EXPECT_EQ(r.out, "");
                // "program: what is wrong", then the short usage, and nothing else.
                const size_t nl = r.err.find('\n');
                // ASSERT leaves the whole test, so the cases after this one do not run. Going on
                // with npos would make nl + 1 wrap to 0.
                ASSERT_NE(nl, std::string::npos) << r.err;
                const std::string first = r.err.substr(0, nl), rest = r.err.substr(nl + 1);
                EXPECT_EQ(first.rfind(c.program + ": ", 0), 0u) << r.err;
                EXPECT_NE(first.find(c.says), std::string::npos) << r.err;
                EXPECT_EQ(rest.rfind("Usage: " + c.program + " ", 0), 0u) << r.err;
                // The first newline must also be the last character, which means exactly one line.
                // An empty rest would pass here, npos on both sides, but the check before this one
                // refuses it.
                EXPECT_EQ(rest.find('\n'), rest.size() - 1) << r.err;
                break;
            }
        }
    }
}

}  // namespace
