// A tiny library for the library-loading tests. VEL_TESTLIB_WHERE tells the
// copies apart: 1 is the one in the program folder, 2 the decoy.
extern "C" {

int VelTestLibWhere() { return VEL_TESTLIB_WHERE; }

int VelTestLibAdd(int a, int b) { return a + b; }
}
