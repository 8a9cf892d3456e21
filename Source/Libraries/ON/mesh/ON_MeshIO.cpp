// 3DM archive form of ON_Mesh.
#include "ON_Mesh.h"

#include "../archive/ON_Archive.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

// Arrays of these types go to and from the archive as raw blocks whose length is count times
// sizeof(T). Padding in a struct would change the stored form, so a type that changes size must
// stop the build here.
static_assert(sizeof(ON_3fPoint) == 12 && sizeof(ON_3fVector) == 12, "packed float triples");
static_assert(sizeof(ON_2fPoint) == 8 && sizeof(ON_2dPoint) == 16, "packed pairs");
static_assert(sizeof(ON_Color) == 4 && sizeof(ON_SurfaceCurvature) == 16, "packed records");

namespace {

// One compressed per-vertex array: empty (size 0) or exactly vcount elements.
template <class T>
bool ReadCompressedArray(ON_BinaryArchive& file, int vcount, ON_SimpleArray<T>& a) {
  // The array is cleared first, so a stored size of 0 returns true with an empty array, meaning
  // the mesh has no such data.
  a.Empty();
  size_t sz = 0;
  if (!file.ReadCompressedBufferSize(&sz)) return false;
  if (sz == 0) return true;
  // The size is tested before memory is reserved. With 100 vertices an ON_3fPoint array must be
  // 1200 bytes; 1188 bytes, one point short, fails.
  if (sz != static_cast<size_t>(vcount) * sizeof(T)) return false;
  a.SetCapacity(static_cast<size_t>(vcount));
  // The count is set before the read because the buffer is filled straight through Array(),
  // without going through Append.
  a.SetCount(vcount);
  int bad_crc = 0;
  if (!file.ReadCompressedBuffer(sz, a.Array(), &bad_crc)) {
    a.Empty();
    return false;
  }
  return true;
}

// Counterpart of ReadCompressedArray. An array whose count differs from vcount is written as size
// 0, since the reader refuses any size other than 0 or a full set: with 100 vertices, 99 normals
// are left out.
template <class T>
bool WriteCompressedArray(ON_BinaryArchive& file, int vcount, const ON_SimpleArray<T>& a) {
  const int n = (a.Count() == vcount) ? vcount : 0;
  return file.WriteCompressedBuffer(static_cast<size_t>(n) * sizeof(T), n > 0 ? a.Array() : nullptr);
}

bool ReadCurvatureArray(ON_BinaryArchive& file, ON_SimpleArray<ON_SurfaceCurvature>& a) {
  a.Empty();
  int count = 0;
  // 16 is the size in bytes of one stored element, the two doubles k1 and k2. The array carries
  // its own count here and, unlike the compressed form, is not held to the vertex count.
  if (!file.ReadArrayCount(&count, 16)) return false;
  a.SetCapacity(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    ON_SurfaceCurvature k;
    if (!file.ReadDouble(&k.k1) || !file.ReadDouble(&k.k2)) return false;
    a.Append(k);
  }
  return true;
}

// Skips an optional record kept in an anonymous chunk, or reads it with fn.
template <class Fn>
bool ReadAnonymousChunk(ON_BinaryArchive& file, Fn fn) {
  ON_ReadChunkGuard chunk(file);
  if (!chunk.IsOpen()) return false;
  // The type code is tested first, so fn does not run on a chunk of another kind. End() is still
  // called after a mismatch or a failed fn, and its own failure also makes the result false.
  bool rc = (chunk.Typecode() == TCODE_ANONYMOUS_CHUNK) && fn();
  if (!chunk.End()) rc = false;
  return rc;
}

}  // namespace

