// The breps a model shows, where it shows them: block instances expanded
// (nested), each brep moved by the placements above it, in the colour it is
// drawn in (a member "by parent" taking its instance's) and named by the
// instance that places it, else by itself.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "opennurbs.h"

namespace veltest {

struct PlacedBrep {
  ON_Brep brep;  // moved into place
  ON_Color colour;
  std::string name;
};

class PlacedBreps {
 public:
  // Calls `visit(const PlacedBrep&)` for each brep shown; a failure of the
  // test where an instance names a missing definition or member.
  template <class Visit>
  static void ForEach(const ONX_Model& model, Visit&& visit) {
    for (int i = 0; i < model.m_object_table.Count(); ++i)
      if (model.m_object_table[i].m_attributes.Mode() != ON::idef_object)
        Walk(model, i, ON_Xform(1), nullptr, std::string(), 0, visit);
  }

 private:
  template <class Visit>
  static void Walk(const ONX_Model& model, int index, const ON_Xform& placed, const ON_Color* parent, std::string name,
                   int depth, Visit& visit) {
    ASSERT_LT(depth, 64) << "blocks nested past any model's";
    const ONX_Model_Object& mo = model.m_object_table[index];
    const ON_3dmObjectAttributes& a = mo.m_attributes;
    const ON_Color colour = a.ColorSource() == ON::color_from_object             ? a.m_color
                            : a.ColorSource() == ON::color_from_parent && parent ? *parent
                                                                                 : ON_Color(0, 0, 0);
    if (const ON_InstanceRef* ref = ON_InstanceRef::Cast(mo.m_object)) {
      const int d = model.IDefIndex(ref->m_instance_definition_uuid);
      ASSERT_GE(d, 0) << "an instance of a missing definition";
      const ON_SimpleArray<ON_UUID>& members = model.m_idef_table[d].m_object_uuid;
      for (int k = 0; k < members.Count(); ++k) {
        const int member = model.ObjectIndex(members[k]);
        ASSERT_GE(member, 0) << "a definition lists a missing member";
        Walk(model, member, placed * ref->m_xform, &colour, static_cast<const char*>(ON_String(a.m_name)), depth + 1,
             visit);
      }
      return;
    }
    const ON_Brep* brep = ON_Brep::Cast(mo.m_object);
    if (!brep) return;
    PlacedBrep shown{*brep, colour, name.empty() ? std::string(ON_String(a.m_name)) : name};
    if (!placed.IsIdentity()) shown.brep.Transform(placed);
    visit(static_cast<const PlacedBrep&>(shown));
  }
};

}  // namespace veltest
