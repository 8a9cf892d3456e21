/*
 * Implements a plain value that keeps a coordinate with a number and a description, both as text;
 * construction, copying, assignment and Set carry all three members over.
 */
#include "Vel3dPoint.h"

Vel3dPoint::Vel3dPoint() = default;

Vel3dPoint::Vel3dPoint(const ON_3dPoint& point, const CString& number, const CString& description)
    : m_point(point), m_szNumber(number), m_szDescription(description) {}

Vel3dPoint::Vel3dPoint(const Vel3dPoint& other) = default;

Vel3dPoint::~Vel3dPoint() = default;

void Vel3dPoint::operator=(const Vel3dPoint& other) {
  m_point = other.m_point;
  m_szNumber = other.m_szNumber;
  m_szDescription = other.m_szDescription;
}

void Vel3dPoint::Set(const ON_3dPoint& point, const CString& number, const CString& description) {
  m_point = point;
  m_szNumber = number;
  m_szDescription = description;
}
