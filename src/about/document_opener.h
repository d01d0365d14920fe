#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QWidget;

// Opening a document with the desktop's program for its type, and letting the user choose one
// where the desktop has none. Paths are file-system bytes.
namespace wrenly {

// The end-user agreement, beside the program.
inline constexpr std::string_view kAgreementFileName = "EndUserLicenseAgreement.rtf";

// Opens the document at Path with the desktop's program for its type. When the desktop has no
// application for the type, or its opener cannot be started, OpenWith(Owner, Path) runs
// instead. True when the desktop's opener was started.
bool OpenDocument(QWidget* Owner, const std::string& Path);

// Lets the user choose a program for the document at Path (TOpenWithFrm, over Owner) and starts
// it, not waiting for it. Each way the document stays unopened is told once: a missing document
// or a program that cannot be started raises its error; choosing no program is a notice.
void OpenWith(QWidget* Owner, const std::string& Path);

// The MIME types of the document at Path by its name: its type's name and that type's aliases
// ("application/rtf" and "text/rtf" for "x.rtf"). Empty when the name says nothing.
std::vector<std::string> DocumentTypes(const QString& Path);

}  // namespace wrenly
