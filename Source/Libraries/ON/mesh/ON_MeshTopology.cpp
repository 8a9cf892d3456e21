#include "ON_Mesh.h"

#include <algorithm>
#include <map>
#include <utility>

void ON_MeshTopology::Destroy()
{
  m_mesh = nullptr;
  m_topv_map.Destroy();
  m_topv.Destroy();
  m_tope.Destroy();
  m_topf.Destroy();
  m_vi_pool.clear();
  m_topei_pool.clear();
  m_topfi_pool.clear();
}

bool ON_MeshTopology::Create(const ON_Mesh* mesh)
{
  Destroy();
  if (!mesh)
    return false;
  m_mesh = mesh;
  const int vc = mesh->VertexCount();
  const int fc = mesh->FaceCount();

  // Topological vertices: mesh vertices sorted by location, equal runs merged.
  std::vector<int> order(static_cast<size_t>(vc));
  for (int i = 0; i < vc; ++i)
    order[static_cast<size_t>(i)] = i;
  const ON_3fPoint* V = mesh->m_V.Array();
  std::stable_sort(order.begin(), order.end(), [V](int a, int b) {
    if (V[a].x != V[b].x) return V[a].x < V[b].x;
    if (V[a].y != V[b].y) return V[a].y < V[b].y;
    return V[a].z < V[b].z;
  });
  m_topv_map.SetCapacity(vc);
  m_topv_map.SetCount(vc);
  m_vi_pool = order;
  std::vector<std::pair<int, int>> runs; // (start in pool, count)
  for (int i = 0; i < vc;) {
    int j = i + 1;
    while (j < vc && V[order[static_cast<size_t>(j)]] == V[order[static_cast<size_t>(i)]])
      ++j;
    // Keep mesh vertex indices of one location in increasing order.
    std::sort(m_vi_pool.begin() + i, m_vi_pool.begin() + j);
    const int topvi = static_cast<int>(runs.size());
    for (int k = i; k < j; ++k)
      m_topv_map[m_vi_pool[static_cast<size_t>(k)]] = topvi;
    runs.emplace_back(i, j - i);
    i = j;
  }
  // Number topological vertices in the order of their lowest mesh vertex.
  std::vector<int> by_first(runs.size());
  for (size_t r = 0; r < runs.size(); ++r)
    by_first[r] = static_cast<int>(r);
  std::sort(by_first.begin(), by_first.end(), [&](int a, int b) {
    return m_vi_pool[static_cast<size_t>(runs[a].first)] < m_vi_pool[static_cast<size_t>(runs[b].first)];
  });
  std::vector<int> renumber(runs.size());
  for (size_t r = 0; r < by_first.size(); ++r)
    renumber[static_cast<size_t>(by_first[r])] = static_cast<int>(r);
  for (int i = 0; i < vc; ++i)
    m_topv_map[i] = renumber[static_cast<size_t>(m_topv_map[i])];
  m_topv.SetCapacity(runs.size());
  m_topv.SetCount(static_cast<int>(runs.size()));
  for (size_t r = 0; r < runs.size(); ++r) {
    ON_MeshTopologyVertex& tv = m_topv[renumber[r]];
    tv.m_v_count = runs[r].second;
    tv.m_vi = m_vi_pool.data() + runs[r].first;
  }

  // Edges and faces.
  std::map<std::pair<int, int>, int> edge_index;
  std::vector<std::vector<int>> edge_faces;
  m_topf.SetCapacity(fc);
  m_topf.SetCount(fc);
  for (int fi = 0; fi < fc; ++fi) {
    ON_MeshTopologyFace& tf = m_topf[fi];
    tf = ON_MeshTopologyFace();
    const ON_MeshFace& f = mesh->m_F[fi];
    if (!f.IsValid(vc))
      continue;
    const int corners = f.IsTriangle() ? 3 : 4;
    for (int k = 0; k < corners; ++k) {
      const int a = m_topv_map[f.vi[k]];
      const int b = m_topv_map[f.vi[(k + 1) % corners]];
      const std::pair<int, int> key(std::min(a, b), std::max(a, b));
      auto it = edge_index.find(key);
      int ei;
      if (it == edge_index.end()) {
        ei = m_tope.Count();
        ON_MeshTopologyEdge e;
        e.m_topvi[0] = a;
        e.m_topvi[1] = b;
        m_tope.Append(e);
        edge_faces.emplace_back();
        edge_index.emplace(key, ei);
      } else {
        ei = it->second;
      }
      edge_faces[static_cast<size_t>(ei)].push_back(fi);
      tf.m_topei[k] = ei;
      tf.m_reve[k] = (m_tope[ei].m_topvi[0] == a) ? 0 : 1;
    }
    if (corners == 3) {
      tf.m_topei[3] = tf.m_topei[2];
      tf.m_reve[3] = tf.m_reve[2];
    }
  }
  size_t total = 0;
  for (const auto& ef : edge_faces)
    total += ef.size();
  m_topfi_pool.reserve(total);
  for (size_t ei = 0; ei < edge_faces.size(); ++ei) {
    ON_MeshTopologyEdge& e = m_tope[static_cast<int>(ei)];
    e.m_topf_count = static_cast<int>(edge_faces[ei].size());
    e.m_topfi = m_topfi_pool.data() + m_topfi_pool.size();
    m_topfi_pool.insert(m_topfi_pool.end(), edge_faces[ei].begin(), edge_faces[ei].end());
  }
  // Edges at each vertex.
  std::vector<std::vector<int>> vertex_edges(static_cast<size_t>(m_topv.Count()));
  for (int ei = 0; ei < m_tope.Count(); ++ei) {
    vertex_edges[static_cast<size_t>(m_tope[ei].m_topvi[0])].push_back(ei);
    if (m_tope[ei].m_topvi[1] != m_tope[ei].m_topvi[0])
      vertex_edges[static_cast<size_t>(m_tope[ei].m_topvi[1])].push_back(ei);
  }
  total = 0;
  for (const auto& ve : vertex_edges)
    total += ve.size();
  m_topei_pool.reserve(total);
  for (size_t vi = 0; vi < vertex_edges.size(); ++vi) {
    ON_MeshTopologyVertex& tv = m_topv[static_cast<int>(vi)];
    tv.m_tope_count = static_cast<int>(vertex_edges[vi].size());
    tv.m_topei = m_topei_pool.data() + m_topei_pool.size();
    m_topei_pool.insert(m_topei_pool.end(), vertex_edges[vi].begin(), vertex_edges[vi].end());
  }
  return true;
}

