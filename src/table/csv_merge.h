#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The three-way merge of a table file's record lines, for a file that another program changed
// while the table held it: the lines as read (the base), as the table holds them now (ours)
// and as the file holds them now (theirs).
namespace wrenly {

// The merged lines, or nothing when both sides changed or removed the same base lines in
// different ways. A line that only one side added, changed or removed is taken from that side;
// lines that both sides added at the same place are all kept, theirs first; the same change on
// both sides is taken once. The views point into the three inputs.
std::optional<std::vector<std::string_view>> MergeLines(
    const std::vector<std::string_view>& Base, const std::vector<std::string_view>& Ours,
    const std::vector<std::string_view>& Theirs);

}  // namespace wrenly
