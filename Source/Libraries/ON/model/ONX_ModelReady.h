// Temporary: some classes the model reads are still arriving; the model
// sources compile once the table classes are there, so the library builds
// meanwhile.
#pragma once

#if __has_include("../tables/ON_3dmSettings.h") && __has_include("../tables/ON_Light.h") && \
    __has_include("../tables/ON_HatchPattern.h") && __has_include("../tables/ON_TextureMapping.h") && \
    __has_include("../tables/ON_HistoryRecord.h") && __has_include("../mesh/ON_PointGeometry.h")
#define ONX_MODEL_READY 1
#else
#define ONX_MODEL_READY 0
#endif

// The annotation dot of version 1 files.
#if __has_include("../annotation/ON_AnnotationTextDot.h")
#define ONX_HAVE_ANNOTATION_DOT 1
#include "../annotation/ON_AnnotationTextDot.h"
#elif __has_include("../annotation/ON_TextDot.h")
#define ONX_HAVE_ANNOTATION_DOT 1
#include "../annotation/ON_TextDot.h"
#else
#define ONX_HAVE_ANNOTATION_DOT 0
#endif
