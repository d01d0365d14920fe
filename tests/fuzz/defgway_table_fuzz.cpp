/*
 * Runs the shared table round trip on the table ConfigureDefGway configures.
 */
#include "table/wrenly_tables.h"
#include "table_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return wrenly::fuzz::RunTableRoundTrip(wrenly::ConfigureDefGway, Data, Size);
}
