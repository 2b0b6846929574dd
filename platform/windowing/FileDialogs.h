#pragma once
#include "platform/windowing/WinTypes.h"

#include <string>

enum class FileDialogKind { Open, SaveAs };

// Runs the "Open" or "Save As" file dialog over `owner`. Returns false when
// the user cancels; `path` is the initial and the chosen absolute path.
bool PromptForFileName(HWND owner, FileDialogKind kind, std::string& path);
