#pragma once

#include "fuzz/seeds/seed_store.h"

namespace fuzzseeds {

// Seeds of block_receiver_fuzz: exchanges with the simulated device,
// recorded as device scripts and checked to replay to the same result, and
// blocks written by hand. Raises std::runtime_error when a recording does
// not replay.
void AddExchangeSeeds(SeedStore& store);

} // namespace fuzzseeds
