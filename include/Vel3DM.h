// 3DM access: one-shot readers and writers, the read session, the write session
// and the model utilities. One read session and one write session per process.
#pragma once

#include "ClassLib.h"
#include "VelDisplayMeshes.h"
#include "VelErrorText.h"
#include "opennurbs.h"

#include <string>
#include <vector>

class Vel3DM {
  VEL_CONVERTER_CLASS_COMMON(Vel3DM)

 public:
  // ---- One-shot readers ---------------------------------------------------

  // Every mesh object of the file, in object-table order, as deep copies. On
  // failure returns 0 with "Unable to read 3DM file" and leaves `meshes` untouched.
  static int _3DMToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes);
  // All mesh objects merged: one mesh replaces `mesh`, several are appended to it,
  // none leaves it as it was.
  static int _3DMToMesh(CString fileName, ON_Mesh& mesh);

  // Readers on the read session: objects whose class name is exactly the wanted
  // one are copied out, in object order. Points, lines and polylines append to
  // what the caller holds; curves and objects replace it. 0 when the session could
  // not be opened (outputs untouched).
  static int _3DMToPoints(CString fileName, ON_3dPointArray& points, int bPointCloud);
  static int _3DMToLines(CString fileName, ON_ClassArray<ON_Line>& lines);
  static int _3DMToPolylines(CString fileName, ON_ClassArray<ON_Polyline>& polylines);
  static int _3DMToCurves(CString fileName, ON_ClassArray<ON_NurbsCurve>& curves);
  static int _3DMToObjects(CString fileName, ON_3dPointArray& points, ON_ClassArray<ON_NurbsCurve>& curves,
                           ON_ClassArray<ON_Brep>& breps, ON_ClassArray<ON_Mesh>& meshes);

  // The whole model as meshes, one per visible object in object-table order
  // (visible: the object, its layer and the layers above it are on): mesh
  // objects as they are; breps, surfaces and extrusions by their stored render
  // meshes (when every face has one) or tessellated by Open CASCADE's BRepMesh,
  // watertight where the brep is; a block instance by its definition's
  // objects, placed, one mesh each. Every mesh carries its object's display
  // colour as vertex colours (mesh objects keep colours of their own; block
  // members drawn "by parent" take the instance's).
  // Objects that cannot be meshed are listed in the report; a damaged brep is
  // listed, never a crash. `progress` is called after each object.
  // 0 with "Unable to read 3DM file" when the file cannot be read (`meshes`
  // untouched); otherwise the meshes replace what `meshes` held.
  static int _3DMToDisplayMeshes(CString fileName, ON_ClassArray<ON_Mesh>& meshes, const VelDisplayMeshOptions& options,
                                 VelDisplayMeshReport* report = nullptr);
  // The same for a model already read (with ReadModelFile).
  static void ModelToDisplayMeshes(const ONX_Model& model, ON_ClassArray<ON_Mesh>& meshes,
                                   const VelDisplayMeshOptions& options, VelDisplayMeshReport* report = nullptr);

  // ---- One-shot writers (each runs the write session from start to end) -------
  // They return 1 once the write was attempted; a file that could not be written
  // leaves "Unable to write to 3DM file". They return 0 without writing when a
  // write session is already open ("A 3DM write process is already active") or
  // when there is no geometry to write.

  static int GeometryTo3DM(const ON_Geometry* geometry, CString fileName, int version);
  static int MeshTo3DM(const ON_Mesh& mesh, CString fileName, int version);
  static int MeshTo3DM(const ON_ClassArray<ON_Mesh>& meshes, CString fileName, int bCombine, int version);
  static int PointsTo3DM(const ON_3dPointArray& points, CString fileName, int version, int bPointCloud);
  static int LinesTo3DM(const ON_ClassArray<ON_Line>& lines, CString fileName, int version);
  static int PolylinesTo3DM(const ON_ClassArray<ON_Polyline>& polylines, CString fileName, int version);
  static int ObjectsTo3DM(ON_3dPointArray& points, ON_ClassArray<ON_Line>& lines, ON_ClassArray<ON_Polyline>& polylines,
                          ON_ClassArray<ON_Circle>& circles, ON_ClassArray<ON_Arc>& arcs,
                          ON_ClassArray<ON_NurbsCurve>& curves, ON_ClassArray<ON_Mesh>& meshes,
                          ON_ClassArray<ON_TextEntity2>& texts, CString fileName, int version);
  // Lets the user pick the 3DM version (2, 3 or 4) in a dialog. 0 when cancelled
  // (version unchanged), else 1.
  static int Get3DMExportOptions(int& version, HWND const* parent);

  // ---- Read session ---------------------------------------------------------

  // Reads the whole file into the session's model. 0 with a message box when a
  // session is already open (that session stays), 0 with "Unable to read file"
  // when the file cannot be read (the session is then closed).
  static int ReadStart(const CString& fileName, ON_3dmProperties& properties, int& objectCount);
  static int ReadStart(const CString& fileName, ON_3dmProperties& properties);
  // Closes the session and empties its model; always 1.
  static int ReadEnd();
  // The file's properties through a session of its own; always 1, and the
  // session is always closed afterwards.
  static int Get3DMProperties(const CString& fileName, ON_3dmProperties& properties);

  // Tables: whole-table copy, size, and entry copy (0 with the table's message
  // for an index outside the table, the output untouched). Bitmaps are handed out
  // as the model's own pointers, valid until the session closes; null for a bad index.
  static void ReadGetBitmapTable(ON_SimpleArray<ON_Bitmap*>& bitmaps);
  static int ReadGetBitmapTableSize();
  static ON_Bitmap* ReadGetBitmap(int index);
  static void ReadGetDimStyleTable(ON_ObjectArray<ON_DimStyle>& dimStyles);
  static int ReadGetDimStyleTableSize();
  static int ReadGetDimStyle(int index, ON_DimStyle& dimStyle);
  static void ReadGetFontTable(ON_ObjectArray<ON_Font>& fonts);
  static int ReadGetFontTableSize();
  static int ReadGetFont(int index, ON_Font& font);
  static void ReadGetGroupTable(ON_ClassArray<ON_Group>& groups);
  static int ReadGetGroupTableSize();
  static int ReadGetGroup(int index, ON_Group& group);
  static void ReadGetInstanceDefinitionTable(ON_ClassArray<ON_InstanceDefinition>& definitions);
  static int ReadGetInstanceDefinitionTableSize();
  static int ReadGetInstanceDefinition(int index, ON_InstanceDefinition& definition);
  static void ReadGetLayerTable(ON_ClassArray<ON_Layer>& layers);
  static int ReadGetLayerTableSize();
  static int ReadGetLayer(int index, ON_Layer& layer);
  static void ReadGetMaterialTable(ON_ClassArray<ON_Material>& materials);
  static int ReadGetMaterialTableSize();
  static int ReadGetMaterial(int index, ON_Material& material);

  // Instance definitions by identifier or by name (names compared without case).
  static int ReadGetInstanceDefinitionIndex(GUID id);
  static int ReadGetInstanceDefinitionIndex(const wchar_t* name);
  static int ReadGetInstanceDefinition(GUID id, ON_InstanceDefinition& definition);
  static int ReadGetInstanceDefinition(const wchar_t* name, ON_InstanceDefinition& definition);

  // Objects. ReadGetObject hands out the model's object (null for a bad index);
  // the class name of a bad index is empty.
  static int ReadGetObjectTableSize();
  static int ReadGetObjectIndex(GUID id);
  static const ON_Object* ReadGetObject(int index);
  static int ReadGetObjectAttributes(int index, ON_3dmObjectAttributes& attributes);
  static CString ReadGetObjectClassName(int index);

  // Typed object getters. The attribute form copies the object and its attributes
  // and returns 1; for an index outside the table or an object not of the class it
  // returns 0 with "Invalid object index" and leaves both outputs untouched. The
  // value form returns a copy, or a default-constructed object in those cases.
  static int ReadGetPoint(int index, ON_Point& object, ON_3dmObjectAttributes& attributes);
  static ON_Point ReadGetPoint(int index);
  static int ReadGetPointCloud(int index, ON_PointCloud& object, ON_3dmObjectAttributes& attributes);
  static ON_PointCloud ReadGetPointCloud(int index);
  static int ReadGetLineCurve(int index, ON_LineCurve& object, ON_3dmObjectAttributes& attributes);
  static ON_LineCurve ReadGetLineCurve(int index);
  static int ReadGetPolylineCurve(int index, ON_PolylineCurve& object, ON_3dmObjectAttributes& attributes);
  static ON_PolylineCurve ReadGetPolylineCurve(int index);
  static int ReadGetArcCurve(int index, ON_ArcCurve& object, ON_3dmObjectAttributes& attributes);
  static ON_ArcCurve ReadGetArcCurve(int index);
  static int ReadGetNurbsCurve(int index, ON_NurbsCurve& object, ON_3dmObjectAttributes& attributes);
  static ON_NurbsCurve ReadGetNurbsCurve(int index);
  static int ReadGetCurveOnSurface(int index, ON_CurveOnSurface& object, ON_3dmObjectAttributes& attributes);
  static ON_CurveOnSurface ReadGetCurveOnSurface(int index);
  static int ReadGetPolyCurve(int index, ON_PolyCurve& object, ON_3dmObjectAttributes& attributes);
  static ON_PolyCurve ReadGetPolyCurve(int index);
  static int ReadGetPlaneSurface(int index, ON_PlaneSurface& object, ON_3dmObjectAttributes& attributes);
  static ON_PlaneSurface ReadGetPlaneSurface(int index);
  static int ReadGetNurbsSurface(int index, ON_NurbsSurface& object, ON_3dmObjectAttributes& attributes);
  static ON_NurbsSurface ReadGetNurbsSurface(int index);
  static int ReadGetRevSurface(int index, ON_RevSurface& object, ON_3dmObjectAttributes& attributes);
  static ON_RevSurface ReadGetRevSurface(int index);
  static int ReadGetSumSurface(int index, ON_SumSurface& object, ON_3dmObjectAttributes& attributes);
  static ON_SumSurface ReadGetSumSurface(int index);
  static int ReadGetBrep(int index, ON_Brep& object, ON_3dmObjectAttributes& attributes);
  static ON_Brep ReadGetBrep(int index);
  static int ReadGetMesh(int index, ON_Mesh& object, ON_3dmObjectAttributes& attributes);
  static ON_Mesh ReadGetMesh(int index);
  static int ReadGetTextEntity(int index, ON_TextEntity& object, ON_3dmObjectAttributes& attributes);
  static ON_TextEntity ReadGetTextEntity(int index);
  static int ReadGetLeader(int index, ON_Leader& object, ON_3dmObjectAttributes& attributes);
  static ON_Leader ReadGetLeader(int index);
  static int ReadGetLinearDimension(int index, ON_LinearDimension& object, ON_3dmObjectAttributes& attributes);
  static ON_LinearDimension ReadGetLinearDimension(int index);
  static int ReadGetRadialDimension(int index, ON_RadialDimension& object, ON_3dmObjectAttributes& attributes);
  static ON_RadialDimension ReadGetRadialDimension(int index);
  static int ReadGetAngularDimension(int index, ON_AngularDimension& object, ON_3dmObjectAttributes& attributes);
  static ON_AngularDimension ReadGetAngularDimension(int index);
  static int ReadGetTextEntity2(int index, ON_TextEntity2& object, ON_3dmObjectAttributes& attributes);
  static ON_TextEntity2 ReadGetTextEntity2(int index);
  static int ReadGetLeader2(int index, ON_Leader2& object, ON_3dmObjectAttributes& attributes);
  static ON_Leader2 ReadGetLeader2(int index);
  static int ReadGetLinearDimension2(int index, ON_LinearDimension2& object, ON_3dmObjectAttributes& attributes);
  static ON_LinearDimension2 ReadGetLinearDimension2(int index);
  static int ReadGetRadialDimension2(int index, ON_RadialDimension2& object, ON_3dmObjectAttributes& attributes);
  static ON_RadialDimension2 ReadGetRadialDimension2(int index);
  static int ReadGetAngularDimension2(int index, ON_AngularDimension2& object, ON_3dmObjectAttributes& attributes);
  static ON_AngularDimension2 ReadGetAngularDimension2(int index);
  static int ReadGetTextDot(int index, ON_TextDot& object, ON_3dmObjectAttributes& attributes);
  static ON_TextDot ReadGetTextDot(int index);
  static int ReadGetAnnotationTextDot(int index, ON_AnnotationTextDot& object, ON_3dmObjectAttributes& attributes);
  static ON_AnnotationTextDot ReadGetAnnotationTextDot(int index);
  static int ReadGetAnnotationArrow(int index, ON_AnnotationArrow& object, ON_3dmObjectAttributes& attributes);
  static ON_AnnotationArrow ReadGetAnnotationArrow(int index);
  static int ReadGetInstanceRef(int index, ON_InstanceRef& object, ON_3dmObjectAttributes& attributes);
  static ON_InstanceRef ReadGetInstanceRef(int index);
  // An object of the object table (not of the definition table) read as a definition.
  static int ReadGetInstanceDefinition(int index, ON_InstanceDefinition& object, ON_3dmObjectAttributes& attributes);

  // ---- Write session --------------------------------------------------------

  // Opens the session with an empty model; 0 with "A 3DM write process is
  // already active" when one is open (that session keeps its model).
  static int WriteStart();
  // The index of the layer of that name (case counts), added with the colour
  // when there is none; always 1.
  static int WriteLayer(const CString& layerName, const unsigned long& color, int& layerIndex);
  // The layer index of the layer of that name; a missing layer is added when
  // bCreate is not 0, else -1.
  static int WriteGetLayerIndex(CString layerName, int bCreate, unsigned long color);
  // Red + 256 green + 65536 blue of the layer at that position; 0 with
  // "Invalid layer index" for a position outside the table.
  static unsigned long WriteGetLayerColor(int layerIndex);
  // Adds a copy of the object. Attributes whose URL text is not empty put the
  // object on the layer of that name. 0 with "Unable to write object" for a null
  // object or one that cannot be copied.
  static int WriteObject(const ON_Object* object, const ON_3dmObjectAttributes* attributes);
  // Adds a copy of the definition with a new identifier; 0 when the name is taken.
  static int WriteInstanceDefinition(const ON_InstanceDefinition& definition);
  // Adds the object as geometry of the definition at `index` and lists the
  // attributes' identifier in it. 0 when the definition has the nil identifier;
  // 0 with an error text for a position outside the table ("Invalid instance
  // definition index") or a null object or attributes ("Unable to write object").
  static int WriteObjectToInstanceDefinition(int index, const ON_Object* object,
                                             const ON_3dmObjectAttributes* attributes);
  static void WriteGetInstanceDefinitionTable(ON_ClassArray<ON_InstanceDefinition>& definitions);
  static int WriteGetInstanceDefinitionIndex(CString name);
  // The model's definition itself, valid until the next definition is added or
  // the session ends; null with "Invalid instance definition index" for a
  // position outside the table.
  static ON_InstanceDefinition* WriteGetInstanceDefinition(int index);
  static int WriteGetInstanceDefinition(CString name, ON_InstanceDefinition& definition);
  // Writes the model as a 3DM file of the version (2, 3 or 4; anything else
  // writes 4), closes the session and empties the model. 0 with "Unable to write
  // to 3DM file" when the file was not written.
  static int WriteEnd(CString fileName, int version, ON_3dmProperties* properties);

  // ---- Model utilities ------------------------------------------------------

  // Empties a model the way ONX_Model::Destroy does, ready to be filled again.
  static void DestroyModel(ONX_Model& model);
  // The exact openNURBS class of the object, e.g. "ON_PolylineCurve".
  static CString GetObjectClassName(const ON_Object* object);
  // Audits the model (no repairs) and shows the report, or "Audit: No errors found".
  static void ShowAuditErrors(ONX_Model& model);
  // Why the last 3DM file that could not be read was refused, as the reader
  // tells it, with the byte where it stopped ("the file ends without an end
  // mark; it is truncated (at byte 4096)"). Empty until a read fails; the
  // error text itself stays as it is ("Unable to read 3DM file").
  static CString GetReadFailure();
  // Reads the whole file into `model`, as every 3DM reader of the library does;
  // on failure keeps the reader's reason for GetReadFailure (the model is then
  // what could be read, for the caller to destroy).
  static bool ReadModelFile(const CString& fileName, ONX_Model& model);

 private:
  // Adds one copy of `object` to the write model, owned by the model.
  static int AppendWriteObject(const ON_Object& object);

  // The read and write sessions' models and flags.
  static ONX_Model m_readModel;
  static int m_bReadActive;
  static ONX_Model m_writeModel;
  static int m_bWriteActive;
  static CString m_strReadFailure;
};
