/*
 * Writes each seed as a binary file at root/target/name. The constructor deletes the whole root
 * and creates it again, and each Add creates its target folder as needed. The vector and file
 * overloads both end in the string_view Add, which throws std::runtime_error when the write fails.
 */
#include "fuzz/seeds/seed_store.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fuzzseeds {

SeedStore::SeedStore(std::filesystem::path root) : root_(std::move(root)) {
    // Deletes everything under root, including seeds of targets that are gone.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

void SeedStore::Add(const std::string& target, const std::string& name, std::string_view bytes) {
    const auto folder = root_ / target;
    std::filesystem::create_directories(folder);
    // trunc: a second seed with the same target and name replaces the first.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is checked after close, so errors from both writing and flushing count.
    if (!out)
        throw std::runtime_error("cannot write the seed " + (folder / name).string());
}

void SeedStore::Add(const std::string& target, const std::string& name,
                    const std::vector<uint8_t>& bytes) {
    Add(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void SeedStore::AddFile(const std::string& target, const std::string& name,
                        const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    // Reads the whole file, bytes unchanged, into memory.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    Add(target, name, bytes);
}

} // namespace fuzzseeds
