#include "text/labels.h"

#include "data/record.h"

const SjisText PlaceLabel[5] = {
    SjisText("片手専用"), SjisText("両手／片手兼用"), SjisText("両手専用"), SjisText("腕"), SjisText("肩"),
};

const SjisText CoatingLabel[2] = {SjisText("無"), SjisText("有")};

std::string PlaceText(unsigned char code) { return code < kPlaceCodes ? PlaceLabel[code].str() : "?"; }

std::string CoatingText(int16_t coating) {
  return coating == 0 || coating == 1 ? CoatingLabel[coating].str() : std::to_string(coating);
}
