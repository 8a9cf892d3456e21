// Table entries written into archives of version 2, 3 and 4 and read back.
#include "TablesTestSupport.h"

#include <gtest/gtest.h>

using ontables_test::MakeUuid;
using ontables_test::RoundTrip;

namespace {

// Writes table objects into an archive and checks that the same values come back. Each test fills
// an object, passes it with the archive version to RoundTrip, and compares the returned copy field
// by field. The parameter is the version, and the instantiation at the end runs the whole set for
// 2, 3 and 4, so a field tested here must survive in all three. The values mostly differ from one
// another, so that two swapped fields do not go unnoticed.
class TableRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(TableRoundTrip, LayerKeepsIdentityColourAndState) {
  ON_Layer layer;
  // The hex escape ends with the string, so it stands for the single character 0xC4. It lies
  // outside ASCII and shows whether names keep such characters.
  layer.SetLayerName(L"Walls \x00C4");
  layer.SetColor(ON_Color(10, 20, 30));
  layer.SetLayerIndex(7);
  layer.m_layer_id = MakeUuid(1);
  layer.m_parent_layer_id = MakeUuid(2);
  layer.SetVisible(false);
  layer.SetLocked(true);
  layer.SetLinetypeIndex(3);
  layer.SetRenderMaterialIndex(4);
  layer.SetPlotColor(ON_Color(1, 2, 3));
  layer.SetPlotWeight(0.35);
  layer.SetIgesLevel(12);

  auto back = RoundTrip(layer, GetParam());
  // Stops the test when nothing was read back, because the lines below go through the pointer.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->LayerName(), layer.LayerName());
  EXPECT_EQ(back->Color(), ON_Color(10, 20, 30));
  // The packed form has red in the lowest byte, then green, then blue: 10 + 5120 + 1966080 =
  // 1971210.
  EXPECT_EQ(static_cast<unsigned int>(back->Color()), 10U + 20U * 256U + 30U * 65536U);
  EXPECT_EQ(back->LayerIndex(), 7);
  EXPECT_TRUE(back->m_layer_id == MakeUuid(1));
  EXPECT_TRUE(back->m_parent_layer_id == MakeUuid(2));
  EXPECT_FALSE(back->IsVisible());
  EXPECT_TRUE(back->IsLocked());
  EXPECT_EQ(back->LinetypeIndex(), 3);
  EXPECT_EQ(back->RenderMaterialIndex(), 4);
  EXPECT_EQ(back->PlotColor(), ON_Color(1, 2, 3));
  EXPECT_DOUBLE_EQ(back->PlotWeight(), 0.35);
  EXPECT_EQ(back->IgesLevel(), 12);
}

TEST_P(TableRoundTrip, InstanceDefinitionKeepsMembersAndBox) {
  ON_InstanceDefinition idef;
  idef.SetName(L"Bolt M6");
  idef.SetUuid(MakeUuid(3));
  idef.SetDescription(L"hex bolt");
  idef.SetURL(L"http://example.com/bolt");
  idef.m_object_uuid.Append(MakeUuid(10));
  idef.m_object_uuid.Append(MakeUuid(11));
  idef.m_object_uuid.Append(MakeUuid(12));
  // All six coordinates differ, so mixed-up corners or axes would be seen.
  idef.SetBoundingBox(ON_BoundingBox(ON_3dPoint(-1, -2, -3), ON_3dPoint(4, 5, 6)));

  auto back = RoundTrip(idef, GetParam());
  ASSERT_TRUE(back);
  EXPECT_STREQ(back->Name(), L"Bolt M6");
  EXPECT_STREQ(back->Description(), L"hex bolt");
  EXPECT_STREQ(back->URL(), L"http://example.com/bolt");
  EXPECT_TRUE(back->Uuid() == MakeUuid(3));
  // The count must be right before the loop indexes the array. The loop then checks the order too,
  // since member i has to be MakeUuid(10 + i).
  ASSERT_EQ(back->m_object_uuid.Count(), 3);
  for (int i = 0; i < 3; i++) EXPECT_TRUE(back->m_object_uuid[i] == MakeUuid(10 + i));
  EXPECT_EQ(back->BoundingBox().m_min, ON_3dPoint(-1, -2, -3));
  EXPECT_EQ(back->BoundingBox().m_max, ON_3dPoint(4, 5, 6));
}

TEST_P(TableRoundTrip, InstanceReferenceKeepsDefinitionAndPlacement) {
  ON_InstanceRef ref;
  ref.m_instance_definition_uuid = MakeUuid(4);
  ref.m_xform.Translation(1.0, 2.0, 3.0);
  ref.m_bbox = ON_BoundingBox(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1));

