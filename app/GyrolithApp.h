/*
 * Declares the application class and its single global object, theApp.
 */
#pragma once
#include "platform/framework/Framework.h"

class CGyrolithApp : public CWinApp {
    GYROLITH_MESSAGE_MAP()

public:
    CGyrolithApp() = default;
    BOOL InitInstance() override;

    void OnAppAbout();
};

extern CGyrolithApp theApp;
