#include "text/labels.h"

const SjisText PlaceLabel[5] = {
    SjisText("片手専用"), SjisText("両手／片手兼用"), SjisText("両手専用"), SjisText("腕"), SjisText("肩"),
};

const SjisText CoatingLabel[2] = {SjisText("無"), SjisText("有")};
