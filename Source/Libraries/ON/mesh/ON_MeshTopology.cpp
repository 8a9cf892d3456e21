/*
 * Builds the connectivity of a mesh by treating mesh vertices at the same location as one
 * topological vertex. Create sorts the vertices to merge them, then sorts the face sides to find
 * shared edges, and last gathers the edges at each vertex; every stage uses the numbering made by
 * the one before. The variable-length lists live in three shared pools, and the vertex and edge
 * records point into them, so a pool must not be resized once those pointers are set. The queries
 * read these tables and take locations from the mesh, which is referenced and not owned. The mesh
 * must therefore outlive the topology, and Create has to run again after it changes.
 */
#include "ON_Mesh.h"

#include <algorithm>
#include <utility>

void ON_MeshTopology::Destroy() {
  m_mesh = nullptr;
  m_topv_map.Destroy();
  m_topv.Destroy();
  m_tope.Destroy();
  m_topf.Destroy();
  m_vi_pool.clear();
  m_topei_pool.clear();
  m_topfi_pool.clear();
}

// Any earlier content is dropped first, so a null mesh returns false and leaves the topology
// empty.
bool ON_MeshTopology::Create(const ON_Mesh* mesh) {
  Destroy();
  if (!mesh) return false;
  m_mesh = mesh;
  const int vc = mesh->VertexCount();
  const int fc = mesh->FaceCount();

  // Topological vertices: mesh vertices sorted by location, equal runs merged.
  std::vector<int> order(static_cast<size_t>(vc));
  for (int i = 0; i < vc; ++i) order[static_cast<size_t>(i)] = i;
  const ON_3fPoint* V = mesh->m_V.Array();
  // Orders by x, then y, then z with exact comparison, which puts equal locations next to each
  // other. There is no tolerance: points that differ in the last bit remain separate.
  std::stable_sort(order.begin(), order.end(), [V](int a, int b) {
    if (V[a].x != V[b].x) return V[a].x < V[b].x;
    if (V[a].y != V[b].y) return V[a].y < V[b].y;
    return V[a].z < V[b].z;
  });
  m_topv_map.SetCapacity(vc);
  m_topv_map.SetCount(vc);
  m_vi_pool = order;
  std::vector<std::pair<int, int>> runs;  // (start in pool, count)
  for (int i = 0; i < vc;) {
    int j = i + 1;
    while (j < vc && V[order[static_cast<size_t>(j)]] == V[order[static_cast<size_t>(i)]]) ++j;
    // Keep mesh vertex indices of one location in increasing order.
    std::sort(m_vi_pool.begin() + i, m_vi_pool.begin() + j);
    const int topvi = static_cast<int>(runs.size());
    // These numbers follow the sorted locations and are provisional; the renumbering below
    // replaces them.
    for (int k = i; k < j; ++k) m_topv_map[m_vi_pool[static_cast<size_t>(k)]] = topvi;
    runs.emplace_back(i, j - i);
    i = j;
  }
  // Number topological vertices in the order of their lowest mesh vertex.
  std::vector<int> by_first(runs.size());
  // Example with x values 5, 0, 5 and equal y and z: sorting gives run 0 = {1} and run 1 = {0, 2},
  // so the map is 1, 0, 1. Run 1 holds the lowest mesh vertex and becomes number 0, and the map
  // ends as 0, 1, 0.
  for (size_t r = 0; r < runs.size(); ++r) by_first[r] = static_cast<int>(r);
  std::sort(by_first.begin(), by_first.end(), [&](int a, int b) {
    return m_vi_pool[static_cast<size_t>(runs[a].first)] < m_vi_pool[static_cast<size_t>(runs[b].first)];
  });
  std::vector<int> renumber(runs.size());
  for (size_t r = 0; r < by_first.size(); ++r) renumber[static_cast<size_t>(by_first[r])] = static_cast<int>(r);
  for (int i = 0; i < vc; ++i) m_topv_map[i] = renumber[static_cast<size_t>(m_topv_map[i])];
  m_topv.SetCapacity(runs.size());
  m_topv.SetCount(static_cast<int>(runs.size()));
  for (size_t r = 0; r < runs.size(); ++r) {
    ON_MeshTopologyVertex& tv = m_topv[renumber[r]];
    tv.m_v_count = runs[r].second;
    // Points into m_vi_pool, whose size and order are final by now.
    tv.m_vi = m_vi_pool.data() + runs[r].first;
  }

  // Edges and faces: every face side is a (low, high) key; equal keys are one edge.
  struct Side {
    // lo and hi are topological vertices, and k is the corner of the face where the side starts.
    // Ordering the ends lets two faces that run along an edge in opposite directions share one
    // key.
    int lo, hi, face, k;
  };
  std::vector<Side> sides;
  sides.reserve(static_cast<size_t>(fc) * 4);
  m_topf.SetCapacity(fc);
  m_topf.SetCount(fc);
  for (int fi = 0; fi < fc; ++fi) {
    m_topf[fi] = ON_MeshTopologyFace();
    const ON_MeshFace& f = mesh->m_F[fi];
    // An invalid face keeps its default record and adds no sides, but still holds its place so
    // that face indices match the mesh.
    if (!f.IsValid(vc)) continue;
    const int corners = f.IsTriangle() ? 3 : 4;
    for (int k = 0; k < corners; ++k) {
      const int a = m_topv_map[f.vi[k]];
      // The modulus closes the loop: side 2 of a triangle runs from corner 2 back to corner 0.
      const int b = m_topv_map[f.vi[(k + 1) % corners]];
      sides.push_back(Side{std::min(a, b), std::max(a, b), fi, k});
    }
  }
  // Edges are numbered in the order their first side appears.
  std::stable_sort(sides.begin(), sides.end(),
                   [](const Side& x, const Side& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });
  struct Run {
    size_t begin, end;
    int first_side;  // face * 4 + k of the earliest side
  };
  std::vector<Run> runs_e;
  for (size_t i = 0; i < sides.size();) {
    size_t j = i + 1;
    // The code face * 4 + k is unique because k is below 4, and it grows in the order the sides
    // were visited. Side 2 of face 3 is 14.
    int first = sides[i].face * 4 + sides[i].k;
    while (j < sides.size() && sides[j].lo == sides[i].lo && sides[j].hi == sides[i].hi) {
      first = std::min(first, sides[j].face * 4 + sides[j].k);
      ++j;
    }
    runs_e.push_back(Run{i, j, first});
    i = j;
  }
  // For triangles (0,1,2) and (2,1,3) the keys (0,1), (0,2), (1,2), (1,3), (2,3) have first sides
  // 0, 2, 1, 5, 6. Edge 1 is therefore (1,2) and edge 2 is (0,2).
  std::sort(runs_e.begin(), runs_e.end(), [](const Run& x, const Run& y) { return x.first_side < y.first_side; });
  m_tope.SetCapacity(runs_e.size());
  m_tope.SetCount(static_cast<int>(runs_e.size()));
  // Each side yields one pool entry, so the full size is known here and the pointers taken in the
  // loop stay good.
  m_topfi_pool.resize(sides.size());
  size_t pool = 0;
  for (size_t ei = 0; ei < runs_e.size(); ++ei) {
    const Run& r = runs_e[ei];
    // The edge runs the way its first face side runs.
    const Side* first = nullptr;
    for (size_t i = r.begin; i < r.end; ++i)
      if (sides[i].face * 4 + sides[i].k == r.first_side) first = &sides[i];
    const ON_MeshFace& f0 = mesh->m_F[first->face];
    const int c0 = f0.IsTriangle() ? 3 : 4;
    ON_MeshTopologyEdge& e = m_tope[static_cast<int>(ei)];
    e.m_topvi[0] = m_topv_map[f0.vi[first->k]];
    e.m_topvi[1] = m_topv_map[f0.vi[(first->k + 1) % c0]];
    // This counts sides, not distinct faces: a face with two sides on the same edge is counted and
    // listed twice.
    e.m_topf_count = static_cast<int>(r.end - r.begin);
    e.m_topfi = m_topfi_pool.data() + pool;
    // Faces at the edge in increasing face order.
    std::vector<int> faces;
    for (size_t i = r.begin; i < r.end; ++i) {
      const Side& sd = sides[i];
      faces.push_back(sd.face);
      ON_MeshTopologyFace& tf = m_topf[sd.face];
      tf.m_topei[sd.k] = static_cast<int>(ei);
      const ON_MeshFace& f = mesh->m_F[sd.face];
      // 0 means the face runs along the edge in its direction, 1 against it. In the example above
      // edge 1 runs from 1 to 2, and the second triangle passes it from 2 to 1, so it gets 1.
      tf.m_reve[sd.k] = (m_topv_map[f.vi[sd.k]] == e.m_topvi[0]) ? 0 : 1;
    }
    std::sort(faces.begin(), faces.end());
    for (int fidx : faces) m_topfi_pool[pool++] = fidx;
  }
  for (int fi = 0; fi < fc; ++fi) {
    ON_MeshTopologyFace& tf = m_topf[fi];
    if (tf.m_topei[0] >= 0 && mesh->m_F[fi].IsTriangle()) {
      // A triangle has no fourth side, so slot 3 repeats slot 2 and all four slots hold a usable
      // edge.
      tf.m_topei[3] = tf.m_topei[2];
      tf.m_reve[3] = tf.m_reve[2];
    }
  }
  // Edges at each vertex, by counting.
  const int tvc = m_topv.Count();
  // Counts are kept one place up, at vertex + 1, so that the running sum below turns them into
  // start offsets in the same array.
  std::vector<int> start(static_cast<size_t>(tvc) + 1, 0);
  for (int ei = 0; ei < m_tope.Count(); ++ei) {
    ++start[static_cast<size_t>(m_tope[ei].m_topvi[0]) + 1];
    // A side between two mesh vertices at one location gives an edge with equal ends. It is
    // counted once here and entered once below; the two loops must agree or the lists would
    // overlap.
    if (m_tope[ei].m_topvi[1] != m_tope[ei].m_topvi[0]) ++start[static_cast<size_t>(m_tope[ei].m_topvi[1]) + 1];
  }
  // In the two-triangle example the vertices have 2, 3, 3 and 2 edges, so start becomes 0, 2, 5,
  // 8, 10.
  for (int v = 0; v < tvc; ++v) start[static_cast<size_t>(v) + 1] += start[static_cast<size_t>(v)];
  m_topei_pool.assign(static_cast<size_t>(start[static_cast<size_t>(tvc)]), 0);
  // A copy serves as the moving write position, because the untouched offsets are needed
  // afterwards for counts and pointers. Taking edges in index order leaves each vertex's list
  // increasing.
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int ei = 0; ei < m_tope.Count(); ++ei) {
    const int a = m_tope[ei].m_topvi[0], b = m_tope[ei].m_topvi[1];
    m_topei_pool[static_cast<size_t>(fill[static_cast<size_t>(a)]++)] = ei;
    if (b != a) m_topei_pool[static_cast<size_t>(fill[static_cast<size_t>(b)]++)] = ei;
  }
  for (int v = 0; v < tvc; ++v) {
    ON_MeshTopologyVertex& tv = m_topv[v];
    tv.m_tope_count = start[static_cast<size_t>(v) + 1] - start[static_cast<size_t>(v)];
    tv.m_topei = m_topei_pool.data() + start[static_cast<size_t>(v)];
  }
  return true;
}

