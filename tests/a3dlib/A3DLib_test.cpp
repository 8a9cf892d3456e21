// The 3D library stand-in through its C interface: entity building, PRC output checked with
// the independent reader, and refusal of bad input.

#include "A3DLibAPI.h"
#include "PRCFileReader.h"

#include "TestFiles.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using veltest::ScopedEnv;

// Triangle data in the layout the plug-in hands over: one normal per triangle.
struct Triangles {
  // Three doubles per point and three points per triangle; triangles never share a point, so this
  // grows by nine for each one.
  std::vector<double> coordinates;
  std::vector<double> normals;
  // Four numbers per triangle: the normal's offset, then the offsets of the three corners. They
  // are offsets into the arrays of doubles, not numbers of points.
  std::vector<uint32_t> indices;
  // Kept apart from the arrays so that a test can claim a number of triangles the indices do not
  // match.
  uint32_t count = 0;

  // Appends one triangle with points of its own and keeps all three arrays and the count in step.
  // The array reference parameters make the compiler refuse a list with too many values.
  void Add(const double (&corners)[9], const double (&normal)[3]) {
    const uint32_t i = count++;
    coordinates.insert(coordinates.end(), corners, corners + 9);
    normals.insert(normals.end(), normal, normal + 3);
    // For the second triangle i is 1, which gives 3, 9, 12, 15: its normal starts at normals[3],
    // its corners at coordinates[9], [12] and [15].
    indices.insert(indices.end(), {3 * i, 9 * i, 9 * i + 3, 9 * i + 6});
  }
};

class A3DLibTest : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test runs against a library
  // that did not start.
  void SetUp() override { ASSERT_EQ(A3DDllInitialize(2, 0), kA3DSuccess); }
  // Termination also ends the entities still alive, which is why tests may leave their models
  // undeleted.
  void TearDown() override { A3DDllTerminate(); }

  // Builds tessellation, poly-brep model, part, occurrence "Model" and model file "ModelFile".
  A3DEntity* BuildModel(const Triangles& t, uint16_t usedEntities = 32) {
    // A local copy whose address goes into the face record, so it has to outlive the
    // A3DTess3DCreate call. It is the claimed count, passed on even when the indices hold fewer
    // triangles.
    uint32_t n = t.count;
    A3DTessFaceRecord face = A3DClearedRecord<A3DTessFaceRecord>();
    face.usedEntities = usedEntities;
    // The face has one entry in its list of counts, and that entry covers all its triangles; two
    // triangles read back as the single size 2.
    face.triangleCountSize = 1;
    face.triangleCounts = &n;
    A3DTess3DRecord tess = A3DClearedRecord<A3DTess3DRecord>();
    // Counts are in doubles, not in normals or points: one triangle gives 3 here and 9 for the
    // coordinates.
    tess.normalCount = static_cast<uint32_t>(t.normals.size());
    tess.normals = t.normals.data();
    tess.triangleIndexCount = static_cast<uint32_t>(t.indices.size());
    tess.triangleIndices = t.indices.data();
    tess.faceCount = 1;
    tess.faces = &face;
    A3DEntity* tessellation = nullptr;
    // EXPECT is used throughout because the ASSERT macros return without a value, which a function
    // returning a pointer cannot do. Creation is expected to succeed even for the corrupted
    // indices of the refusal tests, so their refusal has to come from the write.
    EXPECT_EQ(A3DTess3DCreate(&tess, &tessellation), kA3DSuccess);
    A3DTessBaseRecord base = A3DClearedRecord<A3DTessBaseRecord>();
    base.coordinateCount = static_cast<uint32_t>(t.coordinates.size());
    base.coordinates = t.coordinates.data();
    EXPECT_EQ(A3DTessBaseSet(tessellation, &base), kA3DSuccess);

    A3DPolyBrepModelRecord poly = A3DClearedRecord<A3DPolyBrepModelRecord>();
    poly.closed = 1;
    A3DEntity* model = nullptr;
    EXPECT_EQ(A3DRiPolyBrepModelCreate(&poly, &model), kA3DSuccess);
    A3DRepresentationItemRecord item = A3DClearedRecord<A3DRepresentationItemRecord>();
    item.tessellation = tessellation;
    EXPECT_EQ(A3DRiRepresentationItemSet(model, &item), kA3DSuccess);

    // The model is built from the bottom up, since each record holds the handle of the entity made
    // before it.
    A3DEntity* items[1] = {model};
    A3DPartDefinitionRecord part = A3DClearedRecord<A3DPartDefinitionRecord>();
    part.representationItemCount = 1;
    part.representationItems = items;
    A3DEntity* partEntity = nullptr;
    EXPECT_EQ(A3DAsmPartDefinitionCreate(&part, &partEntity), kA3DSuccess);

    A3DProductOccurrenceRecord occ = A3DClearedRecord<A3DProductOccurrenceRecord>();
    occ.partDefinition = partEntity;
    A3DEntity* occurrence = nullptr;
    EXPECT_EQ(A3DAsmProductOccurrenceCreate(&occ, &occurrence), kA3DSuccess);
    A3DRootBaseRecord name = A3DClearedRecord<A3DRootBaseRecord>();
    name.name = "Model";
    EXPECT_EQ(A3DRootBaseSet(occurrence, &name), kA3DSuccess);

    A3DEntity* occurrences[1] = {occurrence};
    A3DModelFileRecord file = A3DClearedRecord<A3DModelFileRecord>();
    file.unit = 1.0;
    file.occurrenceCount = 1;
    file.occurrences = occurrences;
    A3DEntity* modelFile = nullptr;
    EXPECT_EQ(A3DAsmModelFileCreate(&file, &modelFile), kA3DSuccess);
    // The record from the occurrence is used again with only the name replaced.
    name.name = "ModelFile";
    EXPECT_EQ(A3DRootBaseSet(modelFile, &name), kA3DSuccess);
    return modelFile;
  }

  // Hands the status back unchecked, so the same helper serves tests that expect success and tests
  // that expect a refusal.
  A3DStatus Write(A3DEntity* modelFile, const std::string& path) {
    A3DPrcExportRecord params = A3DClearedRecord<A3DPrcExportRecord>();
    params.option2 = params.option3 = 1;
    params.option4 = 1;
    return A3DAsmModelFileWriteToFile(modelFile, &params, path.c_str());
  }

  veltest::ScratchDir m_dir;
};

}  // namespace

