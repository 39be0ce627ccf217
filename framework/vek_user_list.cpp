/*
 * Keeps the users of a program and an index to the one logged in. Load and Store move the list
 * through a stream in one layout: mark, count, then name, built-in byte and path-settings name for
 * each user. LogIn sets the current index, which the accessors read and which Load resets to
 * nobody.
 */
#include "framework/vek_user_list.h"

#include "framework/tvobject_stream.h"
#include "framework/vek_nuti.h"

namespace framework {
namespace {
// Guards against reading a file of another kind.
constexpr int32_t kUserListMark = 0x55534531; // "USE1"
constexpr int32_t kMaxUsers = 16380;
} // namespace

void tKelvorUserList::Load(tTVStream& stream) {
    Users.clear();
    current_ = -1;
    // A wrong mark reports a short read only when the stream has no error yet, so an earlier read
    // failure keeps its own status.
    if (stream.ReadInt32() != kUserListMark) {
        if (stream.Status() == StreamOk)
            stream.Error(StreamReadShort, 0);
        return;
    }
    const int32_t count = stream.ReadInt32();
    // A negative or oversized count is refused before any user is read, so the list stays empty.
    if (count < 0 || count > kMaxUsers) {
        stream.Error(StreamReadShort, 0);
        return;
    }
    // Stops reading as soon as the stream reports an error.
    for (int32_t i = 0; i < count && stream.Status() == StreamOk; ++i) {
        tUser user;
        stream.ReadLongStr(user.Name);
        user.BuiltIn = stream.ReadByte() != 0;
        stream.ReadLongStr(user.PathSettingsName);
        Users.push_back(std::move(user));
    }
}

void tKelvorUserList::Store(tTVStream& stream) const {
    stream.WriteInt32(kUserListMark);
    stream.WriteInt32(static_cast<int32_t>(Users.size()));
    for (const tUser& user : Users) {
        stream.WriteLongStr(user.Name);
        stream.WriteByte(user.BuiltIn ? 1 : 0);
        stream.WriteLongStr(user.PathSettingsName);
    }
}

bool tKelvorUserList::LogIn(const std::string& /*applicationName*/, int16_t /*programNumber*/,
                            const std::string& lastUser) {
    current_ = -1;
    // Names are compared after UpperShortStr on both sides, so "abc" finds "ABC"; the first match
    // wins.
    for (size_t i = 0; i < Users.size() && current_ < 0; ++i)
        if (UpperShortStr(Users[i].Name) == UpperShortStr(lastUser))
            current_ = static_cast<int>(i);
    for (size_t i = 0; i < Users.size() && current_ < 0; ++i)
        if (Users[i].BuiltIn)
            current_ = static_cast<int>(i);
    if (current_ < 0 && !Users.empty())
        current_ = 0;
    return current_ >= 0;
}

std::string tKelvorUserList::CurrentUserName() const {
    return current_ >= 0 ? Users[static_cast<size_t>(current_)].Name : std::string();
}

bool tKelvorUserList::CurrentUserIsBuiltIn() const {
    return current_ >= 0 && Users[static_cast<size_t>(current_)].BuiltIn;
}

std::string tKelvorUserList::CurrentPathSettingsName() const {
    return current_ >= 0 ? Users[static_cast<size_t>(current_)].PathSettingsName : std::string();
}

void tKelvorUserList::SetCurrentPathSettingsName(const std::string& name) {
    if (current_ >= 0)
        Users[static_cast<size_t>(current_)].PathSettingsName = name;
}

} // namespace framework