  auto back = RoundTrip(ref, GetParam());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->m_instance_definition_uuid == MakeUuid(4));
  // Compares all 16 matrix entries exactly, with no tolerance, so the doubles must return
  // unchanged.
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) EXPECT_EQ(back->m_xform.m_xform[r][c], ref.m_xform.m_xform[r][c]);
  EXPECT_EQ(back->m_bbox.m_max, ON_3dPoint(1, 1, 1));
}

TEST_P(TableRoundTrip, MaterialKeepsColoursAndFinish) {
  ON_Material material;
  material.SetMaterialName(L"Brass");
  material.SetMaterialIndex(2);
  material.m_material_id = MakeUuid(5);
  // The three channels of each colour differ, which would reveal a swapped channel order.
  material.SetDiffuse(ON_Color(200, 150, 50));
  material.SetSpecular(ON_Color(255, 250, 240));
  material.SetShine(40.0);
  material.SetTransparency(0.25);
  material.m_reflection = ON_Color(9, 8, 7);
  material.m_index_of_refraction = 1.5;

  auto back = RoundTrip(material, GetParam());
  ASSERT_TRUE(back);
  EXPECT_STREQ(back->MaterialName(), L"Brass");
  EXPECT_EQ(back->MaterialIndex(), 2);
  EXPECT_TRUE(back->m_material_id == MakeUuid(5));
  EXPECT_EQ(back->Diffuse(), ON_Color(200, 150, 50));
  EXPECT_EQ(back->Specular(), ON_Color(255, 250, 240));
  EXPECT_DOUBLE_EQ(back->Shine(), 40.0);
  EXPECT_DOUBLE_EQ(back->Transparency(), 0.25);
  EXPECT_EQ(back->m_reflection, ON_Color(9, 8, 7));
  EXPECT_DOUBLE_EQ(back->m_index_of_refraction, 1.5);
}

// Three independent round trips share this test. Each ASSERT_TRUE guards the pointer used after
// it, so a failure in one class also ends the checks for the classes that follow.
TEST_P(TableRoundTrip, GroupFontAndDimStyleKeepNamesAndIds) {
  ON_Group group;
  group.SetGroupName(L"Fasteners");
  group.SetGroupIndex(3);
  group.m_group_id = MakeUuid(6);
  auto g = RoundTrip(group, GetParam());
  ASSERT_TRUE(g);
  EXPECT_STREQ(g->GroupName(), L"Fasteners");
  EXPECT_EQ(g->GroupIndex(), 3);
  EXPECT_TRUE(g->m_group_id == MakeUuid(6));

  ON_Font font;
  // The two flags must come back as bold and italic, and the face name is expected from both
  // FontFaceName and FontName.
  font.CreateFontFromFaceName(L"Courier New", true, true);
  font.SetFontIndex(1);
  font.m_font_id = MakeUuid(7);
  auto f = RoundTrip(font, GetParam());
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->FontFaceName() == ON_wString(L"Courier New"));
  EXPECT_STREQ(f->FontName(), L"Courier New");
  EXPECT_TRUE(f->IsBold());
  EXPECT_TRUE(f->IsItalic());
  EXPECT_EQ(f->FontIndex(), 1);
  EXPECT_TRUE(f->m_font_id == MakeUuid(7));

  ON_DimStyle style;
  style.SetName(L"ISO 25");
  style.SetIndex(2);
  style.SetTextHeight(3.5);
  style.SetArrowSize(2.5);
  style.m_prefix = L"~";
  style.m_dimstyle_id = MakeUuid(8);
  auto d = RoundTrip(style, GetParam());
  ASSERT_TRUE(d);
  EXPECT_STREQ(d->Name(), L"ISO 25");
  EXPECT_EQ(d->Index(), 2);
  EXPECT_DOUBLE_EQ(d->TextHeight(), 3.5);
  EXPECT_DOUBLE_EQ(d->ArrowSize(), 2.5);
  EXPECT_TRUE(d->m_prefix == ON_wString(L"~"));
  EXPECT_TRUE(d->m_dimstyle_id == MakeUuid(8));
}