bool ON_MeshTopology::IsValid() const
{
  if (!m_mesh || m_topv_map.Count() != m_mesh->VertexCount() || m_topf.Count() != m_mesh->FaceCount())
    return false;
  for (int i = 0; i < m_topv_map.Count(); ++i) {
    const int t = m_topv_map[i];
    if (t < 0 || t >= m_topv.Count())
      return false;
  }
  return true;
}

ON_3dPoint ON_MeshTopology::TopVertexPoint(int topvi) const
{
  if (!m_mesh || topvi < 0 || topvi >= m_topv.Count() || m_topv[topvi].m_v_count < 1)
    return ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  return m_mesh->Vertex(m_topv[topvi].m_vi[0]);
}

ON_Line ON_MeshTopology::TopEdgeLine(int ei) const
{
  if (ei < 0 || ei >= m_tope.Count())
    return ON_Line(ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE),
                   ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE));
  return ON_Line(TopVertexPoint(m_tope[ei].m_topvi[0]), TopVertexPoint(m_tope[ei].m_topvi[1]));
}

int ON_MeshTopology::TopEdge(int a, int b) const
{
  if (a < 0 || a >= m_topv.Count() || b < 0 || b >= m_topv.Count())
    return -1;
  const ON_MeshTopologyVertex& v = m_topv[a];
  for (int i = 0; i < v.m_tope_count; ++i) {
    const ON_MeshTopologyEdge& e = m_tope[v.m_topei[i]];
    if ((e.m_topvi[0] == a && e.m_topvi[1] == b) || (e.m_topvi[0] == b && e.m_topvi[1] == a))
      return v.m_topei[i];
  }
  return -1;
}

bool ON_MeshTopology::GetTopFaceVertices(int fi, int topvi[4]) const
{
  if (!m_mesh || fi < 0 || fi >= m_topf.Count() || !m_topf[fi].IsValid())
    return false;
  const ON_MeshFace& f = m_mesh->m_F[fi];
  for (int k = 0; k < 4; ++k)
    topvi[k] = m_topv_map[f.vi[k]];
  return true;
}

bool ON_MeshTopology::IsManifold() const
{
  for (int i = 0; i < m_tope.Count(); ++i)
    if (m_tope[i].m_topf_count > 2)
      return false;
  return true;
}
