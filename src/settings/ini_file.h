#pragma once

#include <string>
#include <string_view>
#include <vector>

// An INI document in memory: sections in file order, each an ordered list of lines. It reads
// from and writes to text only; the settings store (app_storage.h) reads and writes the file.
namespace wrenly {

class TMemIniFile {
 public:
  // One line of a section: Name "=" Value, or, when HasEquals is false, a text without "="
  // kept in Name as it was, which no key ever matches.
  struct TLine {
    std::string Name;
    std::string Value;
    bool HasEquals = true;
  };
  struct TSection {
    std::string Name;
    std::vector<TLine> Lines;
  };

  // Replaces the document with the parse of Text: lines end at CR LF, CR or LF and a NUL ends the
  // text; each line is trimmed of bytes up to the blank; empty lines, comments (";" first) and
  // lines before the first "[name]" header are dropped; "name = value" splits at the first "="
  // with both halves trimmed. A UTF-8 byte-order mark at the start is skipped, so a file a text
  // editor saved keeps its first section.
  void SetText(std::string_view Text);
  // The document as a file: each section's "[name]" line, its lines, and an empty line, every
  // line ending in CR LF. Empty for an empty document.
  std::string Text() const;
  void Clear() { sections_.clear(); }

  // Sections and names match without regard to letter case (Windows-1252); where a name
  // repeats, the later section or line is the one found.
  bool SectionExists(std::string_view Section) const;
  // Whether the section exists and holds at least one line of either kind.
  bool SectionHasLines(std::string_view Section) const;
  bool ValueExists(std::string_view Section, std::string_view Name) const;
  // The value of Name in Section, or Default when either is missing.
  std::string ReadString(std::string_view Section, std::string_view Name,
                         std::string_view Default) const;
  // Sets Name to Value: the line found is replaced, taking Name as spelled here and keeping its
  // place; a new line goes at the end of the section, and a new section at the end.
  void WriteString(std::string_view Section, std::string_view Name, std::string_view Value);

  const std::vector<TSection>& Sections() const { return sections_; }

 private:
  const TSection* FindSection(std::string_view Name) const;
  TSection* FindSection(std::string_view Name);
  static const TLine* FindLine(const TSection& Section, std::string_view Name);

  std::vector<TSection> sections_;
};

}  // namespace wrenly
