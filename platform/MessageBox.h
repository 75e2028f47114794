// Message boxes through one replaceable handler. No window exists at this
// layer: the default handler writes the text to stderr and answers No to a
// Yes/No question (OK otherwise). The dialogs, and tests, install their own.
#pragma once

#include <functional>

#include "CString.h"
#include "Types.h"

// Button sets and icons (the low nibble is the button set).
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows text with the buttons of type; the answer of the current handler.
int AfxMessageBox(const CString& text, UINT type = MB_OK);

namespace qmr {

using MessageBoxHandler = std::function<int(const CString& text, UINT type)>;

// Installs handler (an empty one restores the default); returns the previous.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The answer of the default handler for a button set.
int DefaultMessageBoxAnswer(UINT type);

}  // namespace qmr
