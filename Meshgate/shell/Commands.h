// The plug-in's user interface and the commands behind it.
#pragma once

// Puts the menus, host-menu items and toolbar button in place (initialisation
// callback). Always succeeds; a menu the host cannot make is reported to the user.
bool InitMeshgateUI();

// 1 when the host's major version is 9, else 0 (index into the product names).
int GetHostVersionIndex();
// 1 when GetHostVersionIndex() is `expectedIndex`; otherwise tells the user
// which product the plug-in is made for and returns 0.
int CheckHostVersion(int expectedIndex);

void ShowHelp();
void ShowAbout();
