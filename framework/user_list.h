#pragma once

#include <string>

namespace framework {

// What the settings files need of a user list: the name of its current user.
class tUserList {
public:
    virtual ~tUserList() = default;
    virtual std::string CurrentUserName() const = 0;
};

} // namespace framework
