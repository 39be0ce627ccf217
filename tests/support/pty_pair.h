#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A pseudo-terminal: the program under test opens SlavePath() as its serial
// device, the test plays the far end through the master.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    void Write(const std::vector<uint8_t>& bytes);
    // Reads until n bytes came or timeoutMs passed without any.
    std::vector<uint8_t> Read(size_t n, int timeoutMs = 2000);
    // The line speed the slave side was set to.
    unsigned Baud() const;
    // Closes the far end, as an unplugged adapter would.
    void CloseMaster();

private:
    int master_ = -1;
    std::string slavePath_;
};

} // namespace testsupport
