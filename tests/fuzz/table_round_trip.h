#pragma once

#include <cstddef>
#include <cstdint>

#include "table/csv_dataset.h"

// Reads one of the program's tables from a fuzzed file, edits it as the fuzzed script says, writes
// it back and reads it again, and aborts when a value does not read back as it was read or as it
// was written, or when anything raises an error the table does not document.
//
// Input: the file's bytes up to the first NUL, then the script, one operation a byte:
//   f l n p   First, Last, Next, Prior         e i a   Edit, Insert, Append
//   s c d     Post, Cancel, Delete             x       Close, then Open again
//   w         write: the next byte picks the stored field ("0" the first, "1" the next...), the
//             bytes up to the next NUL (or the end) are the text
// Any other byte stands for one of these by its value, so every input is a script.
namespace wrenly::fuzz {

int RunTableRoundTrip(void (&Configure)(TCsvDataSet&), const std::uint8_t* Data, std::size_t Size);

}  // namespace wrenly::fuzz
