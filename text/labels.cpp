/*
 * Turns a record's codes into labels, checking each code before it indexes a table: a coating of 2
 * comes out as the text "2".
 */
#include "text/labels.h"

#include "data/record.h"

const TSjisText PlaceLabel[5] = {
    TSjisText("片手専用"), TSjisText("両手／片手兼用"), TSjisText("両手専用"), TSjisText("腕"), TSjisText("肩"),
};

const TSjisText CoatingLabel[2] = {TSjisText("無"), TSjisText("有")};

std::string PlaceText(unsigned char code) { return code < kPlaceCodes ? PlaceLabel[code].str() : "?"; }

std::string CoatingText(int16_t coating) {
  return coating == 0 || coating == 1 ? CoatingLabel[coating].str() : std::to_string(coating);
}
