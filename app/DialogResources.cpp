// The dialog templates of the program.
#include "app/Resource.h"
#include "platform/framework/Framework.h"

std::span<const DialogResource> ProgramDialogs() { return {}; }