TEST_P(TableRoundTrip, LinetypeAndHatchPatternKeepTheirPatterns) {
  ON_Linetype linetype;
  linetype.SetLinetypeName(L"Dash dot");
  linetype.SetLinetypeIndex(1);
  linetype.m_linetype_id = MakeUuid(9);
  const double lengths[4] = {2.0, 0.5, 0.1, 0.5};
  for (int i = 0; i < 4; i++) {
    ON_LinetypeSegment seg;
    seg.m_length = lengths[i];
    // Odd entries are gaps, so the pattern is a line of 2.0, a gap of 0.5, a line of 0.1 and a gap
    // of 0.5.
    seg.m_seg_type = (i % 2) ? ON_LinetypeSegment::stSpace : ON_LinetypeSegment::stLine;
    linetype.AppendSegment(seg);
  }
  auto lt = RoundTrip(linetype, GetParam());
  ASSERT_TRUE(lt);
  EXPECT_STREQ(lt->LinetypeName(), L"Dash dot");
  ASSERT_EQ(lt->SegmentCount(), 4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(lt->Segment(i), linetype.Segment(i));
  // 2.0 + 0.5 + 0.1 + 0.5 = 3.1. The sum of doubles may be off in the last bits, which
  // EXPECT_DOUBLE_EQ allows for and EXPECT_EQ would not.
  EXPECT_DOUBLE_EQ(lt->PatternLength(), 3.1);

  ON_HatchPattern pattern;
  pattern.SetName(L"Grid");
  pattern.SetDescription(L"two line families");
  pattern.SetFillType(ON_HatchPattern::ftLines);
  pattern.m_hatchpattern_id = MakeUuid(13);
  ON_HatchLine line;
  line.m_angle = 0.5;
  line.m_base = ON_2dPoint(1.0, 2.0);
  line.m_offset = ON_2dVector(0.0, 3.0);
  line.m_dashes.Append(1.0);
  line.m_dashes.Append(-0.5);
  pattern.AddHatchLine(line);
  line.m_angle = 2.0;
  // The second hatch line has no dashes, so an empty dash list is written after one with two
  // entries. Reading must not carry dashes over from the first line.
  line.m_dashes.Empty();
  pattern.AddHatchLine(line);
  auto hp = RoundTrip(pattern, GetParam());
  ASSERT_TRUE(hp);
  EXPECT_STREQ(hp->Name(), L"Grid");
  EXPECT_STREQ(hp->Description(), L"two line families");
  EXPECT_EQ(hp->FillType(), ON_HatchPattern::ftLines);
  // Both lines must be present before they are compared as wholes with the lines of the original
  // pattern.
  ASSERT_EQ(hp->HatchLineCount(), 2);
  EXPECT_EQ(hp->m_lines[0], pattern.m_lines[0]);
  EXPECT_EQ(hp->m_lines[1], pattern.m_lines[1]);
  EXPECT_TRUE(hp->m_hatchpattern_id == MakeUuid(13));
}

TEST_P(TableRoundTrip, LightTextureMappingAndHistoryRecord) {
  ON_Light light;
  light.SetStyle(ON::world_spot_light);
  light.SetLocation(ON_3dPoint(1, 2, 3));
  light.SetDirection(ON_3dVector(0, 0, -1));
  // The spot angle and the hotspot are separate numbers, 30.0 and 0.25, and each must return to
  // its own field.
  light.m_spot_angle = 30.0;
  light.m_hotspot = 0.25;
  light.SetLightName(L"Key");
  light.m_light_id = MakeUuid(14);
  auto l = RoundTrip(light, GetParam());
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Style(), ON::world_spot_light);
  EXPECT_EQ(l->Location(), ON_3dPoint(1, 2, 3));
  EXPECT_DOUBLE_EQ(l->m_spot_angle, 30.0);
  EXPECT_DOUBLE_EQ(l->m_hotspot, 0.25);
  EXPECT_STREQ(l->LightName(), L"Key");
  EXPECT_TRUE(l->m_light_id == MakeUuid(14));

  ON_TextureMapping mapping;
  mapping.m_mapping_id = MakeUuid(15);
  mapping.m_type = ON_TextureMapping::box_mapping;
  mapping.m_projection = ON_TextureMapping::clspt_projection;
  // Only m_Pxyz is set here, yet m_Nxyz is checked below for 0.5, the inverse of the scale 2.0.
  // The round trip therefore has to deliver a matching m_Nxyz without the caller filling it in.
  mapping.m_Pxyz.Scale(2.0, 2.0, 2.0);
  mapping.m_mapping_name = L"Box";
  auto m = RoundTrip(mapping, GetParam());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->m_type, ON_TextureMapping::box_mapping);
  EXPECT_EQ(m->m_projection, ON_TextureMapping::clspt_projection);
  EXPECT_DOUBLE_EQ(m->m_Pxyz.m_xform[1][1], 2.0);
  EXPECT_DOUBLE_EQ(m->m_Nxyz.m_xform[1][1], 0.5);
  EXPECT_TRUE(m->m_mapping_name == ON_wString(L"Box"));

  ON_HistoryRecord record;
  record.m_record_id = MakeUuid(16);
  record.m_version = 3;
  record.m_antecedents.Append(MakeUuid(17));
  // One antecedent against two descendants: if the lists were exchanged, the counts below would
  // fail.
  record.m_descendants.Append(MakeUuid(18));
  record.m_descendants.Append(MakeUuid(19));
  auto h = RoundTrip(record, GetParam());
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->m_record_id == MakeUuid(16));
  EXPECT_EQ(h->m_version, 3);
  ASSERT_EQ(h->m_antecedents.Count(), 1);
  ASSERT_EQ(h->m_descendants.Count(), 2);
  EXPECT_TRUE(h->m_descendants[1] == MakeUuid(19));
}

