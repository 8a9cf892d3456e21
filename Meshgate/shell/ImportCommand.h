// The Import command's pipeline entry: file dialog, 3DM meshes, PRC file,
// document opened by the host. Runs after the host version was checked.
#pragma once

// 1 when the host was asked to open the converted model, 0 when the user
// cancelled or a step failed (the step has shown its message).
int RunImport();
