// Every 3DM file of the shared corpus is read and compared with what rhino3dm
// (the reference reader, run once through node) finds in it.
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

using namespace onmodel_test;

namespace {

// Classes rhino3dm reads that this library does not convert, and why. Their
// objects must show up as recorded skips of the model instead.
struct SkipRule {
  // Spelled as in the countByClass keys of the reference, so without the ON_ prefix.
  const char* rhino_class;
  // Both ends are inclusive.
  int min_version;  // archive versions this applies to
  int max_version;
  const char* reason;
};

// Archive versions run from 1 to 4 and later in tens, such as 50 and 60. A rule starting at 60
// therefore still demands that the class is converted in a version 50 file, and one starting at 4
// demands it for versions 1 to 3.
const SkipRule kSkipRules[] = {
    {"SubD", 50, 990, "ON_SubD is a class of later openNURBS releases: skipped, recorded"},
    {"Hatch", 4, 990, "ON_Hatch records are skipped and recorded"},
    {"GeometryBase", 50, 990, "rhino3dm has no wrapper for this class; we skip it as unknown"},
    {"Text", 60, 990, "version 6+ annotation (ON_Text) is a later class: skipped, recorded"},
    {"Leader", 60, 990, "version 6+ annotation (ON_Leader) is a later class: skipped, recorded"},
    {"DimLinear", 60, 990, "version 6+ annotation (ON_Dimension) is a later class: skipped, recorded"},
    {"DimRadial", 60, 990, "version 6+ annotation (ON_Dimension) is a later class: skipped, recorded"},
    {"DimAngular", 60, 990, "version 6+ annotation (ON_Dimension) is a later class: skipped, recorded"},
    {"DimOrdinate", 4, 990, "ordinate dimensions are a later class: skipped, recorded"},
};

// For example, Text may be missing at version 60 but not at 50. A true result alone excuses
// nothing, because the caller also compares the number missing with the skips the model recorded.
bool MaySkip(const std::string& cls, int version) {
  for (const SkipRule& r : kSkipRules)
    if (cls == r.rhino_class && version >= r.min_version && version <= r.max_version) return true;
  return false;
}

// The reference holds doubles and the mesh holds floats. Narrowing the reference first allows an
// exact comparison; widening ours would fail for a value like 0.1, whose float and double forms
// differ.
bool SameFloat(double reference, float ours) { return static_cast<float>(reference) == ours; }

// The static members are shared by the tests of this suite. Entry i of reference_ describes
// files_[i], so the order of files_ must not change once the reference run has been made.
class CorpusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (veltest::CorpusDir().empty()) return;
    files_ = veltest::CorpusFiles("3dm", {".3dm"});
  }
  // One node run for all files, made by the first test that needs it.
  static void NeedReference() {
    static bool done = false;
    if (done) return;
    // Set before the run, so a failed run is not repeated; have_reference_ then stays false and
    // why_ is there for the skip message.
    done = true;
    have_reference_ = RunRhino3dm(files_, false, &reference_, &why_);
  }
  static std::vector<veltest::fs::path> files_;
  static minijson::Value reference_;
  static bool have_reference_;
  static std::string why_;
};

std::vector<veltest::fs::path> CorpusTest::files_;
minijson::Value CorpusTest::reference_;
bool CorpusTest::have_reference_ = false;
std::string CorpusTest::why_;

TEST_F(CorpusTest, EveryFileReads) {
  VEL_REQUIRE_CORPUS();
  // Adding or removing a corpus file means changing this number, and perhaps the class totals at
  // the end of MatchesRhino3dm.
  ASSERT_EQ(files_.size(), 133u);
  for (const auto& file : files_) {
    ONX_Model model;
    EXPECT_TRUE(model.Read(file.string().c_str())) << file;
    EXPECT_GT(model.m_3dm_file_version, 0) << file;
  }
}