TEST_P(TableRoundTrip, BitmapsKeepTheirPixels) {
  ON_WindowsBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(5, 3, 24));
  for (int row = 0; row < 3; row++)
    for (int i = 0; i < 15; i++) bitmap.Bits(row)[i] = static_cast<unsigned char>(row * 40 + i);
  bitmap.m_bitmap_name = L"tile";
  auto wb = RoundTrip(bitmap, GetParam());
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb->Width(), 5);
  EXPECT_EQ(wb->Height(), 3);
  EXPECT_EQ(wb->BitsPerPixel(), 24);
  // Five pixels of 3 bytes take 15 bytes, and a scan line is padded to a multiple of 4, which
  // gives 16. The loop above fills just the 15 pixel bytes.
  EXPECT_EQ(wb->SizeofScan(), 16U);
  // Compares the whole image buffer and not only the bytes written by the loop.
  EXPECT_EQ(wb->m_image, bitmap.m_image);

  ON_WindowsBitmap grey;
  ASSERT_TRUE(grey.Create(4, 2, 8));
  auto gb = RoundTrip(grey, GetParam());
  ASSERT_TRUE(gb);
  // Create is given no colours, so the 256 palette entries are its own defaults; the last one must
  // still have full red after the round trip.
  EXPECT_EQ(gb->PaletteColorCount(), 256);
  EXPECT_EQ(gb->m_palette[255].rgbRed, 255);

  ON_EmbeddedBitmap embedded;
  embedded.m_bitmap_filename = L"C:\\textures\\wood.jpg";
  embedded.Create(300);
  // The cast keeps the low 8 bits, so the values wrap: i = 19 gives 247 and i = 20 gives 260 - 256
  // = 4. The buffer thus holds bytes from the whole range.
  for (int i = 0; i < 300; i++) embedded.m_buffer[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 13);
  auto eb = RoundTrip(embedded, GetParam());
  ASSERT_TRUE(eb);
  EXPECT_TRUE(eb->m_bitmap_filename == embedded.m_bitmap_filename);
  EXPECT_EQ(eb->m_buffer, embedded.m_buffer);
  // The expected checksum is computed here from the original 300 bytes with a start value of 0, so
  // the stored one must fit the content.
  EXPECT_EQ(eb->m_buffer_crc32, ON_CRC32(0, 300, embedded.m_buffer.data()));
}

// The runs are named V2, V3 and V4, which shows in a failure report which archive version lost a
// value.
INSTANTIATE_TEST_SUITE_P(Versions, TableRoundTrip, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "V" + std::to_string(info.param); });

}  // namespace
