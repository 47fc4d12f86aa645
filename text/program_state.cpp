/*
 * Creates and locks the record pool, then drops the loaded catalog and puts the selection, list
 * keys, ranges, comparison, filter, sort order and step chains back to their starting values. The
 * zeroed LineRecord names record 0 on every line.
 */
#include "text/program_state.h"

#include <cstring>

#include "data/catalog.h"
#include "data/reader.h"
#include "data/record_pool.h"
#include "selection/comparison.h"
#include "selection/damage.h"
#include "selection/key_tests.h"
#include "selection/list_key.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/step_chain.h"
#include "text/list_text.h"

void ResetProgramState() {
  RecordPool.Create(kRecordPoolRequest);
  RecordPool.Lock();

  ForgetLoadedCatalog();

  SelectionRing = TSelectionRing();
  ForgetListKeys();
  RangeTransfer = TRangeTransfer{};
  WideBounds = TWideBounds{};
  DistanceRangeChosen = false;
  Comparison.Reset();
  FilterPredicate = nullptr;
  SortComparator = nullptr;
  std::memset(LineRecord, 0, sizeof LineRecord);
  ForgetStepChains();
}
