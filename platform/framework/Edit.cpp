/*
 * Forwards each call to the attached control as one message.
 */
#include "platform/framework/Edit.h"

void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, WPARAM(nChars), 0); }

void CEdit::SetSel(int nStart, int nEnd) { SendMessage(EM_SETSEL, WPARAM(nStart), LPARAM(nEnd)); }
