// Temporary: the table classes are still arriving; the model sources compile
// once all of them are there, so the library builds meanwhile.
#pragma once

#if __has_include("../tables/ON_3dmSettings.h") && __has_include("../tables/ON_Light.h") && \
    __has_include("../tables/ON_HatchPattern.h") && __has_include("../tables/ON_TextureMapping.h") && \
    __has_include("../tables/ON_HistoryRecord.h")
#define ONX_MODEL_READY 1
#else
#define ONX_MODEL_READY 0
#endif
