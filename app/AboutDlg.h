#pragma once
#include "platform/framework/Dialog.h"

// The About box: the program's name, version and authors.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
