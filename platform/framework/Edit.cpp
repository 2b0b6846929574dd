/*
 * Passes an edit's text limit to its control as a message.
 */
#include "platform/framework/Edit.h"
#include "platform/windowing/Dispatch.h"

void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, WPARAM(nChars), 0); }
