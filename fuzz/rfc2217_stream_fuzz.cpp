// What a terminal server or client may send over the wire, and port exclusion texts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "devicelink/rfc2217_protocol.h"
#include "devicelink/vek_range.h"
#include "framework/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    devicelink::rfc2217::ClientProtocol client;
    devicelink::rfc2217::Bytes received, reply;
    client.Start();
    client.Receive(bytes, received, reply);
    client.TakeModemChanges();
    client.TakeLineState();

    devicelink::rfc2217::ServerProtocol server;
    std::vector<devicelink::rfc2217::Request> requests;
    received.clear();
    server.Receive(bytes, received, reply, requests);
    for (const auto& r : requests)
        if (r.dataOffset > received.size())
            __builtin_trap(); // every command lies within the data it came with

    devicelink::tIntegerRange range;
    try {
        range.SetAsString(std::string(reinterpret_cast<const char*>(data), size));
        for (int i = 0; i < range.Items.Count; ++i)
            range.Items.Item(i)->GetAsString();
        range.Contains(3);
    } catch (const framework::Exception&) {
    }
    return 0;
}
