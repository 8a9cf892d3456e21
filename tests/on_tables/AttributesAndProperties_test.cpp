// Object attributes, file properties and settings: round trips and the
// mode and visibility rules.
#include "TablesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using ontables_test::kOpenNURBSVersion;
using ontables_test::MakeUuid;
using ontables_test::RoundTrip;

namespace {

// Fills the attributes with values that differ from the defaults, such as layer 3 instead of 0, so
// that a field dropped in writing or reading shows up as a mismatch.
ON_3dmObjectAttributes SampleAttributes() {
  ON_3dmObjectAttributes a;
  a.m_uuid = MakeUuid(1);
  a.m_name = L"bracket";
  a.m_url = L"Layer 7";
  a.m_layer_index = 3;
  a.SetMode(ON::idef_object);
  a.SetColorSource(ON::color_from_object);
  a.m_color = ON_Color(255, 0, 0);
  a.m_material_index = 2;
  a.SetMaterialSource(ON::material_from_object);
  a.m_linetype_index = 1;
  a.SetLinetypeSource(ON::linetype_from_object);
  a.m_plot_color = ON_Color(0, 0, 255);
  a.SetPlotColorSource(ON::plot_color_from_object);
  a.m_plot_weight_mm = 0.5;
  a.SetPlotWeightSource(ON::plot_weight_from_object);
  a.m_wire_density = 3;
  a.m_object_decoration = ON::end_arrowhead;
  // Added in falling order on purpose: the list is kept sorted, so the test expects 1 and then 4.
  a.AddToGroup(4);
  a.AddToGroup(1);
  ON_DisplayMaterialRef dmr;
  dmr.m_viewport_id = MakeUuid(2);
  dmr.m_display_material_id = MakeUuid(3);
  a.m_dmref.Append(dmr);
  // Page space goes together with the id of the page's viewport, set on the next line. That id
  // differs from the one in the display material reference, so a mix-up would be seen.
  a.m_space = ON_3dmObjectAttributes::page_space;
  a.m_viewport_id = MakeUuid(5);
  return a;
}

// The parameter is the archive version handed to RoundTrip.
class AttributesRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(AttributesRoundTrip, EveryFieldComesBack) {
  const ON_3dmObjectAttributes a = SampleAttributes();
  auto back = RoundTrip(a, GetParam());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->m_uuid == MakeUuid(1));
  EXPECT_TRUE(back->m_name == ON_wString(L"bracket"));
  EXPECT_TRUE(back->m_url == ON_wString(L"Layer 7"));
  EXPECT_EQ(back->m_layer_index, 3);
  EXPECT_EQ(back->Mode(), ON::idef_object);
  EXPECT_EQ(back->ColorSource(), ON::color_from_object);
  EXPECT_EQ(back->m_color, ON_Color(255, 0, 0));
  EXPECT_EQ(back->MaterialSource(), ON::material_from_object);
  EXPECT_EQ(back->LinetypeSource(), ON::linetype_from_object);
  EXPECT_EQ(back->PlotColorSource(), ON::plot_color_from_object);
  EXPECT_EQ(back->PlotWeightSource(), ON::plot_weight_from_object);
  EXPECT_EQ(back->m_object_decoration, ON::end_arrowhead);
  // Asserted because the list is indexed next.
  ASSERT_EQ(back->GroupCount(), 2);
  EXPECT_EQ(back->GroupList()[0], 1);
  EXPECT_EQ(back->GroupList()[1], 4);
  // the page view marker is not a display material of its own
  ASSERT_EQ(back->m_dmref.Count(), 1);
  EXPECT_EQ(back->m_dmref[0], a.m_dmref[0]);
  EXPECT_EQ(back->m_space, ON_3dmObjectAttributes::page_space);
  EXPECT_TRUE(back->m_viewport_id == MakeUuid(5));
  // Comes last, so that the single checks above have already named the field when a difference is
  // found.
  EXPECT_TRUE(*back == a);
}

INSTANTIATE_TEST_SUITE_P(Versions, AttributesRoundTrip, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "V" + std::to_string(info.param); });

