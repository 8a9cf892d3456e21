/*
 * Finds the prefix codes for doubles and resolves them back. FindExactDouble returns a value that
 * has a code of its own, and ExponentCode gives the code of a biased exponent. PrcDoubleTrie puts
 * both tables into one bit trie and precomputes where each 12-bit prefix leads. The index and the
 * trie are each built once, on first use.
 */
#include "PRCDoubleCodes.h"

#include <array>
#include <cstddef>

namespace prc {

#include "PRCDoubleCodes.inc"

namespace {

// For each exponent, the range of exact values sharing it (the list is sorted by pattern).
struct ExactIndex {
  std::array<uint16_t, 2048> first{};
  // Eight bits wide, so at most 255 exact values may share an exponent.
  std::array<uint8_t, 2048> count{};
  ExactIndex() {
    for (size_t i = 0; i < sizeof(kExactValues) / sizeof(kExactValues[0]); ++i) {
      const uint32_t e = static_cast<uint32_t>(kExactValues[i].pattern >> 52) & 0x7ff;
      if (count[e] == 0) first[e] = static_cast<uint16_t>(i);
      ++count[e];
    }
  }
};

const ExactIndex& Index() {
  static const ExactIndex index;
  return index;
}

}  // namespace

const PrcDoubleCode& ExponentCode(uint32_t exponent) { return kExponentCodes[exponent & 0x7ff]; }

const PrcExactDouble* FindExactDouble(uint64_t absPattern) {
  const ExactIndex& index = Index();
  const uint32_t e = static_cast<uint32_t>(absPattern >> 52) & 0x7ff;
  for (uint32_t i = 0; i < index.count[e]; ++i) {
    const PrcExactDouble& candidate = kExactValues[index.first[e] + i];
    if (candidate.pattern == absPattern) return &candidate;
  }
  return nullptr;
}

const PrcDoubleTrie& PrcDoubleTrie::Instance() {
  static const PrcDoubleTrie trie;
  return trie;
}

PrcDoubleTrie::PrcDoubleTrie() {
  m_nodes.emplace_back();  // root
  for (uint32_t e = 0; e < 2048; ++e) Insert(kExponentCodes[e], PrcDoubleLeaf{false, static_cast<uint64_t>(e) << 52});
  for (const PrcExactDouble& v : kExactValues) Insert(v.code, PrcDoubleLeaf{true, v.pattern});
  // Filled after the last Insert, because the entries point into m_leaves, which may reallocate
  // while it grows. A 2-bit code fills 1024 of the 4096 entries, each with length 2.
  m_prefix.resize(size_t{1} << kPrefixBits);
  for (uint32_t bits = 0; bits < m_prefix.size(); ++bits) {
    Prefix& p = m_prefix[bits];
    p = Prefix{nullptr, 0, 0};
    int32_t node = 0;
    for (int i = kPrefixBits - 1; i >= 0 && p.leaf == nullptr; --i) {
      node = Step(node, ((bits >> i) & 1) != 0, &p.leaf);
      ++p.length;
      if (node == 0) break;
    }
    p.node = node;
  }
}

void PrcDoubleTrie::Insert(const PrcDoubleCode& code, const PrcDoubleLeaf& leaf) {
  int32_t node = 0;
  for (int32_t i = code.length - 1; i >= 0; --i) {
    const int bit = (code.bits >> i) & 1;
    if (m_nodes[node].child[bit] == 0) {
      // The root is nobody's child, so 0 can mean "no child". Nodes are addressed by index because
      // emplace_back may move them.
      m_nodes[node].child[bit] = static_cast<int32_t>(m_nodes.size());
      m_nodes.emplace_back();
    }
    node = m_nodes[node].child[bit];
  }
  m_nodes[node].leaf = static_cast<int32_t>(m_leaves.size());
  m_leaves.push_back(leaf);
}

int32_t PrcDoubleTrie::Step(int32_t node, bool bit, const PrcDoubleLeaf** leaf) const {
  const int32_t next = m_nodes[static_cast<size_t>(node)].child[bit ? 1 : 0];
  if (next != 0 && m_nodes[static_cast<size_t>(next)].leaf >= 0)
    *leaf = &m_leaves[static_cast<size_t>(m_nodes[static_cast<size_t>(next)].leaf)];
  return next;
}

}  // namespace prc