bool ON_Mesh::ReadFaceArray(ON_BinaryArchive& file, int vcount, int fcount) {
  (void)vcount;
  int i_size = 0;
  if (!file.ReadInt(&i_size)) return false;
  // An index width other than 1, 2 or 4 bytes cannot be decoded, so it is accepted just when there
  // are no faces to read.
  if (i_size != 1 && i_size != 2 && i_size != 4) return fcount == 0;
  // Each face takes four indices, so 1000 faces of 2-byte indices need 8000 bytes. The test comes
  // before SetCapacity so that a count refused here reserves no memory.
  if (!file.CountFits(fcount, 4.0 * i_size)) return false;
  m_F.SetCapacity(static_cast<size_t>(fcount));
  m_F.SetCount(0);
  // A block of faces per read: one bounds check and one CRC update for each.
  constexpr int kBlock = 1024;
  // Reads n faces into the caller's buffer in one call, then widens them to int. The element type
  // of the buffer picks the archive call at compile time, and the narrow buffers are unsigned so
  // that a stored 200 or 40000 does not turn negative.
  auto read_block = [&](auto* indices, int n) {
    using T = std::remove_pointer_t<decltype(indices)>;
    bool ok = false;
    if constexpr (sizeof(T) == 1)
      ok = file.ReadChar(4 * static_cast<std::size_t>(n), indices);
    else if constexpr (sizeof(T) == 2)
      ok = file.ReadShort(4 * static_cast<std::size_t>(n), indices);
    else
      ok = file.ReadInt(4 * static_cast<std::size_t>(n), indices);
    if (!ok) return false;
    for (int i = 0; i < n; ++i) {
      ON_MeshFace& f = m_F.AppendNew();
      for (int k = 0; k < 4; ++k) f.vi[k] = static_cast<int>(indices[4 * i + k]);
    }
    return true;
  };
  for (int first = 0; first < fcount; first += kBlock) {
    // The last block may be short: 2500 faces are read as 1024, 1024 and 452.
    const int n = std::min(kBlock, fcount - first);
    bool ok = false;
    if (i_size == 1) {
      unsigned char c[4 * kBlock];
      ok = read_block(c, n);
    } else if (i_size == 2) {
      unsigned short s[4 * kBlock];
      ok = read_block(s, n);
    } else {
      int v[4 * kBlock];
      ok = read_block(v, n);
    }
    if (!ok) return false;
  }
  return true;
}

bool ON_Mesh::WriteFaceArray(ON_BinaryArchive& file) const {
  const int vcount = VertexCount();
  // The narrowest width that holds every index below vcount is chosen: 255 vertices give 1 byte,
  // 256 give 2 and 65536 give 4. The casts below keep their values as long as the face indices are
  // less than vcount. ReadFaceArray learns the width from the int written next.
  const int i_size = vcount < 256 ? 1 : (vcount < 65536 ? 2 : 4);
  bool rc = file.WriteInt(i_size);
  for (int i = 0; rc && i < m_F.Count(); ++i) {
    const int* vi = m_F[i].vi;
    if (i_size == 1) {
      const unsigned char c[4] = {static_cast<unsigned char>(vi[0]), static_cast<unsigned char>(vi[1]),
                                  static_cast<unsigned char>(vi[2]), static_cast<unsigned char>(vi[3])};
      rc = file.WriteChar(4, c);
    } else if (i_size == 2) {
      const unsigned short s[4] = {static_cast<unsigned short>(vi[0]), static_cast<unsigned short>(vi[1]),
                                   static_cast<unsigned short>(vi[2]), static_cast<unsigned short>(vi[3])};
      rc = file.WriteShort(4, s);
    } else {
      rc = file.WriteInt(4, vi);
    }
  }
  return rc;
}

// Major version 1 stores the arrays uncompressed, each with its own count, so the vertex count is
// not used. The order of the calls is the order in the file.
bool ON_Mesh::Read_1(ON_BinaryArchive& file, int) {
  return file.ReadArray(m_V) && file.ReadArray(m_N) && file.ReadArray(m_T) && ReadCurvatureArray(file, m_K) &&
         file.ReadArray(m_C);
}

bool ON_Mesh::Read_2(ON_BinaryArchive& file, int vcount) {
  // Write puts no compressed arrays in the file when there are no vertices, so reading even a size
  // here would consume the fields that follow.
  if (vcount <= 0) return true;
  return ReadCompressedArray(file, vcount, m_V) && ReadCompressedArray(file, vcount, m_N) &&
         ReadCompressedArray(file, vcount, m_T) && ReadCompressedArray(file, vcount, m_K) &&
         ReadCompressedArray(file, vcount, m_C);
}