TEST(ObjectAttributes, DefaultsAreLayerZeroColourFromLayerVisible) {
  ON_3dmObjectAttributes a;
  EXPECT_EQ(a.m_layer_index, 0);
  EXPECT_EQ(a.Mode(), ON::normal_object);
  EXPECT_EQ(a.ColorSource(), ON::color_from_layer);
  EXPECT_TRUE(a.IsVisible());
  // New attributes have no id of their own, so code that needs to find the object later must
  // assign one.
  EXPECT_TRUE(ON_UuidIsNil(a.m_uuid));
  EXPECT_EQ(a.GroupCount(), 0);
}

// Goes through the modes and checks that setting one also decides visibility: hidden turns it off,
// the other three turn it on.
TEST(ObjectAttributes, SetModeDrivesVisibility) {
  struct Case {
    ON::object_mode mode;
    bool visible;
  };
  const Case cases[] = {
      {ON::hidden_object, false}, {ON::normal_object, true}, {ON::locked_object, true}, {ON::idef_object, true}};
  for (const Case& c : cases) {
    ON_3dmObjectAttributes a;
    // Starts from the opposite visibility, so the expected result can only come from SetMode. For
    // the hidden case the object is first made visible.
    a.SetVisible(!c.visible);
    a.SetMode(c.mode);
    EXPECT_EQ(a.Mode(), c.mode);
    EXPECT_EQ(a.IsVisible(), c.visible) << static_cast<int>(c.mode);
    EXPECT_EQ(a.IsInstanceDefinitionObject(), ON::idef_object == c.mode);
  }
  // out of range modes fall back to normal
  ON_3dmObjectAttributes a;
  // ON::ObjectMode turns a plain integer into the enum, and 99 matches no mode. A bad value from a
  // file thus ends up as a normal object.
  a.SetMode(ON::ObjectMode(99));
  EXPECT_EQ(a.Mode(), ON::normal_object);
}

// For ordinary objects visibility and mode move together: hiding sets the hidden mode and showing
// goes back to normal.
TEST(ObjectAttributes, SetVisibleChangesModeExceptForDefinitionObjects) {
  ON_3dmObjectAttributes a;
  a.SetVisible(false);
  EXPECT_EQ(a.Mode(), ON::hidden_object);
  a.SetVisible(true);
  EXPECT_EQ(a.Mode(), ON::normal_object);

  ON_3dmObjectAttributes idef;
  idef.SetMode(ON::idef_object);
  idef.SetVisible(false);
  // A definition object must keep its mode when hidden, or it would no longer count as part of an
  // instance definition. Visibility is therefore tracked apart from the mode here.
  EXPECT_EQ(idef.Mode(), ON::idef_object);
  EXPECT_FALSE(idef.IsVisible());
}

TEST(ObjectAttributes, GroupsStaySortedAndUnique) {
  ON_3dmObjectAttributes a;
  a.AddToGroup(5);
  a.AddToGroup(2);
  a.AddToGroup(5);
  // Negative indices are not groups and are dropped. After 5, 2, 5 and -1 the list is 2, 5,
  // because the second 5 is already there.
  a.AddToGroup(-1);
  ASSERT_EQ(a.GroupCount(), 2);
  EXPECT_EQ(a.GroupList()[0], 2);
  EXPECT_EQ(a.GroupList()[1], 5);
  a.RemoveFromGroup(2);
  EXPECT_FALSE(a.IsInGroup(2));
  EXPECT_TRUE(a.IsInGroup(5));
  a.RemoveFromAllGroups();
  // With no groups left the list pointer is null, so callers must check GroupCount before
  // indexing.
  EXPECT_EQ(a.GroupList(), nullptr);
}

// Properties and settings live inside table chunks the model opens.
template <class T>
std::vector<unsigned char> WriteInTable(const T& section, unsigned int table_tcode, int version) {
  // The archive writes to memory. The two zeros leave the starting size to the archive and set no
  // upper limit.
  ON_Write3dmBufferArchive out(0, 0, version, kOpenNURBSVersion);
  // The section is written inside an open chunk, and closing the chunk completes its length. These
  // checks are EXPECT because a GoogleTest ASSERT cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(out.BeginWrite3dmChunk(table_tcode, 0));
  EXPECT_TRUE(section.Write(out));
  EXPECT_TRUE(out.EndWrite3dmChunk());
  return out.HarvestBuffer();
}

