/*
 * Defines the one shared record, its texts, bounds and flags zeroed.
 */
#include "selection/range_transfer.h"

TRangeTransfer RangeTransfer{};
