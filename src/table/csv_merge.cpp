#include "table/csv_merge.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstddef>

namespace wrenly {

namespace {

using TLines = std::vector<std::string_view>;

// One side's change of the base: the base lines [Begin, End) are replaced by Lines. Begin ==
// End is an insertion before base line Begin.
struct THunk {
  std::size_t Begin = 0;
  std::size_t End = 0;
  TLines Lines;
  int Side = 0;  // 0 theirs, 1 ours: theirs comes first where both insert at one place
};

// The changes that turn Base into Changed, in base order, as a shortest edit script finds them.
std::vector<THunk> Hunks(const TLines& Base, const TLines& Changed, int Side) {
  dtl::Diff<std::string_view, TLines> diff(Base, Changed);
  diff.compose();
  std::vector<THunk> hunks;
  std::size_t position = 0;
  bool open = false;
  for (const auto& [line, info] : diff.getSes().getSequence()) {
    if (info.type == dtl::SES_COMMON) {
      open = false;
      ++position;
      continue;
    }
    if (!open) {
      hunks.push_back({position, position, {}, Side});
      open = true;
    }
    if (info.type == dtl::SES_DELETE) {
      ++position;
      hunks.back().End = position;
    } else {
      hunks.back().Lines.push_back(line);
    }
  }
  return hunks;
}

bool SameChange(const THunk& A, const THunk& B) {
  return A.Begin == B.Begin && A.End == B.End && A.Lines == B.Lines;
}

// Whether two changes from different sides touch the same base lines. Insertions at one place
// do not, nor does an insertion at either edge of a replaced run.
bool Overlap(const THunk& A, const THunk& B) {
  if (A.Begin == A.End && B.Begin == B.End) {
    return false;
  }
  if (A.Begin == A.End) {
    return B.Begin < A.Begin && A.Begin < B.End;
  }
  if (B.Begin == B.End) {
    return A.Begin < B.Begin && B.Begin < A.End;
  }
  return A.Begin < B.End && B.Begin < A.End;
}

}  // namespace

std::optional<TLines> MergeLines(const TLines& Base, const TLines& Ours, const TLines& Theirs) {
  std::vector<THunk> hunks = Hunks(Base, Theirs, 0);
  std::vector<THunk> ours = Hunks(Base, Ours, 1);
  hunks.insert(hunks.end(), std::make_move_iterator(ours.begin()),
               std::make_move_iterator(ours.end()));
  // Insertions before the replacement that starts at the same place, then theirs before ours.
  std::stable_sort(hunks.begin(), hunks.end(), [](const THunk& A, const THunk& B) {
    const bool aInserts = A.Begin == A.End;
    const bool bInserts = B.Begin == B.End;
    if (A.Begin != B.Begin) {
      return A.Begin < B.Begin;
    }
    if (aInserts != bInserts) {
      return aInserts;
    }
    return A.Side < B.Side;
  });
  std::vector<THunk> kept;
  for (THunk& hunk : hunks) {
    bool duplicate = false;
    for (const THunk& other : kept) {
      if (other.Side == hunk.Side || other.End < hunk.Begin) {
        continue;
      }
      if (SameChange(other, hunk) && hunk.Begin != hunk.End) {
        duplicate = true;
        break;
      }
      if (Overlap(other, hunk)) {
        return std::nullopt;
      }
    }
    if (!duplicate) {
      kept.push_back(std::move(hunk));
    }
  }
  TLines merged;
  merged.reserve(Base.size() + Ours.size() / 16 + 16);
  std::size_t position = 0;
  for (const THunk& hunk : kept) {
    merged.insert(merged.end(), Base.begin() + static_cast<std::ptrdiff_t>(position),
                  Base.begin() + static_cast<std::ptrdiff_t>(std::max(position, hunk.Begin)));
    merged.insert(merged.end(), hunk.Lines.begin(), hunk.Lines.end());
    position = std::max(position, hunk.End);
  }
  merged.insert(merged.end(), Base.begin() + static_cast<std::ptrdiff_t>(position), Base.end());
  return merged;
}

}  // namespace wrenly
