#pragma once
// The one place that knows every window kind: the part a new window of a
// kind gets. Everything after is the part's.
#include "platform/windowing/WindowPart.h"

#include <memory>

std::unique_ptr<WindowPart> NewWindowPart(WindowKind kind);
