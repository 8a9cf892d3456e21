// A 3DM model into mesh formats as users meet it: the whole model, with what
// was left out said; files per object and per layer; lists of files shared
// out among several runs.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "PeerReaders.h"
#include "ProgramRun.h"
#include "VelIO80.h"

namespace {

namespace fs = std::filesystem;
using veltest::ProgramRun;
using veltest::Quote;

ON_UUID NewId() {
  ON_UUID id;
  ON_CreateUuid(id);
  return id;
}

// A flat grid of n x n quads (2 n n triangles) at height z.
std::unique_ptr<ON_Mesh> Grid(int n, double z) {
  auto mesh = std::make_unique<ON_Mesh>();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) mesh->m_V.Append(ON_3fPoint(float(i), float(j), float(z)));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      ON_MeshFace f;
      f.vi[0] = j * (n + 1) + i;
      f.vi[1] = f.vi[0] + 1;
      f.vi[2] = f.vi[1] + n + 1;
      f.vi[3] = f.vi[0] + n + 1;
      mesh->m_F.Append(f);
    }
  return mesh;
}

// A 4 x 3 plane as a NURBS surface: meshed by the library, not stored.
std::unique_ptr<ON_NurbsSurface> Plate() {
  auto s = std::make_unique<ON_NurbsSurface>(3, false, 2, 2, 2, 2);
  for (int k = 0; k < 2; ++k) {
    s->SetKnot(0, k, k);
    s->SetKnot(1, k, k);
  }
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) s->SetCV(i, j, ON_3dPoint(4.0 * i, 3.0 * j, 10.0));
  return s;
}

struct FixtureObject {
  std::unique_ptr<ON_Object> object;
  const wchar_t* name;
  int layer;
  const ON_Color* color;  // null: the layer's
};

// Layers "Parts", "Parts::Bolts" and "Hidden" (off), and the objects given.
void WriteFixture(const fs::path& file, std::vector<FixtureObject> objects) {
  ONX_Model model;
  const struct {
    const wchar_t* name;
    int parent;
    ON_Color color;
    bool visible;
  } layers[] = {{L"Parts", -1, ON_Color(0, 0, 255), true},
                {L"Bolts", 0, ON_Color(0, 255, 0), true},
                {L"Hidden", -1, ON_Color(128, 128, 128), false}};
  for (int i = 0; i < 3; ++i) {
    ON_Layer& layer = model.m_layer_table.AppendNew();
    layer.SetLayerName(layers[i].name);
    layer.SetLayerIndex(i);
    layer.m_layer_id = NewId();
    layer.SetColor(layers[i].color);
    layer.SetVisible(layers[i].visible);
    if (layers[i].parent >= 0) layer.m_parent_layer_id = model.m_layer_table[layers[i].parent].m_layer_id;
  }
  for (FixtureObject& o : objects) {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = o.object.release();
    entry.m_bDeleteObject = true;
    entry.m_attributes.m_layer_index = o.layer;
    entry.m_attributes.m_uuid = NewId();
    entry.m_attributes.m_name = o.name;
    if (o.color) {
      entry.m_attributes.SetColorSource(ON::color_from_object);
      entry.m_attributes.m_color = *o.color;
    }
  }
  model.Polish();
  ASSERT_TRUE(model.Write(file.c_str(), 4, nullptr, nullptr)) << file;
}

const ON_Color kRed(255, 0, 0);

// Five objects that show: two meshes both named "Lid", one named "a/b", one
// without a name, a plate; and a curve, a text dot and a mesh on a hidden layer.
void WriteMixedModel(const fs::path& file) {
  std::vector<FixtureObject> objects;
  objects.push_back({Grid(2, 0), L"Lid", 0, &kRed});
  objects.push_back({Grid(3, 1), L"Lid", 1, nullptr});
  objects.push_back({Grid(1, 2), L"a/b", 0, nullptr});
  objects.push_back({Grid(4, 3), L"", 1, nullptr});
  objects.push_back({Plate(), L"Plate", 0, &kRed});
  objects.push_back({std::make_unique<ON_LineCurve>(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1)), L"Edge", 0, nullptr});
  auto dot = std::make_unique<ON_TextDot>();
  dot->m_point = ON_3dPoint(1, 2, 3);
  dot->m_text = L"note";
  objects.push_back({std::move(dot), L"", 0, nullptr});
  objects.push_back({Grid(5, 4), L"Ghost", 2, nullptr});
  WriteFixture(file, std::move(objects));
}