TEST_F(CorpusTest, MatchesRhino3dm) {
  VEL_REQUIRE_CORPUS();
  NeedReference();
  if (!have_reference_) GTEST_SKIP() << why_;
  // Files and reference entries are paired by index below, so the sizes must agree first.
  ASSERT_EQ(reference_.size(), files_.size());
  int skipped_total = 0;
  std::map<std::string, int> ours_total;
  for (std::size_t fi = 0; fi < files_.size(); ++fi) {
    const minijson::Value& ref = reference_[fi];
    const std::string name = files_[fi].filename().string();
    SCOPED_TRACE(name);
    ASSERT_TRUE(ref["ok"].b);
    ONX_Model model;
    ASSERT_TRUE(model.Read(files_[fi].string().c_str()));
    EXPECT_EQ(model.m_3dm_file_version, ref["archiveVersion"].Int());

    // Objects by class: equal, or missing only where a skip rule explains it
    // and the model recorded exactly that many skips.
    std::map<std::string, int> ours = CountByRhinoClass(model);
    // Summed over the whole corpus for the fixed totals checked after the loop.
    for (const auto& kv : ours) ours_total[kv.first] += kv.second;
    int explained = 0;
    for (const auto& kv : ref["countByClass"].obj) {
      const int theirs = kv.second.Int();
      // Asks count first because operator[] would insert a zero entry for a missing class, and the
      // loop over ours below would then walk classes that the model does not have.
      const int mine = ours.count(kv.first) ? ours[kv.first] : 0;
      if (mine == theirs) continue;
      // Only a shortfall can be excused. With 5 in the reference and 3 here, an allowed class adds
      // 2 to explained; a surplus is a failure for every class.
      if (mine < theirs && MaySkip(kv.first, model.m_3dm_file_version)) {
        explained += theirs - mine;
        continue;
      }
      ADD_FAILURE() << kv.first << ": ours " << mine << ", rhino3dm " << theirs;
    }
    // The loop above walks only the classes of the reference, so a class found only here needs
    // this second pass.
    for (const auto& kv : ours)
      EXPECT_TRUE(ref["countByClass"].obj.count(kv.first)) << "class only we see: " << kv.first;
    // Must match exactly. An excused gap that the model did not record fails, and so does a
    // recorded skip that no gap accounts for.
    EXPECT_EQ(explained, model.m_skipped_object_count);
    skipped_total += model.m_skipped_object_count;

    // Layers: names and colours by index.
    const minijson::Value& layers = ref["layers"];
    // The loop indexes the reference by our layer numbers, so a difference in size has to stop the
    // test here.
    ASSERT_EQ(static_cast<std::size_t>(model.m_layer_table.Count()), layers.size());
    for (int i = 0; i < model.m_layer_table.Count(); ++i) {
      const ON_Layer& l = model.m_layer_table[i];
      EXPECT_EQ(Utf8(l.LayerName()), layers[i]["name"].str) << "layer " << i;
      const minijson::Value& c = layers[i]["color"];
      EXPECT_EQ(l.Color().Red(), c[0].Int()) << "layer " << i;
      EXPECT_EQ(l.Color().Green(), c[1].Int()) << "layer " << i;
      EXPECT_EQ(l.Color().Blue(), c[2].Int()) << "layer " << i;
    }

    // Meshes in object order: counts and first and last vertex.
    std::vector<const minijson::Value*> ref_meshes;
    // Collects pointers into reference_, which does not change during the loop, and keeps the
    // object order so that meshes can be paired by position.
    for (const minijson::Value& o : ref["objects"].arr)
      if (o["cls"].str == "Mesh") ref_meshes.push_back(&o);
    const std::vector<const ON_Mesh*> meshes = Meshes(model);
    ASSERT_EQ(meshes.size(), ref_meshes.size());
    for (std::size_t m = 0; m < meshes.size(); ++m) {
      const ON_Mesh& mesh = *meshes[m];
      const minijson::Value& r = *ref_meshes[m];
      ASSERT_EQ(mesh.m_V.Count(), r["vertices"].Int()) << "mesh " << m;
      EXPECT_EQ(mesh.m_F.Count(), r["faces"].Int()) << "mesh " << m;
      // An empty mesh has no first or last vertex, and the index of the last would be -1.
      if (mesh.m_V.Count() == 0) continue;
      const ON_3fPoint& first = mesh.m_V[0];
      const ON_3fPoint& last = mesh.m_V[mesh.m_V.Count() - 1];
      for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(SameFloat(r["first"][k].num, first[k])) << "mesh " << m << " first[" << k << "]";
        EXPECT_TRUE(SameFloat(r["last"][k].num, last[k])) << "mesh " << m << " last[" << k << "]";
      }
    }

    // Version 1 objects come from a flat run of records: same order, classes
    // and attributes as rhino3dm (lights are a table of their own here).
    if (model.m_3dm_file_version == 1) {
      std::vector<const minijson::Value*> ref_objects;
      // Lights are left out so that the positions line up with m_object_table, which does not hold
      // them.
      for (const minijson::Value& o : ref["objects"].arr)
        if (o["cls"].str != "Light") ref_objects.push_back(&o);
      ASSERT_EQ(static_cast<std::size_t>(model.m_object_table.Count()), ref_objects.size());
      for (std::size_t i = 0; i < ref_objects.size(); ++i) {
        const minijson::Value& r = *ref_objects[i];
        const ONX_Model_Object& o = model.m_object_table[static_cast<int>(i)];
        // The ON_ class name is turned into the spelling of the reference before the comparison.
        EXPECT_EQ(Rhino3dmClassName(o.m_object->ClassId()->ClassName()), r["cls"].str) << "object " << i;
        EXPECT_EQ(o.m_attributes.m_layer_index, r["layer"].Int()) << "object " << i;
        EXPECT_EQ(static_cast<int>(o.m_attributes.Mode()), r["mode"].Int()) << "object " << i;
        EXPECT_EQ(Utf8(o.m_attributes.m_name), r["name"].str) << "object " << i;
        const minijson::Value& c = r["color"];
        EXPECT_EQ(o.m_attributes.m_color.Red(), c[0].Int()) << "object " << i;
        EXPECT_EQ(o.m_attributes.m_color.Green(), c[1].Int()) << "object " << i;
        EXPECT_EQ(o.m_attributes.m_color.Blue(), c[2].Int()) << "object " << i;
      }
    }

    // Breps that carry render meshes.
    if (ours["Brep"] == ref["countByClass"]["Brep"].Int()) {
      int with_mesh = 0, ref_with_mesh = 0;
      for (int i = 0; i < model.m_object_table.Count(); ++i) {
        const ON_Brep* b = ON_Brep::Cast(model.m_object_table[i].m_object);
        if (!b) continue;
        bool any = false;
        // A brep counts once however many of its faces carry a mesh, which matches the
        // greater-than-zero test on the reference side.
        for (int f = 0; f < b->m_F.Count(); ++f) any = any || b->m_F[f].m_render_mesh != nullptr;
        with_mesh += any ? 1 : 0;
      }
      for (const minijson::Value& o : ref["objects"].arr)
        if (o["cls"].str == "Brep" && o["renderMeshes"].Int() > 0) ++ref_with_mesh;
      EXPECT_EQ(with_mesh, ref_with_mesh);
    }
  }
  // Puts the number of skips into the test report without making it a condition.
  RecordProperty("skipped_objects", skipped_total);
  // Totals the corpus README gives for rhino3dm (Rhino 1 legacy records included).
  EXPECT_EQ(ours_total["Brep"], 952);
  // The checks inside the loop compare the two readers with each other; these fixed totals also
  // catch a change that affects both alike, such as a different set of files.
  EXPECT_EQ(ours_total["PolyCurve"], 1283);
}

}  // namespace