// Detects a mesh that gained or lost vertices or faces since Create, and map entries out of range.
// It compares counts and indices, not locations.
bool ON_MeshTopology::IsValid() const {
  if (!m_mesh || m_topv_map.Count() != m_mesh->VertexCount() || m_topf.Count() != m_mesh->FaceCount()) return false;
  for (int i = 0; i < m_topv_map.Count(); ++i) {
    const int t = m_topv_map[i];
    if (t < 0 || t >= m_topv.Count()) return false;
  }
  return true;
}

ON_3dPoint ON_MeshTopology::TopVertexPoint(int topvi) const {
  if (!m_mesh || topvi < 0 || topvi >= m_topv.Count() || m_topv[topvi].m_v_count < 1)
    return ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  // Any mesh vertex of the group would do, as all share one location when Create runs; the first
  // has the lowest index.
  return m_mesh->Vertex(m_topv[topvi].m_vi[0]);
}

ON_Line ON_MeshTopology::TopEdgeLine(int ei) const {
  if (ei < 0 || ei >= m_tope.Count())
    return ON_Line(ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE),
                   ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE));
  return ON_Line(TopVertexPoint(m_tope[ei].m_topvi[0]), TopVertexPoint(m_tope[ei].m_topvi[1]));
}

// Walks the edges at vertex a, so the cost depends on how many meet there. Either direction
// matches, and -1 means a bad index or no such edge.
int ON_MeshTopology::TopEdge(int a, int b) const {
  if (a < 0 || a >= m_topv.Count() || b < 0 || b >= m_topv.Count()) return -1;
  const ON_MeshTopologyVertex& v = m_topv[a];
  for (int i = 0; i < v.m_tope_count; ++i) {
    const ON_MeshTopologyEdge& e = m_tope[v.m_topei[i]];
    if ((e.m_topvi[0] == a && e.m_topvi[1] == b) || (e.m_topvi[0] == b && e.m_topvi[1] == a)) return v.m_topei[i];
  }
  return -1;
}

// On failure topvi is left untouched.
bool ON_MeshTopology::GetTopFaceVertices(int fi, int topvi[4]) const {
  if (!m_mesh || fi < 0 || fi >= m_topf.Count() || !m_topf[fi].IsValid()) return false;
  const ON_MeshFace& f = m_mesh->m_F[fi];
  for (int k = 0; k < 4; ++k) topvi[k] = m_topv_map[f.vi[k]];
  return true;
}

bool ON_MeshTopology::IsManifold() const {
  for (int i = 0; i < m_tope.Count(); ++i)
    if (m_tope[i].m_topf_count > 2) return false;
  return true;
}
