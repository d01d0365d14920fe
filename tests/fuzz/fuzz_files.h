#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What the fuzz targets that go through files share.
namespace wrenly::fuzz {

// Reports a fault Target found and aborts, so libFuzzer keeps the input that found it.
[[noreturn]] void Fail(std::string_view Target, const std::string& What);

// One directory for the whole run, on a memory file system where there is one: every input
// writes its file and the files written back, and a disk would make that the slow part. It is
// removed when the run ends.
const std::filesystem::path& WorkDir();

// Replaces the file at Path by Bytes, plainly; a failure is a fault of the run.
void WriteFile(const std::filesystem::path& Path, std::string_view Bytes);

}  // namespace wrenly::fuzz