namespace {

// Read -> write (version 4, in memory) -> read through our own code keeps
// every table entry, object, attribute and mesh.
TEST(CorpusRoundTrip, ReadWriteReadLosesNothing) {
  VEL_REQUIRE_CORPUS();
  for (const auto& file : veltest::CorpusFiles("3dm", {".3dm"})) {
    SCOPED_TRACE(file.filename().string());
    ONX_Model a;
    ASSERT_TRUE(a.Read(file.string().c_str()));
    int repairs = 0;
    // The first argument is false, so Audit only looks for problems and repairs nothing. Polish
    // then changes a itself, before it is written, so b is compared with the polished model and
    // not with the file as read.
    if (a.Audit(false, &repairs, nullptr, nullptr) != 0) a.Polish();
    ON_Write3dmBufferArchive out(0, 0, 4, ON_VERSION);
    ON_wString log_text;
    ON_TextLog log(log_text);
    // The log is shown only on failure and says what the writer objected to.
    ASSERT_TRUE(a.Write(out, 4, nullptr, &log)) << Utf8(log_text);
    // The buffer belongs to out and is not copied, so out must live until the read is over. The
    // zero versions leave the reader to take them from the file header.
    ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), false, 0, 0);
    ONX_Model b;
    ASSERT_TRUE(b.Read(in));

