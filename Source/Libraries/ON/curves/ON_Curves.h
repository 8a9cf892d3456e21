// Curves: the abstract ON_Curve and its line, polyline, arc, NURBS, poly, proxy
// and curve-on-surface classes, plus ON_TrimCurve.
#pragma once

#include "ON_Curve.h"
#include "ON_LineCurve.h"
#include "ON_PolylineCurve.h"
#include "ON_ArcCurve.h"
#include "ON_NurbsCurve.h"
#include "ON_PolyCurve.h"
#include "ON_CurveProxy.h"
#include "ON_CurveOnSurface.h"