// A model of `count` lines and nothing else.
void WriteCurvesModel(const fs::path& file, int count) {
  std::vector<FixtureObject> objects;
  for (int i = 0; i < count; ++i)
    objects.push_back({std::make_unique<ON_LineCurve>(ON_3dPoint(0, 0, 0), ON_3dPoint(1, i, 0)), L"", 0, nullptr});
  WriteFixture(file, std::move(objects));
}

ProgramRun Velio(const fs::path& dir, const std::string& args) {
  return veltest::RunIn(dir, veltest::Program("velio") + " " + args);
}

int CountLines(const std::string& text, const std::string& start) {
  int n = 0;
  for (size_t at = 0; (at = text.find("\n" + start, at)) != std::string::npos; ++at) ++n;
  return n;
}

TEST(WholeModel, EveryConversionSaysWhatItWroteAndLeftOut) {
  veltest::ScratchDir dir;
  WriteMixedModel(dir / "mixed.3dm");
  WriteCurvesModel(dir / "curves.3dm", 2);
  const struct {
    const char* args;
    int status;
    const char* output;  // the file made, or "" for none
    const char* said;    // on standard output (status 0) or standard error (status 1)
  } cases[] = {
      {"mixed.3dm m.stl --binary", 0, "m.stl",
       "  wrote 5 meshes (62 triangles); left out: 1 curve, 1 text dot (STL holds surfaces only); 1 mesh (hidden)"},
      {"mixed.3dm m.obj", 0, "m.obj", "wrote 5 meshes (62 triangles); left out: 1 curve, 1 text dot (OBJ holds"},
      {"mixed.3dm m.dxf", 0, "m.dxf", "wrote 5 meshes (62 triangles), 1 curve; left out: 1 text dot (DXF takes"},
      {"mixed.3dm m.3dm --mesh", 0, "m.3dm", "wrote 5 meshes (62 triangles); left out: 1 curve, 1 text dot"},
      {"mixed.3dm m1.stl --meshes-only", 0, "m1.stl",
       "wrote 5 meshes (110 triangles); left out: 1 surface, 1 curve, 1 text dot (--meshes-only takes mesh"},
      {"curves.3dm c.stl", 1, "",
       "velio: curves.3dm: nothing to write; left out: 2 curves (STL holds surfaces only) (--allow-empty"},
      {"curves.3dm c.obj --meshes-only", 1, "", "nothing to write; left out: 2 curves (--meshes-only takes mesh"},
      {"curves.3dm c2.stl --binary --allow-empty", 0, "c2.stl", "  wrote nothing; left out: 2 curves (STL holds surfaces"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun run = Velio(dir.path(), std::string("convert ") + c.args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.said), std::string::npos) << run.out << run.err;
    if (*c.output) {
      EXPECT_TRUE(fs::exists(dir / c.output));
    }
  }
  // Nothing made by the refused conversions, and nothing left behind.
  for (const char* refused : {"c.stl", "c.obj", "c.mtl"}) EXPECT_FALSE(fs::exists(dir / refused)) << refused;
  EXPECT_EQ(veltest::StlFacets(dir / "c2.stl"), 0);
  EXPECT_EQ(veltest::StlFacets(dir / "m.stl"), 62);  // the grids 8 + 18 + 2 + 32, the plate 2
  // ezdxf: the meshes' 32 faces (quads once) in polyface meshes, and the curve as a line.
  std::string why;
  const auto dxf = veltest::EzdxfCounts({dir / "m.dxf"}, why);
  if (why.empty()) {
    const veltest::PeerCounts& p = dxf.at((dir / "m.dxf").string());
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.auditErrors, 0);
    EXPECT_EQ(p.faces, 32) << p.entities;
    EXPECT_NE(p.entities.find("LINE=1"), std::string::npos) << p.entities;
  }

  // The same from meshgate: a model with nothing to show is no document.
  const ProgramRun empty = veltest::RunIn(dir.path(), veltest::Program("meshgate") + " curves.3dm -o c.pdf");
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("nothing to write; left out: 2 curves"), std::string::npos) << empty.err;
  EXPECT_FALSE(fs::exists(dir / "c.pdf"));
  const ProgramRun allowed =
      veltest::RunIn(dir.path(), veltest::Program("meshgate") + " curves.3dm -o c.pdf --allow-empty");
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_TRUE(fs::exists(dir / "c.pdf"));
  const ProgramRun mixed = veltest::RunIn(dir.path(), veltest::Program("meshgate") + " mixed.3dm -o m.pdf");
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_NE(mixed.out.find("  wrote 5 meshes (62 triangles); left out: 1 curve, 1 text dot (only surfaces are "
                           "meshed); 1 mesh (hidden)"),
            std::string::npos)
      << mixed.out;
}

