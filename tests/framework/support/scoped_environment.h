/*
 * Sets or unsets environment variables for one scope. The constructor stores each name's current
 * value in saved_, or nullopt when the name is unset, before applying the new value, and the
 * destructor writes every saved value back. Copying is deleted, so the restoration happens once.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

// Sets (or, with nothing, unsets) environment variables for a scope and puts
// back what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment(
        std::initializer_list<std::pair<const std::string, std::optional<std::string>>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            Set(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            Set(name, value);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // setenv's last argument 1 overwrites an existing value; an empty optional removes the
    // variable instead.
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    // Keyed by name, so the destructor restores in name order, not in the order given.
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace testsupport