    EXPECT_EQ(Utf8(b.m_properties.m_Notes.m_notes), Utf8(a.m_properties.m_Notes.m_notes));
    ASSERT_EQ(b.m_layer_table.Count(), a.m_layer_table.Count());
    for (int i = 0; i < a.m_layer_table.Count(); ++i) {
      EXPECT_EQ(Utf8(b.m_layer_table[i].LayerName()), Utf8(a.m_layer_table[i].LayerName()));
      EXPECT_EQ(b.m_layer_table[i].Color(), a.m_layer_table[i].Color());
      EXPECT_EQ(0, ON_UuidCompare(b.m_layer_table[i].m_layer_id, a.m_layer_table[i].m_layer_id));
    }
    EXPECT_EQ(b.m_material_table.Count(), a.m_material_table.Count());
    EXPECT_EQ(b.m_light_table.Count(), a.m_light_table.Count());
    EXPECT_EQ(b.m_idef_table.Count(), a.m_idef_table.Count());
    EXPECT_EQ(b.m_group_table.Count(), a.m_group_table.Count());
    // What a skipped while reading never entered its tables and so was not written. A skip here
    // would mean that the library cannot read its own output.
    EXPECT_EQ(b.m_skipped_object_count, 0);
    ASSERT_EQ(b.m_object_table.Count(), a.m_object_table.Count());
    for (int i = 0; i < a.m_object_table.Count(); ++i) {
      const ONX_Model_Object& x = a.m_object_table[i];
      const ONX_Model_Object& y = b.m_object_table[i];
      ASSERT_TRUE(x.m_object && y.m_object);
      // Version 4 has no extrusions: they come back as their brep form.
      const ON_Extrusion* ex = ON_Extrusion::Cast(x.m_object);
      // An extrusion must come back as a brep, and everything else as the class it had.
      ASSERT_STREQ(y.m_object->ClassId()->ClassName(), ex ? "ON_Brep" : x.m_object->ClassId()->ClassName())
          << "object " << i;
      if (ex) {
        // BrepForm makes a new brep that the caller owns. It is the yardstick here, since the
        // written object can no longer be compared with the extrusion itself.
        std::unique_ptr<ON_Brep> form(ex->BrepForm());
        const ON_Brep* by = ON_Brep::Cast(y.m_object);
        ASSERT_TRUE(form && by);
        EXPECT_EQ(by->m_F.Count(), form->m_F.Count()) << "object " << i;
        EXPECT_EQ(by->m_E.Count(), form->m_E.Count()) << "object " << i;
        EXPECT_TRUE(by->IsValid()) << "object " << i;
      }
      EXPECT_EQ(0, ON_UuidCompare(y.m_attributes.m_uuid, x.m_attributes.m_uuid)) << "object " << i;
      EXPECT_EQ(y.m_attributes.m_layer_index, x.m_attributes.m_layer_index) << "object " << i;
      EXPECT_EQ(y.m_attributes.Mode(), x.m_attributes.Mode()) << "object " << i;
      EXPECT_EQ(y.m_attributes.m_color, x.m_attributes.m_color) << "object " << i;
      const ON_Mesh* mx = ON_Mesh::Cast(x.m_object);
      const ON_Mesh* my = ON_Mesh::Cast(y.m_object);
      if (mx && my) {
        ASSERT_EQ(my->m_V.Count(), mx->m_V.Count()) << "object " << i;
        ASSERT_EQ(my->m_F.Count(), mx->m_F.Count()) << "object " << i;
        bool same = true;
        // Stops at the first difference, so a bad mesh gives one failure instead of one for each
        // vertex.
        for (int v = 0; v < mx->m_V.Count() && same; ++v) same = my->m_V[v] == mx->m_V[v];
        for (int f = 0; f < mx->m_F.Count() && same; ++f)
          for (int k = 0; k < 4; ++k) same = same && my->m_F[f].vi[k] == mx->m_F[f].vi[k];
        EXPECT_TRUE(same) << "mesh " << i;
        EXPECT_EQ(my->m_N.Count(), mx->m_N.Count());
      }
      const ON_Brep* bx = ON_Brep::Cast(x.m_object);
      const ON_Brep* by = ON_Brep::Cast(y.m_object);
      // An extrusion does not cast to ON_Brep, so bx is null for it and this covers only objects
      // that were breps from the start.
      if (bx && by) {
        EXPECT_EQ(by->m_F.Count(), bx->m_F.Count());
        EXPECT_EQ(by->m_E.Count(), bx->m_E.Count());
      }
    }
  }
}

}  // namespace

