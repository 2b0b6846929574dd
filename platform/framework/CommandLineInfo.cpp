/*
 * Sorts arguments, one ParseParam call each, into a shell command, run modes, a file name and
 * printer details. The meaning of a plain argument depends on those before it, so they must arrive
 * in command-line order.
 */
#include "platform/framework/CommandLineInfo.h"

#include <strings.h>

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
    if (bFlag)
        ParseFlag(pszParam);
    else
        ParseFile(pszParam);
}

void CCommandLineInfo::ParseFlag(const char* flag) {
    auto is = [flag](const char* name) { return strcasecmp(flag, name) == 0; };
    if (is("pt")) {
        m_nShellCommand = FilePrintTo;
        m_nPrintToArgs = 0;
    } else if (is("p")) {
        m_nShellCommand = FilePrint;
    } else if (is("dde")) {
        m_nShellCommand = FileDDE;
    } else if (is("Unregister") || is("Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (is("Embedding")) {
        m_bRunEmbedded = TRUE;
    } else if (is("Automation")) {
        m_bRunAutomated = TRUE;
    }
    // Other flags mean nothing to this program and are passed over.
}

void CCommandLineInfo::ParseFile(const char* param) {
    // For "-pt a.txt P D Q" the file name is still empty at a.txt, which falls through; P, D and Q
    // then become printer, driver and port.
    if (m_nShellCommand == FilePrintTo && !m_strFileName.empty()) {
        switch (m_nPrintToArgs++) {
        case 0: m_strPrinterName = param; return;
        case 1: m_strDriverName = param; return;
        case 2: m_strPortName = param; return;
        default: return;
        }
    }
    if (m_strFileName.empty()) {
        m_strFileName = param;
        // Only the default changes to FileOpen; after "-p" the file is still printed.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}
