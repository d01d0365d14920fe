#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Line breaks in a message. The message editor holds them as CR LF, the form every message is
// sent in, and a message's length limit counts each as the two characters it is there, however
// it was typed, pasted or piped in.
namespace wrenly {

// What one line break counts against the limit.
inline constexpr std::size_t kLineBreakLength = 2;

// Text with every line break, CR LF, a lone CR or a lone LF, written as CR LF.
std::string WithCrLfBreaks(std::string_view Text);

// The length Text counts against a message's limit: one per character (UTF-8, so one per
// character, not per byte), kLineBreakLength per line break in any of its three forms.
std::size_t MessageLength(std::string_view Text);

}  // namespace wrenly
