#pragma once

// The argument vector and the environment of a program that a test starts with
// posix_spawn, as the null-terminated arrays of strings that the call takes.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// Strings, and the null-terminated array of pointers to them that exec and posix_spawn take.
class CStrings {
public:
    explicit CStrings(std::vector<std::string> strings) : strings_(std::move(strings)) {
        for (std::string& s : strings_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    CStrings(const CStrings&) = delete;
    CStrings& operator=(const CStrings&) = delete;

    char** data() { return pointers_.data(); }
    const std::string& front() const { return strings_.front(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// This process's environment without the variables named in `unset`, and with `vars` set
// over it: each added, or replacing the variable of its name.
inline std::vector<std::string> environment_with(const std::map<std::string, std::string>& vars,
                                                 const std::set<std::string>& unset = {}) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!vars.count(name) && !unset.count(name)) out.push_back(entry);
    }
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}
