#include "platform/framework/Edit.h"

void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, WPARAM(nChars), 0); }
