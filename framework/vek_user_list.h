#pragma once

#include "framework/user_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

class tTVStream;

// The users of a program and who is logged in. The rights each user has
// belong to users and rights; here a user has a name and the name of his
// search-path settings.
class tKelvorUserList : public tUserList {
public:
    struct tUser {
        std::string Name;
        bool BuiltIn = false;
        std::string PathSettingsName;
    };

    std::vector<tUser> Users;

    // Reads a list written by Store; the stream's status tells whether it worked.
    void Load(tTVStream& stream);
    void Store(tTVStream& stream) const;

    // Logs in the last user when he is in the list, else the built-in user,
    // else the first; false for an empty list.
    bool LogIn(const std::string& applicationName, int16_t programNumber,
               const std::string& lastUser);
    bool HasCurrentUser() const { return current_ >= 0; }
    // Empty texts and false when nobody is logged in.
    std::string CurrentUserName() const override;
    bool CurrentUserIsBuiltIn() const;
    std::string CurrentPathSettingsName() const;
    void SetCurrentPathSettingsName(const std::string& name);

private:
    int current_ = -1;
};

} // namespace framework