TEST_F(A3DLibTest, WrittenFileDecodesToTheGivenModel) {
  Triangles t;
  t.Add({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
  // Values such as 0.3 and 1e-7 have no exact binary form, so the exact comparisons below fail if
  // the file rounds a double anywhere.
  t.Add({1.5, -2.25, 1e-7, 1e6, 3.0, -0.1, 0.3, 0.7, 42.0}, {0.6, -0.8, 0});
  A3DEntity* model = BuildModel(t);
  const std::string path = (m_dir / "model.prc").string();
  ASSERT_EQ(Write(model, path), kA3DSuccess);
  // The model is gone before the file is read, so what is decoded can come from the file alone.
  EXPECT_EQ(A3DAsmModelFileDelete(model), kA3DSuccess);

  prc::PrcFile f;
  std::string error;
  ASSERT_TRUE(prc::ReadPrcFile(path, f, error)) << error;
  EXPECT_EQ(f.minimalVersionForRead, 8137u);
  EXPECT_EQ(f.modelFileName, "ModelFile");
  EXPECT_TRUE(f.unitFromCad);
  EXPECT_EQ(f.unit, 1.0);
  ASSERT_EQ(f.fileStructures.size(), 1u);
  const prc::FileStructure& fs = f.fileStructures[0];
  ASSERT_EQ(f.roots.size(), 1u);
  EXPECT_EQ(f.roots[0].fileStructure, fs.uuid);
  // References between entities count from 1: occurrence 1 is occurrences[0], and likewise for the
  // part and the tessellation below.
  EXPECT_EQ(f.roots[0].occurrence, 1u);
  EXPECT_EQ(fs.rootOccurrence, 1u);
  ASSERT_EQ(fs.occurrences.size(), 1u);
  EXPECT_EQ(fs.occurrences[0].name, "Model");
  EXPECT_EQ(fs.occurrences[0].part, 1u);
  EXPECT_EQ(fs.occurrences[0].unit, 1.0);
  ASSERT_EQ(fs.parts.size(), 1u);
  ASSERT_EQ(fs.parts[0].items.size(), 1u);
  EXPECT_EQ(fs.parts[0].items[0].type, prc::kTypeRiPolyBrepModel);
  EXPECT_EQ(fs.parts[0].items[0].tessellation, 1u);
  EXPECT_TRUE(fs.parts[0].items[0].closed);
  // Smallest x, y, z, then largest, over both triangles. BuildModel sets no box, so these come
  // from the points: the smallest z is the -0.1 of the second triangle, not the 0 of the first.
  const double box[6] = {0, -2.25, -0.1, 1e6, 3.0, 42.0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fs.parts[0].boundingBox[i], box[i]) << i;

  ASSERT_EQ(fs.tessellations.size(), 1u);
  const prc::Tess3D& tess = fs.tessellations[0];
  EXPECT_EQ(tess.coordinates, t.coordinates);
  EXPECT_EQ(tess.normals, t.normals);
  EXPECT_EQ(tess.triangulatedIndices, t.indices);
  EXPECT_FALSE(tess.mustRecalculateNormals);
  EXPECT_TRUE(tess.textureCoordinates.empty());
  ASSERT_EQ(tess.faces.size(), 1u);
  EXPECT_EQ(tess.faces[0].usedEntities, 32u);
  EXPECT_EQ(tess.faces[0].startTriangulated, 0u);
  EXPECT_EQ(tess.faces[0].sizesTriangulated, std::vector<uint32_t>{2});
  EXPECT_FALSE(tess.faces[0].hasVertexColours);
}

TEST_F(A3DLibTest, FixedUuidsMakeEqualModelsEqualFiles) {
  ScopedEnv fixed("VEL_A3D_FIXED_UUIDS", "1");
  Triangles t;
  t.Add({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
  const std::string a = (m_dir / "a.prc").string();
  const std::string b = (m_dir / "b.prc").string();
  ASSERT_EQ(Write(BuildModel(t), a), kA3DSuccess);
  ASSERT_EQ(Write(BuildModel(t), b), kA3DSuccess);
  // Both models have the same content and differ only in the file they go to, so one differing
  // byte means that something beyond the model got into the output.
  EXPECT_EQ(veltest::ReadFileBytes(a), veltest::ReadFileBytes(b));
}

TEST_F(A3DLibTest, InconsistentTriangleDataIsRefusedAndNoFileWritten) {
  struct Case {
    const char* what;
    uint32_t badIndex;  // position in the index array to corrupt
    uint32_t value;
  };
  // With one triangle there are 3 normal values and 9 coordinates. Normal offset 3 is the first
  // past the end. Point offset 7 still lies inside the array, but its three values would be 7, 8
  // and 9, and the last index is 8.
  const Case cases[] = {{"normal index past the normals", 0, 3},
                        {"point index past the points", 3, 7},
                        {"huge point index", 1, 0xfffffff0u}};
  for (const Case& c : cases) {
    Triangles t;
    t.Add({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
    t.indices[c.badIndex] = c.value;
    const std::string path = (m_dir / "bad.prc").string();
    // Each round uses the same path, so the check that follows also catches a file left by an
    // earlier round.
    EXPECT_EQ(Write(BuildModel(t), path), kA3DInvalidData) << c.what;
    EXPECT_FALSE(veltest::fs::exists(path)) << c.what;
  }
  // More triangles claimed than indices given.
  Triangles t;
  t.Add({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
  // Two triangles need eight indices and only four are present.
  t.count = 2;
  EXPECT_EQ(Write(BuildModel(t), (m_dir / "short.prc").string()), kA3DInvalidData);
  // Face kinds the stand-in does not write.
  Triangles u;
  u.Add({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
  // Same sound triangle as before; only the face kind differs from the 32 that is accepted.
  EXPECT_EQ(Write(BuildModel(u, 4), (m_dir / "kind.prc").string()), kA3DInvalidData);
}

TEST_F(A3DLibTest, BadRecordsAndHandlesAreRefused) {
  A3DEntity* e = nullptr;
  EXPECT_EQ(A3DTess3DCreate(nullptr, &e), kA3DInvalidRecord);
  A3DTess3DRecord tess = A3DClearedRecord<A3DTess3DRecord>();
  tess.size = 4;  // too small for the fields read
  EXPECT_EQ(A3DTess3DCreate(&tess, &e), kA3DInvalidRecord);
  // Clearing the whole record again undoes the false size, so the next refusal has the missing
  // array as its only cause.
  tess = A3DClearedRecord<A3DTess3DRecord>();
  tess.normalCount = 3;  // count without an array
  EXPECT_EQ(A3DTess3DCreate(&tess, &e), kA3DInvalidRecord);
  // The count of 3 still stands and now matches an array, which leaves the NaN as the reason. The
  // status changes with it: the record is well formed, its data is not.
  const double nan[3] = {0, std::nan(""), 0};
  tess.normals = nan;
  EXPECT_EQ(A3DTess3DCreate(&tess, &e), kA3DInvalidData);

  // The address of an int converts to A3DEntity* without a cast, so the compiler does not stop a
  // wrong handle and the refusal must come at run time.
  int notAnEntity = 0;
  A3DRootBaseRecord name = A3DClearedRecord<A3DRootBaseRecord>();
  name.name = "x";
  EXPECT_EQ(A3DRootBaseSet(&notAnEntity, &name), kA3DInvalidEntity);
  EXPECT_EQ(A3DAsmModelFileDelete(&notAnEntity), kA3DInvalidEntity);

  // A tessellation is not a model file, nor a part an occurrence.
  tess = A3DClearedRecord<A3DTess3DRecord>();
  A3DEntity* tessellation = nullptr;
  ASSERT_EQ(A3DTess3DCreate(&tess, &tessellation), kA3DSuccess);
  EXPECT_EQ(Write(tessellation, (m_dir / "x.prc").string()), kA3DInvalidEntity);
  // A live entity of the wrong kind gets the same status as a pointer that was never an entity.
  A3DEntity* items[1] = {tessellation};
  A3DPartDefinitionRecord part = A3DClearedRecord<A3DPartDefinitionRecord>();
  part.representationItemCount = 1;
  part.representationItems = items;
  EXPECT_EQ(A3DAsmPartDefinitionCreate(&part, &e), kA3DInvalidEntity);

  // A deleted model file's handle is dead.
  Triangles t;
  t.Add({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
  A3DEntity* model = BuildModel(t);
  ASSERT_EQ(A3DAsmModelFileDelete(model), kA3DSuccess);
  EXPECT_EQ(A3DAsmModelFileDelete(model), kA3DInvalidEntity);
  EXPECT_EQ(Write(model, (m_dir / "dead.prc").string()), kA3DInvalidEntity);

  // An unwritable path.
  EXPECT_EQ(Write(BuildModel(t), (m_dir / "no" / "such" / "folder.prc").string()), kA3DWriteFailed);
}

// Uses no fixture, because each round has to start with the library not yet initialised.
TEST(A3DLibLifeCycle, VersionAndInitialisationFollowTheTestSettings) {
  struct Case {
    const char* version;
    // The version expected back. Text that is no version gives the default 2.0, while "2.-1" is
    // reported as it stands and then refused by the initialisation.
    int major, minor;
    bool initialises;
  };
  // The library initialises at its own version; refusing 1.x or 3.x is the caller's part.
  const Case cases[] = {{nullptr, 2, 0, true}, {"2.7", 2, 7, true},    {"1.9", 1, 9, true},
                        {"3.0", 3, 0, true},   {"2.-1", 2, -1, false}, {"junk", 2, 0, true}};
  for (const Case& c : cases) {
    ScopedEnv version("VEL_A3D_VERSION", c.version);
    // No case expects -5, so a call that leaves its outputs untouched fails the comparison.
    int major = -5, minor = -5;
    EXPECT_EQ(A3DDllGetVersion(&major, &minor), kA3DSuccess);
    EXPECT_EQ(major, c.major) << (c.version ? c.version : "default");
    EXPECT_EQ(minor, c.minor) << (c.version ? c.version : "default");
    EXPECT_EQ(A3DDllInitialize(major, minor) == kA3DSuccess, c.initialises) << (c.version ? c.version : "default");
    // Without this the next round would be told that the library is already initialised. The
    // status is not checked, since a round whose initialisation was refused has nothing to
    // terminate.
    A3DDllTerminate();
  }
  ScopedEnv fail("VEL_A3D_INIT_FAIL", "1");
  // Version 2.0 initialises in the first round above, so the variable alone accounts for this
  // failure.
  EXPECT_EQ(A3DDllInitialize(2, 0), kA3DInitFailed);
}

TEST(A3DLibLifeCycle, CallsBeforeInitialisationAndAfterTerminationAreRefused) {
  A3DPolyBrepModelRecord poly = A3DClearedRecord<A3DPolyBrepModelRecord>();
  A3DEntity* e = nullptr;
  // The same record succeeds once the library is initialised, so the refusal depends on the
  // library's state and not on the record.
  EXPECT_EQ(A3DRiPolyBrepModelCreate(&poly, &e), kA3DNotInitialized);
  EXPECT_EQ(A3DDllTerminate(), kA3DNotInitialized);
  ASSERT_EQ(A3DDllInitialize(2, 0), kA3DSuccess);
  // Initialisations do not nest: after this second call a single termination is still enough to
  // end the library.
  EXPECT_EQ(A3DDllInitialize(2, 0), kA3DAlreadyInitialized);
  ASSERT_EQ(A3DRiPolyBrepModelCreate(&poly, &e), kA3DSuccess);
  ASSERT_EQ(A3DDllTerminate(), kA3DSuccess);
  A3DRootBaseRecord name = A3DClearedRecord<A3DRootBaseRecord>();
  // The handle is kept across the termination on purpose. While the library is down its state is
  // reported first; after a new start the handle itself is refused.
  EXPECT_EQ(A3DRootBaseSet(e, &name), kA3DNotInitialized);
  ASSERT_EQ(A3DDllInitialize(2, 0), kA3DSuccess);
  EXPECT_EQ(A3DRootBaseSet(e, &name), kA3DInvalidEntity);  // entities died with the termination
  // Leaves the library down, as the fixture's SetUp would otherwise fail for a test that runs
  // later in the same process.
  A3DDllTerminate();
}
