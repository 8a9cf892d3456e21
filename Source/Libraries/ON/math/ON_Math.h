// Points, vectors, transformations and the geometric value types: intervals, boxes, point arrays,
// lines and polylines, planes, circles and arcs, ellipses, spheres.
#pragma once

#include "ON_Point.h"
#include "ON_Xform.h"
#include "ON_Interval.h"
#include "ON_BoundingBox.h"
#include "ON_PointArray.h"
#include "ON_Line.h"
#include "ON_Plane.h"
#include "ON_Circle.h"
#include "ON_Ellipse.h"
#include "ON_Sphere.h"
