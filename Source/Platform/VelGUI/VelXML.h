// VelXML: a small XML document with a cursor, in the maker's GUI library.
//
// The document is a tree of elements (name, attributes, text). Three positions
// walk it: the parent, the main (current) element under that parent, and the
// child element under the main one; 0 means "none". GetDoc() gives the
// document text, regenerated after every change.
//
//   VelXML xml;
//   xml.AddElem("model");            // the root becomes the main position
//   xml.SetAttrib("units", "mm");
//   xml.AddChildElem("layer", "Default");
//   VelXML back(xml.GetDoc());
//   back.FindElem("model"); back.FindChildElem("layer"); back.GetChildData();  // "Default"
#pragma once

#include <vector>

#include "ClassLib.h"

class VelXML {
 public:
  VelXML() { SetDoc(nullptr); }
  VelXML(const char* doc) { SetDoc(doc); }  // NOLINT: implicit as in the maker's header
  VelXML(const VelXML& other) { *this = other; }
  virtual ~VelXML() = default;
  VelXML& operator=(const VelXML& other);

  // Replaces the document with `doc` (null or empty: an empty document). False
  // when the text is not well-formed XML; GetError() then says why and the
  // document holds no elements.
  bool SetDoc(const char* doc);
  CString GetDoc() const { return m_strDoc; }
  CString GetError() const { return m_strError; }

  // Adding: an element after the main position (under the parent), or a child
  // after the child position (under the main element); the new element becomes
  // that position. False when there is nowhere to add (a second root, or no main element).
  bool AddElem(const char* name, const char* data = nullptr) { return x_AddElem(name, data, false, false); }
  bool AddChildElem(const char* name, const char* data = nullptr) { return x_AddElem(name, data, false, true); }
  bool InsertElem(const char* name, const char* data = nullptr) { return x_AddElem(name, data, true, false); }
  bool InsertChildElem(const char* name, const char* data = nullptr) { return x_AddElem(name, data, true, true); }

  bool SetAttrib(const char* attrib, const char* value) { return x_SetAttrib(m_iPos, attrib, value); }
  bool AddAttrib(const char* attrib, const char* value) { return x_SetAttrib(m_iPos, attrib, value); }
  bool SetChildAttrib(const char* attrib, const char* value) { return x_SetAttrib(m_iPosChild, attrib, value); }
  bool AddChildAttrib(const char* attrib, const char* value) { return x_SetAttrib(m_iPosChild, attrib, value); }
  bool SetData(const char* data) { return x_SetData(m_iPos, data); }
  bool SetChildData(const char* data) { return x_SetData(m_iPosChild, data); }

  CString GetData() const { return x_GetData(m_iPos); }
  CString GetChildData() const { return x_GetData(m_iPosChild); }
  CString GetAttrib(const char* attrib) const { return x_GetAttrib(m_iPos, attrib); }
  CString GetChildAttrib(const char* attrib) const { return x_GetAttrib(m_iPosChild, attrib); }
  CString GetTagName() const { return x_GetTagName(m_iPos); }
  CString GetChildTagName() const { return x_GetTagName(m_iPosChild); }

  // Navigation. Find* move to the next element (with that name, when given)
  // after the current main or child position.
  bool FindElem(const char* name = nullptr);
  bool FindChildElem(const char* name = nullptr);
  bool IntoElem();   // the main element becomes the parent, the child the main
  bool OutOfElem();  // back up one level

  void ResetPos() {
    m_iPosParent = 0;
    m_iPos = 0;
    m_iPosChild = 0;
    m_nNodeType = 0;
  }
  void ResetMainPos() {
    m_iPos = 0;
    m_iPosChild = 0;
    m_nNodeType = 0;
  }
  void ResetChildPos() {
    m_iPosChild = 0;
    m_nNodeType = m_iPos ? 1 : 0;
  }

  enum { MNT_ELEMENT = 1 };

 protected:
  // One element of the tree; index 0 is the document itself.
  struct ElemPos {
    CString name;
    std::vector<std::pair<CString, CString>> attribs;
    CString data;
    int parent = 0;
    int firstChild = 0;
    int lastChild = 0;
    int prev = 0;
    int next = 0;
  };

  void x_SetPos(int parent, int pos, int child) {
    m_iPosParent = parent;
    m_iPos = pos;
    m_iPosChild = child;
    m_nNodeType = pos ? 1 : 0;
  }

  bool x_AddElem(const char* name, const char* data, bool insert, bool addChild);
  bool x_SetAttrib(int pos, const char* attrib, const char* value);
  bool x_SetData(int pos, const char* data);
  CString x_GetData(int pos) const;
  CString x_GetAttrib(int pos, const char* attrib) const;
  CString x_GetTagName(int pos) const;

  CString m_strDoc;
  CString m_strError;
  std::vector<ElemPos> m_aPos;  // [0] is the document
  int m_iPosParent = 0;
  int m_iPos = 0;
  int m_iPosChild = 0;
  int m_iPosFree = 1;  // next unused record
  int m_nNodeType = 0;

 private:
  bool ValidPos(int pos) const { return pos > 0 && pos < static_cast<int>(m_aPos.size()); }
  int NewElem(const char* name, const char* data);
  void Link(int parent, int elem, int after, bool before);
  int FindFrom(int parent, int after, const char* name) const;
  void Regenerate();
};
