// Table entries of a 3DM model (layers, materials, bitmaps, ...), object
// attributes, instance definitions and references, properties and settings.
#pragma once

#include "ON_3dmObjectAttributes.h"
#include "ON_3dmProperties.h"
#include "ON_3dmSettings.h"
#include "ON_Bitmap.h"
#include "ON_DimStyle.h"
#include "ON_Font.h"
#include "ON_Group.h"
#include "ON_HatchPattern.h"
#include "ON_HistoryRecord.h"
#include "ON_InstanceDefinition.h"
#include "ON_Layer.h"
#include "ON_Light.h"
#include "ON_Linetype.h"
#include "ON_Material.h"
#include "ON_TextureMapping.h"
