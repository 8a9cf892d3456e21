// Resource identifiers of the library's dialog templates and their controls.
#pragma once

// "Point File" (point text files).
#define IDD_POINT_FILE            9000
#define IDC_POINT_FILE_NAME       9000
#define IDC_POINT_FILE_BROWSE     9001
#define IDC_POINT_FILE_PREVIEW    9002
#define IDC_POINT_FILE_FORMAT     9003
#define IDC_POINT_FILE_COMMA      9004
#define IDC_POINT_FILE_SEMICOLON  9005
#define IDC_POINT_FILE_SPACE      9006
#define IDC_POINT_FILE_TAB        9007
#define IDC_POINT_FILE_OTHER      9008
#define IDC_POINT_FILE_OTHER_TEXT 9009
#define IDC_POINT_FILE_POINTS     9010
