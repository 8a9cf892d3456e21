// Resource identifiers of Meshgate.api.
#pragma once

#define IDB_MESHGATE_TOOLBAR 102