namespace {

// Each object as its own class chunk, for comparing two reads byte for byte.
std::vector<unsigned char> ObjectBytes(const ON_Object& object) {
  // Both models go through the same writer with the same version, so differing bytes point to
  // differing objects. An empty vector means that the write failed.
  ON_Write3dmBufferArchive out(0, 0, 4, ON_VERSION);
  if (!out.WriteObject(object)) return {};
  return out.HarvestBuffer();
}

// A file read from memory (whole buffers inflated whole, some of them ahead on
// another thread) gives the very objects, CRC findings and log that reading it
// as a stream gives.
TEST(CorpusMemoryRead, GivesWhatTheStreamReadGives) {
  VEL_REQUIRE_CORPUS();
  for (const auto& file : veltest::CorpusFiles("3dm", {".3dm"})) {
    SCOPED_TRACE(file.filename().string());
    std::FILE* fp = std::fopen(file.string().c_str(), "rb");
    ASSERT_TRUE(fp);
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    // Appends just the n bytes that fread returned, as the last block is usually shorter than the
    // buffer, and stops when it returns 0.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, fp)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    // The loop above left the position at the end, and the stream reader uses the same handle from
    // the start of the file.
    std::rewind(fp);
    ON_wString stream_log, memory_log;
    ON_TextLog stream_text(stream_log), memory_text(memory_log);
    ONX_Model a, b;
    ON_BinaryFile stream(ON::read3dm, fp);
    // Reads straight from bytes without a copy, so the vector must stay unchanged until the read
    // ends.
    ON_Read3dmBufferArchive memory(bytes.size(), bytes.data(), false, 0, 0);
    const bool read_a = a.Read(stream, &stream_text);
    const bool read_b = b.Read(memory, &memory_text);
    // The test opened the handle and closes it itself, once both reads are done.
    std::fclose(fp);
    // Asks only that the two reads agree; that each corpus file can be read is the matter of
    // EveryFileReads.
    ASSERT_EQ(read_a, read_b);
    EXPECT_EQ(Utf8(stream_log), Utf8(memory_log));
    EXPECT_EQ(stream.BadCRCCount(), memory.BadCRCCount());
    EXPECT_EQ(stream.CriticalErrorCount(), memory.CriticalErrorCount());
    ASSERT_EQ(a.m_object_table.Count(), b.m_object_table.Count());
    for (int i = 0; i < a.m_object_table.Count(); ++i) {
      const ON_Object* x = a.m_object_table[i].m_object;
      const ON_Object* y = b.m_object_table[i].m_object;
      ASSERT_TRUE(x && y) << "object " << i;
      // Comparing inside EXPECT_TRUE makes a failure print the object number and class instead of
      // two long byte vectors.
      EXPECT_TRUE(ObjectBytes(*x) == ObjectBytes(*y)) << "object " << i << " " << x->ClassId()->ClassName();
    }
  }
}

}  // namespace
