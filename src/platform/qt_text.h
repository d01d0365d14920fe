#pragma once

#include <QString>

#include <string>
#include <string_view>

// The one crossing between the core's UTF-8 text and the Unicode text of the widgets. Nothing
// else turns a std::string of program text into a QString or back.
namespace wrenly {

// UTF-8 as text; a byte that is not UTF-8 becomes U+FFFD.
QString ToQString(std::string_view Text);

// The text as UTF-8. A NUL, which no program text holds, is dropped; so is half a surrogate
// pair, which stands for no character.
std::string FromQString(const QString& Text);

// Whether every character of Text has a byte in the Windows-1252 code page.
bool IsCp1252Text(QStringView Text);

}  // namespace wrenly