// Several formats at once: the files of separate runs, a summary each; an
// output with nothing to write fails the input, none of its files kept.
TEST(WholeModel, SeveralFormatsAtOnceGiveTheFilesOfSeparateRuns) {
  veltest::ScratchDir dir;
  WriteMixedModel(dir / "mixed.3dm");
  WriteCurvesModel(dir / "curves.3dm", 1);
  fs::create_directories(dir / "one");
  fs::create_directories(dir / "all");
  for (const char* ext : {"stl", "obj", "dxf"}) {
    const ProgramRun run = Velio(dir.path(), std::string("convert mixed.3dm one/mixed.") + ext);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const ProgramRun all = Velio(dir.path(), "convert mixed.3dm --to stl,obj,dxf,3dm -d all");
  ASSERT_EQ(all.status, 0) << all.err;
  for (const char* file : {"mixed.stl", "mixed.obj", "mixed.mtl", "mixed.dxf"})
    EXPECT_TRUE(veltest::ReadFileBytes(dir / "all" / file) == veltest::ReadFileBytes(dir / "one" / file)) << file;
  EXPECT_TRUE(fs::exists(dir / "all/mixed.3dm"));
  for (const char* said : {"mixed.3dm -> all/mixed.stl\n  wrote 5 meshes (62 triangles); left out: 1 curve",
                           "mixed.3dm -> all/mixed.obj\n  wrote 5 meshes (62 triangles); left out: 1 curve",
                           "mixed.3dm -> all/mixed.dxf\n  wrote 5 meshes (62 triangles), 1 curve;",
                           "mixed.3dm -> all/mixed.3dm\n  wrote 1 curve, 5 meshes (110 triangles), 1 surface, 1 text dot"})
    EXPECT_NE(all.out.find(said), std::string::npos) << said << "\n" << all.out;

  fs::create_directories(dir / "refused");
  const ProgramRun refused = Velio(dir.path(), "convert curves.3dm --to dxf,stl -d refused");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("velio: curves.3dm: curves.stl: nothing to write; left out: 1 curve"), std::string::npos)
      << refused.err;
  EXPECT_TRUE(fs::is_empty(dir / "refused"));
  // Several formats go into a folder.
  EXPECT_EQ(Velio(dir.path(), "convert mixed.3dm m.stl --to stl,obj").status, 2);
}

