#pragma once

#include "devicelink/device_simulator.h"

#include <filesystem>
#include <string>

namespace devsim {

// What the device received, as JSON: announcement, header, files with
// name, size, DOS time and SHA-256, commands in order, and what the PC sent
// against the protocol.
std::string ReportJson(const devicelink::DeviceRecord& record);

// Stores the received files in the folder; returns false with error.
bool StoreFiles(const devicelink::DeviceRecord& record, const std::filesystem::path& folder,
                std::string& error);

} // namespace devsim