// Writes version 3.4. The order of the calls is the file format and Read must mirror it. Once a
// step fails rc stays false and the later writes are skipped. Additions belong at the end under a
// higher minor version, so that readers can tell from the number whether they are present.
bool ON_Mesh::Write(ON_BinaryArchive& file) const {
  const int vcount = VertexCount();
  const int fcount = FaceCount();
  bool rc = file.Write3dmChunkVersion(3, 4);
  if (rc) rc = file.WriteInt(vcount);
  if (rc) rc = file.WriteInt(fcount);
  if (rc) rc = file.WriteInterval(m_packed_tex_domain[0]);
  if (rc) rc = file.WriteInterval(m_packed_tex_domain[1]);
  if (rc) rc = file.WriteInterval(m_srf_domain[0]);
  if (rc) rc = file.WriteInterval(m_srf_domain[1]);
  if (rc) rc = file.WriteDouble(2, m_srf_scale);

  // Float boxes of vertices, normals and texture coordinates.
  float vbox[2][3] = {{0, 0, 0}, {0, 0, 0}};
  float nbox[2][3] = {{0, 0, 0}, {0, 0, 0}};
  float tbox[2][2] = {{0, 0}, {0, 0}};
  for (int i = 0; i < vcount; ++i)
    for (int d = 0; d < 3; ++d) {
      const float v = m_V[i][d];
      // The first vertex seeds both corners. Starting from the zeros alone would pull the origin
      // into the box: x values 5 to 9 would give 0 to 9.
      if (i == 0 || v < vbox[0][d]) vbox[0][d] = v;
      if (i == 0 || v > vbox[1][d]) vbox[1][d] = v;
    }
  // Without a full set of normals the box keeps its zeros, and it is written all the same because
  // the record has a fixed layout.
  if (HasVertexNormals())
    for (int i = 0; i < vcount; ++i)
      for (int d = 0; d < 3; ++d) {
        const float v = m_N[i][d];
        if (i == 0 || v < nbox[0][d]) nbox[0][d] = v;
        if (i == 0 || v > nbox[1][d]) nbox[1][d] = v;
      }
  if (HasTextureCoordinates())
    for (int i = 0; i < vcount; ++i) {
      const float t[2] = {m_T[i].x, m_T[i].y};
      for (int d = 0; d < 2; ++d) {
        if (i == 0 || t[d] < tbox[0][d]) tbox[0][d] = t[d];
        if (i == 0 || t[d] > tbox[1][d]) tbox[1][d] = t[d];
      }
    }
  if (rc) rc = file.WriteFloat(6, &vbox[0][0]);
  if (rc) rc = file.WriteFloat(6, &nbox[0][0]);
  if (rc) rc = file.WriteFloat(4, &tbox[0][0]);

  // -1 unknown, 0 open, 1 closed
  const int closed = (m_mesh_is_closed == 1) ? 1 : (m_mesh_is_closed == 2 ? 0 : -1);
  // In memory 1 means closed, 2 means open and any other value unknown. Read turns the stored
  // value back, so the two mappings must change together.
  if (rc) rc = file.WriteInt(closed);

  // One byte tells whether a record follows. The record sits in its own chunk, so a reader can
  // pass over fields it does not know.
  unsigned char b = m_mesh_parameters ? 1 : 0;
  if (rc) rc = file.WriteChar(b);
  if (rc && b) {
    ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 0);
    rc = chunk.IsOpen();
    if (rc) {
      rc = m_mesh_parameters->Write(file);
      // The chunk is ended even when the record failed to write, and a failed end makes the whole
      // write fail.
      if (!chunk.End()) rc = false;
    }
  }
  // There are always four presence bytes, one for each slot, so an empty slot still takes its
  // place and the others keep their index.
  for (int i = 0; rc && i < 4; ++i) {
    b = m_kstat[i] ? 1 : 0;
    rc = file.WriteChar(b);
    if (rc && b) {
      ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 0);
      rc = chunk.IsOpen();
      if (rc) {
        rc = m_kstat[i]->Write(file);
        if (!chunk.End()) rc = false;
      }
    }
  }

  if (rc) rc = WriteFaceArray(file);
  if (rc && vcount > 0) {
    rc = WriteCompressedArray(file, vcount, m_V) && WriteCompressedArray(file, vcount, m_N) &&
         WriteCompressedArray(file, vcount, m_T) && WriteCompressedArray(file, vcount, m_K) &&
         WriteCompressedArray(file, vcount, m_C);
  }
  // 3.2
  if (rc) rc = file.WriteInt(m_packed_tex_rotate ? 1 : 0);
  // 3.3
  if (rc) rc = file.WriteUuid(m_Ttag.m_mapping_id);
  // Surface parameters came with minor version 3, so they follow the other arrays instead of being
  // stored among them.
  if (rc && vcount > 0) rc = WriteCompressedArray(file, vcount, m_S);
  // 3.4
  if (rc) rc = m_Ttag.Write(file);
  return rc;
}

