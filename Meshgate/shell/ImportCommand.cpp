#include "ImportCommand.h"

// Stand-in until the import pipeline is linked in: a strong RunImport in
// Meshgate/import replaces this weak one at link time.
__attribute__((weak)) int RunImport() { return 0; }