// Reverses WriteInTable: opens the chunk, checks that it is the wanted table, reads the section
// and closes the chunk. Returns false if any of these steps fails.
template <class T>
bool ReadInTable(const std::vector<unsigned char>& bytes, int version, unsigned int table_tcode, T& section,
                 unsigned int* opennurbs_version = nullptr) {
  // The false means the buffer is not copied, so the bytes must outlive the archive. The final 0
  // gives no openNURBS version, so a version reported later must have been read from the data.
  ON_Read3dmBufferArchive in(bytes.size(), bytes.data(), false, version, 0);
  unsigned int tcode = 0;
  ON__INT64 value = 0;
  if (!in.BeginRead3dmBigChunk(&tcode, &value) || tcode != table_tcode) return false;
  // The result is kept rather than returned at once, so that the chunk is closed even after a
  // failed read.
  const bool rc = section.Read(in);
  if (!in.EndRead3dmChunk()) return false;
  // Asked for after the section has been read, since the version becomes known during that read.
  if (opennurbs_version) *opennurbs_version = in.ArchiveOpenNURBSVersion();
  return rc;
}

// Shared by the properties and settings tests; the parameter is the archive version used for both
// writing and reading.
class SectionRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(SectionRoundTrip, PropertiesKeepNotesHistoryApplicationAndPreview) {
  ON_3dmProperties props;
  // The line break is a carriage return and a line feed, and both must survive.
  props.m_Notes.m_notes = L"Converted from IGES\r\nsecond line";
  props.m_Notes.m_bVisible = true;
  props.m_Notes.m_window_right = 640;
  // Two calls make the revision count 2. The names are set afterwards, because NewRevision fills
  // them in itself.
  props.m_RevisionHistory.NewRevision();
  props.m_RevisionHistory.NewRevision();
  props.m_RevisionHistory.m_sCreatedBy = L"alice";
  props.m_RevisionHistory.m_sLastEditedBy = L"bob";
  props.m_Application.m_application_name = L"VelIO80";
  props.m_Application.m_application_URL = L"http://example.com";
  ASSERT_TRUE(props.m_PreviewImage.Create(8, 6, 24));
  // Changes one byte in the third scan line, so the image is not uniform and a shifted or blank
  // copy would differ. At 24 bits a pixel, byte 5 is the last byte of the second pixel.
  props.m_PreviewImage.Bits(2)[5] = 77;

  const auto bytes = WriteInTable(props, TCODE_PROPERTIES_TABLE, GetParam());
  ON_3dmProperties back;
  unsigned int opennurbs_version = 0;
  ASSERT_TRUE(ReadInTable(bytes, GetParam(), TCODE_PROPERTIES_TABLE, back, &opennurbs_version));
  // The properties carry the version of the library that wrote them, so reading them back must
  // yield the current one.
  EXPECT_EQ(opennurbs_version, static_cast<unsigned int>(ON::Version()));
  EXPECT_TRUE(back.m_Notes.m_notes == props.m_Notes.m_notes);
  EXPECT_TRUE(back.m_Notes.m_bVisible);
  EXPECT_EQ(back.m_Notes.m_window_right, 640);
  EXPECT_EQ(back.m_RevisionHistory.m_revision_count, 2);
  EXPECT_TRUE(back.m_RevisionHistory.m_sCreatedBy == ON_wString(L"alice"));
  EXPECT_TRUE(back.m_RevisionHistory.m_sLastEditedBy == ON_wString(L"bob"));
  EXPECT_EQ(back.m_RevisionHistory.m_create_time.tm_year, props.m_RevisionHistory.m_create_time.tm_year);
  EXPECT_EQ(back.m_RevisionHistory.m_last_edit_time.tm_sec, props.m_RevisionHistory.m_last_edit_time.tm_sec);
  EXPECT_TRUE(back.m_Application.m_application_name == ON_wString(L"VelIO80"));
  EXPECT_EQ(back.m_PreviewImage.Width(), 8);
  // Compares the whole pixel buffer, including the byte changed above.
  EXPECT_EQ(back.m_PreviewImage.m_image, props.m_PreviewImage.m_image);
}