// Replaces the whole mesh. The minor version decides how far the tail is read, and each newer
// group is nested in the test for the older one because the fields can be reached just in
// sequence. A false return leaves the mesh destroyed.
bool ON_Mesh::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || (major != 1 && major != 3)) return false;

  int vcount = 0, fcount = 0;
  rc = file.ReadInt(&vcount) && file.ReadInt(&fcount);
  // Negative counts are refused before they are turned into sizes.
  if (!rc || vcount < 0 || fcount < 0) return false;
  if (rc) rc = file.ReadInterval(m_packed_tex_domain[0]);
  if (rc) rc = file.ReadInterval(m_packed_tex_domain[1]);
  if (rc) rc = file.ReadInterval(m_srf_domain[0]);
  if (rc) rc = file.ReadInterval(m_srf_domain[1]);
  if (rc) rc = file.ReadDouble(2, m_srf_scale);
  // The vertex box is read to step over it and is not stored, while the normal and texture boxes
  // go into members.
  float vbox[2][3];
  if (rc) rc = file.ReadFloat(6, &vbox[0][0]);
  if (rc) rc = file.ReadFloat(6, &m_nbox[0][0]);
  if (rc) rc = file.ReadFloat(4, &m_tbox[0][0]);
  int closed = -1;
  if (rc) rc = file.ReadInt(&closed);
  // Stored 0 becomes 2 (open), stored 1 or 2 becomes 1 (closed), and anything else, such as -1,
  // becomes 0 (unknown).
  if (rc) m_mesh_is_closed = (closed == 0) ? 2 : ((closed == 1 || closed == 2) ? 1 : 0);

  unsigned char b = 0;
  if (rc) rc = file.ReadChar(&b);
  if (rc && b) {
    auto mp = std::make_unique<ON_MeshParameters>();
    // The record is filled while a local pointer owns it and joins the mesh after the chunk has
    // read and ended well, so a half-read record is not attached.
    rc = ReadAnonymousChunk(file, [&] { return mp->Read(file); });
    if (rc) m_mesh_parameters = std::move(mp);
  }
  for (int i = 0; rc && i < 4; ++i) {
    rc = file.ReadChar(&b);
    if (rc && b) {
      auto ks = std::make_unique<ON_MeshCurvatureStats>();
      rc = ReadAnonymousChunk(file, [&] { return ks->Read(file); });
      if (rc) m_kstat[i] = std::move(ks);
    }
  }

  if (rc) rc = ReadFaceArray(file, vcount, fcount);
  if (rc) rc = (major == 1) ? Read_1(file, vcount) : Read_2(file, vcount);

  // This test looks at the minor version alone, so it also applies to major version 1, unlike the
  // group after it.
  if (rc && minor >= 2) {
    int rotate = 0;
    rc = file.ReadInt(&rotate);
    m_packed_tex_rotate = (rotate != 0);
  }
  if (rc && major == 3 && minor >= 3) {
    rc = file.ReadUuid(m_Ttag.m_mapping_id);
    if (rc && vcount > 0) {
      size_t sz = 0;
      rc = file.ReadCompressedBufferSize(&sz);
      if (rc && sz > 0) {
        // The block must hold whole pairs of 16 bytes, otherwise the count worked out below would
        // not cover it.
        if (sz % sizeof(ON_2dPoint) != 0) {
          rc = false;
        } else {
          // Some old files hold surface parameters of the wrong size; read and drop them.
          m_S.SetCapacity(sz / sizeof(ON_2dPoint));
          m_S.SetCount(static_cast<int>(sz / sizeof(ON_2dPoint)));
          int bad_crc = 0;
          rc = file.ReadCompressedBuffer(sz, m_S.Array(), &bad_crc);
          // With 100 vertices a block of 800 bytes gives 50 pairs. They have to be read to reach
          // the next field, then they are dropped while rc stays true.
          if (!rc || m_S.Count() != vcount) m_S.Destroy();
        }
      }
    }
    // The tag needs both minor version 4 and a recent enough writing toolkit. For an older one,
    // reading stops here with success.
    if (rc && minor >= 4 && file.ArchiveOpenNURBSVersion() >= 200606010) {
      // The tag starts from its defaults and reads its own mapping id, which replaces the one read
      // above for 3.3.
      rc = m_Ttag.Read(file);
      if (rc && minor >= 5) {
        // These three bytes are read to reach the fields after them, and their values are not
        // kept.
        unsigned char manifold = 0, oriented = 0, solid = 0;
        rc = file.ReadChar(&manifold) && file.ReadChar(&oriented) && file.ReadChar(&solid);
        if (rc && minor >= 6) {
          // n-gons: this kernel keeps the faces only.
          bool has_ngons = false;
          rc = file.ReadBool(&has_ngons);
          // The callback reads nothing, so the chunk is opened, its type checked and its content
          // passed over by End().
          if (rc && has_ngons) rc = ReadAnonymousChunk(file, [] { return true; });
          if (rc && minor >= 7) {
            // Double precision copies of the vertices: the floats are kept.
            bool has_doubles = false;
            rc = file.ReadBool(&has_doubles);
            if (rc && has_doubles) rc = ReadAnonymousChunk(file, [] { return true; });
            if (rc && minor >= 8) {
              ON_BoundingBox vertex_box;
              rc = file.ReadBoundingBox(vertex_box);
            }
          }
        }
      }
    }
  }

  // A failure may come after some arrays are filled, so the mesh is emptied and the caller never
  // sees a partial one.
  if (!rc) Destroy();
  return rc;
}