TEST(WholeModel, FilesPerObjectAndPerLayerHaveSafeNamesAndTheirOwnMeshes) {
  veltest::ScratchDir dir;
  WriteMixedModel(dir / "mixed.3dm");
  const ProgramRun run = Velio(dir.path(), "convert mixed.3dm out.stl --binary --per-object --per-layer");
  ASSERT_EQ(run.status, 0) << run.err;
  // Triangles: the grids 8, 18, 2, 32; the plate as the mesher makes it.
  const long long plate = veltest::StlFacets(dir / "out-Plate.stl");
  EXPECT_GT(plate, 0);
  const std::map<std::string, long long> expected = {
      {"out.stl", 60 + plate},          {"out-Lid.stl", 8},          {"out-Lid-2.stl", 18},
      {"out-a_b.stl", 2},               {"out-mesh-3.stl", 32},      {"out-Plate.stl", plate},
      {"out-Parts.stl", 10 + plate},    {"out-Parts__Bolts.stl", 50},
  };
  std::set<std::string> made;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".stl") made.insert(e.path().filename().string());
  std::set<std::string> wanted;
  for (const auto& [name, facets] : expected) {
    wanted.insert(name);
    EXPECT_EQ(veltest::StlFacets(dir / name), facets) << name;
  }
  EXPECT_EQ(made, wanted);
  EXPECT_NE(run.out.find("5 files by object beside out.stl"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 files by layer beside out.stl"), std::string::npos) << run.out;

  // OBJ: one object a mesh, named as in the model, a material per colour.
  const ProgramRun obj = Velio(dir.path(), "convert mixed.3dm model.obj --per-object");
  ASSERT_EQ(obj.status, 0) << obj.err;
  const std::string text = veltest::ReadFileBytes(dir / "model.obj");
  EXPECT_EQ(CountLines(text, "o Lid\n"), 2);
  EXPECT_EQ(CountLines(text, "o a/b\n"), 1);
  EXPECT_EQ(CountLines(text, "o mesh-3\n"), 1);
  EXPECT_EQ(CountLines(text, "o Plate\n"), 1);
  EXPECT_EQ(CountLines(text, "usemtl "), 5);
  // Red (twice), the Bolts layer's green (twice) and the Parts layer's blue.
  const std::string mtl = veltest::ReadFileBytes(dir / "model.mtl");
  EXPECT_EQ(CountLines(mtl, "newmtl "), 3);
  EXPECT_NE(mtl.find("Kd 1.000000 0.000000 0.000000"), std::string::npos) << mtl;
  EXPECT_EQ(veltest::AssimpTriangles(dir / "model.obj"), 60 + plate);
  EXPECT_EQ(veltest::AssimpTriangles(dir / "model-Lid-2.obj"), 18);
  // A grid's shared corners are written once: (n+1)^2 places each, and the plate's own.
  EXPECT_GE(CountLines(text, "v "), 9 + 16 + 4 + 25);
  EXPECT_LT(CountLines(text, "v "), 9 + 16 + 4 + 25 + plate * 3);
}

TEST(WholeModel, ShardsOfAListConvertEachFileOnceAsOneRunDoes) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  std::string list;
  std::vector<fs::path> inputs = veltest::CorpusFiles("stl", {".stl"});
  ASSERT_GE(inputs.size(), 4u);
  for (const fs::path& in : inputs) list += in.string() + "\n";
  std::ofstream(dir / "list.txt") << list;

  fs::create_directory(dir / "one");
  const ProgramRun all = Velio(dir.path(), "convert --files-from list.txt --to obj -d " + Quote(dir / "one"));
  EXPECT_LE(all.status, 1) << all.err;
  std::map<std::string, std::string> whole;
  for (const auto& e : fs::directory_iterator(dir / "one"))
    whole[e.path().filename().string()] = veltest::ReadFileBytes(e.path());
  ASSERT_FALSE(whole.empty());

  std::map<std::string, std::string> shared;
  for (int k = 0; k < 3; ++k) {
    const fs::path out = dir / ("shard" + std::to_string(k));
    fs::create_directory(out);
    // The last shard reads its list from standard input.
    const std::string shard = " --shard " + std::to_string(k) + "/3 --to obj -d " + Quote(out);
    const ProgramRun run = veltest::RunIn(
        dir.path(), k == 2 ? "(" + veltest::Program("velio") + " convert --files-from -" + shard + " < list.txt)"
                           : veltest::Program("velio") + " convert --files-from list.txt" + shard);
    EXPECT_LE(run.status, 1) << run.err;
    for (const auto& e : fs::directory_iterator(out)) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(shared.count(name), 0u) << name << " converted twice";
      shared[name] = veltest::ReadFileBytes(e.path());
    }
  }
  ASSERT_EQ(shared.size(), whole.size());
  for (const auto& [name, bytes] : whole) {
    ASSERT_EQ(shared.count(name), 1u) << name << " is in no shard";
    EXPECT_TRUE(shared.at(name) == bytes) << name << " differs from the single run's";
  }

  const ProgramRun bad = Velio(dir.path(), "convert --files-from list.txt --shard 3/3 --to obj -d .");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--shard wants K/N"), std::string::npos) << bad.err;
}

}  // namespace