TEST_P(SectionRoundTrip, EmptyPropertiesWriteOnlyTheVersionAndEnd) {
  ON_3dmProperties props;
  const auto bytes = WriteInTable(props, TCODE_PROPERTIES_TABLE, GetParam());
  ON_3dmProperties back;
  // Old text is put in the target first. The data holds no notes, so Read has to clear what was
  // there instead of leaving it.
  back.m_Notes.m_notes = L"stale";
  ASSERT_TRUE(ReadInTable(bytes, GetParam(), TCODE_PROPERTIES_TABLE, back));
  EXPECT_TRUE(back.m_Notes.IsEmpty());
  EXPECT_TRUE(back.m_RevisionHistory.IsEmpty());
  EXPECT_TRUE(back.m_PreviewImage.IsEmpty());
}

// Sets units, tolerances and the current layer and colour to recognisable values, so that a
// setting that was skipped or read into the wrong field is noticed.
TEST_P(SectionRoundTrip, SettingsKeepUnitsTolerancesAndCurrentState) {
  ON_3dmSettings settings;
  settings.m_ModelUnitsAndTolerances.m_unit_system = ON::inches;
  settings.m_ModelUnitsAndTolerances.m_absolute_tolerance = 0.0005;
  settings.m_ModelUnitsAndTolerances.m_angle_tolerance = 0.02;
  settings.m_ModelUnitsAndTolerances.m_distance_display_precision = 4;
  settings.m_current_layer_index = 2;
  settings.m_current_color = ON_Color(1, 2, 3);
  settings.m_current_color_source = ON::color_from_object;
  settings.m_model_URL = L"http://example.com/model";

  const auto bytes = WriteInTable(settings, TCODE_SETTINGS_TABLE, GetParam());
  ON_3dmSettings back;
  ASSERT_TRUE(ReadInTable(bytes, GetParam(), TCODE_SETTINGS_TABLE, back));
  EXPECT_EQ(back.m_ModelUnitsAndTolerances.m_unit_system, ON::inches);
  EXPECT_DOUBLE_EQ(back.m_ModelUnitsAndTolerances.m_absolute_tolerance, 0.0005);
  EXPECT_DOUBLE_EQ(back.m_ModelUnitsAndTolerances.m_angle_tolerance, 0.02);
  EXPECT_EQ(back.m_ModelUnitsAndTolerances.m_distance_display_precision, 4);
  EXPECT_EQ(back.m_current_layer_index, 2);
  EXPECT_EQ(back.m_current_color, ON_Color(1, 2, 3));
  EXPECT_EQ(back.m_current_color_source, ON::color_from_object);
  EXPECT_TRUE(back.m_model_URL == settings.m_model_URL);
}

INSTANTIATE_TEST_SUITE_P(Versions, SectionRoundTrip, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "V" + std::to_string(info.param); });

// The first call starts the history and returns 1, and later calls only raise the count and update
// the last edit. Before the first call the history is both empty and not valid.
TEST(RevisionHistory, NewRevisionStartsTheHistoryOnce) {
  ON_3dmRevisionHistory history;
  EXPECT_TRUE(history.IsEmpty());
  EXPECT_FALSE(history.IsValid());
  EXPECT_EQ(history.NewRevision(), 1);
  EXPECT_TRUE(history.IsValid());
  EXPECT_FALSE(history.IsEmpty());
  const int created_year = history.m_create_time.tm_year;
  // tm_year counts from 1900, so 120 stands for 2020. This catches a creation time left at zero.
  EXPECT_GE(created_year, 120);
  EXPECT_TRUE(history.m_sCreatedBy == history.m_sLastEditedBy);
  // Replaces the creator with a known name, so that a second NewRevision overwriting it would be
  // caught.
  history.m_sCreatedBy = L"first";
  EXPECT_EQ(history.NewRevision(), 2);
  EXPECT_TRUE(history.m_sCreatedBy == ON_wString(L"first"));
}

}  // namespace
