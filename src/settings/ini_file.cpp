/*
 * Turns INI text into ordered sections of lines and turns them back into CR LF text. Lookups
 * search from the end, so a repeated section or name resolves to its last occurrence, and
 * WriteString edits that occurrence in place or appends. Comments, blank lines and lines before
 * the first header are lost on a round trip through SetText and Text.
 */
#include "settings/ini_file.h"

#include <utility>

#include "platform/unicode_text.h"

namespace wrenly {
namespace {

// Treats every byte up to the space, control bytes included, as blank.
std::string_view Trimmed(std::string_view Text) {
  auto blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  while (!Text.empty() && blank(Text.front())) {
    Text.remove_prefix(1);
  }
  while (!Text.empty() && blank(Text.back())) {
    Text.remove_suffix(1);
  }
  return Text;
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void TMemIniFile::SetText(std::string_view Text) {
  sections_.clear();
  // Everything from the first NUL on is ignored.
  Text = Text.substr(0, Text.find('\0'));
  if (Text.starts_with(kUtf8ByteOrderMark)) {
    Text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  TSection* section = nullptr;
  while (!Text.empty()) {
    const std::size_t end = Text.find_first_of("\r\n");
    std::string_view line = Trimmed(Text.substr(0, end));
    if (end == std::string_view::npos) {
      Text = {};
    } else {
      // A CR directly followed by LF ends one line; a lone CR or LF also ends a line, so "a\r\nb"
      // and "a\rb" both give the lines "a" and "b".
      const bool crlf = Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n';
      Text.remove_prefix(end + (crlf ? 2 : 1));
    }
    // Lines are trimmed first, so an indented ";" still marks a comment.
    if (line.empty() || line.front() == ';') {
      continue;
    }
    // The size check keeps a lone "[" from counting as a header; "[ Main ]" names the section
    // "Main", and "[]" makes a section with an empty name.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = &sections_.emplace_back(
          TSection{std::string(Trimmed(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    if (section == nullptr) {
      continue;
    }
    // Only the first "=" splits, so "a = b = c" gives the name "a" and the value "b = c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      section->Lines.push_back({std::string(line), {}, false});
    } else {
      section->Lines.push_back({std::string(Trimmed(line.substr(0, equals))),
                                std::string(Trimmed(line.substr(equals + 1))), true});
    }
  }
}

std::string TMemIniFile::Text() const {
  std::string text;
  for (const TSection& section : sections_) {
    text.append("[").append(section.Name).append("]\r\n");
    for (const TLine& line : section.Lines) {
      text.append(line.Name);
      if (line.HasEquals) {
        text.append("=").append(line.Value);
      }
      text.append("\r\n");
    }
    // Every section, the last included, is followed by an empty line.
    text.append("\r\n");
  }
  return text;
}

const TMemIniFile::TSection* TMemIniFile::FindSection(std::string_view Name) const {
  // A reverse search, so a later duplicate section shadows an earlier one.
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    if (SameText(it->Name, Name)) {
      return &*it;
    }
  }
  return nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(std::string_view Name) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(Name));
}

const TMemIniFile::TLine* TMemIniFile::FindLine(const TSection& Section, std::string_view Name) {
  for (auto it = Section.Lines.rbegin(); it != Section.Lines.rend(); ++it) {
    // Lines without "=" never match a name.
    if (it->HasEquals && SameText(it->Name, Name)) {
      return &*it;
    }
  }
  return nullptr;
}

bool TMemIniFile::SectionExists(std::string_view Section) const {
  return FindSection(Section) != nullptr;
}

bool TMemIniFile::SectionHasLines(std::string_view Section) const {
  const TSection* found = FindSection(Section);
  return found != nullptr && !found->Lines.empty();
}

bool TMemIniFile::ValueExists(std::string_view Section, std::string_view Name) const {
  const TSection* found = FindSection(Section);
  return found != nullptr && FindLine(*found, Name) != nullptr;
}

std::string TMemIniFile::ReadString(std::string_view Section, std::string_view Name,
                                    std::string_view Default) const {
  const TSection* section = FindSection(Section);
  const TLine* line = section != nullptr ? FindLine(*section, Name) : nullptr;
  return std::string(line != nullptr ? std::string_view(line->Value) : Default);
}

void TMemIniFile::WriteString(std::string_view Section, std::string_view Name,
                              std::string_view Value) {
  TSection* section = FindSection(Section);
  if (section == nullptr) {
    // A new section keeps the spelling of Section as passed.
    section = &sections_.emplace_back(TSection{std::string(Section), {}});
  }
  // The const_cast only undoes FindLine's const return; the section it points into is not const.
  auto* line = const_cast<TLine*>(FindLine(*section, Name));
  if (line == nullptr) {
    section->Lines.push_back({std::string(Name), std::string(Value), true});
  } else {
    *line = {std::string(Name), std::string(Value), true};
  }
}

}  // namespace wrenly
