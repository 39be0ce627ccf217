#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzseeds {

// The seed folders of the fuzz targets: one folder per target under root.
class SeedStore {
public:
    // Empties root: seeds that are no longer made must not linger.
    explicit SeedStore(std::filesystem::path root);

    void Add(const std::string& target, const std::string& name, std::string_view bytes);
    void Add(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes);
    // Copies a built file as a seed.
    void AddFile(const std::string& target, const std::string& name,
                 const std::filesystem::path& file);

private:
    std::filesystem::path root_;
};

} // namespace fuzzseeds
