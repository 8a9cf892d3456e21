// Dialog template 19002, "STL Export Options", among the library's resources.
#pragma once

#define IDD_STL_EXPORT_OPTIONS 19002
#define IDC_STL_ASCII          19001  // first radio button of the file-type group
#define IDC_STL_BINARY         19002

// Registers the template with the library's module (again: registering replaces).
void RegisterSTLExportOptionsTemplate();
