#pragma once
// Prefix codes of the PRC compressed double encoding, shared by writer and reader.

#include <cstdint>
#include <vector>

namespace prc {

struct PrcDoubleCode {
  uint32_t bits;   // code, most significant bit first
  int32_t length;  // number of bits, 2..22
};

struct PrcExactDouble {
  uint64_t pattern;  // IEEE-754 bits of the (non-negative) value
  PrcDoubleCode code;
};

// Code announcing a double with the given biased exponent (0..2047).
const PrcDoubleCode& ExponentCode(uint32_t exponent);

// The exact value with its own code whose pattern equals |value|'s, or null.
const PrcExactDouble* FindExactDouble(uint64_t absPattern);

// Decoding: a binary trie over all codes. Start at node 0 and step with each bit;
// a step yields -1 for "read more", or the leaf's payload.
struct PrcDoubleLeaf {
  bool exact;  // exact value (pattern is the value) or exponent (pattern holds the exponent bits)
  uint64_t pattern;
};
class PrcDoubleTrie {
 public:
  static const PrcDoubleTrie& Instance();
  // Returns the next node (>0), or 0 when the code is unknown; sets *leaf when a leaf was reached.
  int32_t Step(int32_t node, bool bit, const PrcDoubleLeaf** leaf) const;

  // The trie walked kPrefixBits at a time: what the next kPrefixBits bits of
  // the stream (most significant first) lead to.
  static constexpr int kPrefixBits = 12;
  struct Prefix {
    const PrcDoubleLeaf* leaf;  // the code ends within the prefix, after `length` bits
    int32_t node;               // else: the node after all kPrefixBits bits, 0 if no code starts so
    int32_t length;
  };
  const Prefix& AfterPrefix(uint32_t bits) const { return m_prefix[bits]; }

 private:
  PrcDoubleTrie();
  struct Node {
    int32_t child[2] = {0, 0};
    int32_t leaf = -1;
  };
  void Insert(const PrcDoubleCode& code, const PrcDoubleLeaf& leaf);
  std::vector<Node> m_nodes;
  std::vector<PrcDoubleLeaf> m_leaves;
  std::vector<Prefix> m_prefix;  // 2^kPrefixBits entries
};

}  // namespace prc
