// What a terminal server or client may send over the wire.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devicelink/rfc2217_protocol.h"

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
    return 0;
}
