#pragma once

#include <string>

namespace framework {

// The customer logo the printouts carry: only its file is kept here.
class tClientImage {
public:
    virtual ~tClientImage() = default;
    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }

private:
    std::string fileName_;
};

} // namespace framework
