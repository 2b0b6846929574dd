/*
 * Ties the About dialog to its template, IDD_ABOUTBOX, at construction.
 */
#include "app/AboutDlg.h"

#include "app/Resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
