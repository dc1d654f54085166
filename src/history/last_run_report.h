// The report of the last processing run of the current system (Misc menu, item 2): when it
// ran, how long it took, the method, how many columns the numbers and the method give, how
// many were proposed and what share that is, and how many coupons they fill.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace history {

// Weekday 0 (Sunday) .. 6 and month 1..12 in the genitive, code page 737; empty outside.
std::string_view WeekdayName(int weekday);
std::string_view MonthName(int month);

// The share 100 × accepted / total: "0" and "100" exactly, otherwise three decimals.
std::string FormatShare(std::int32_t accepted, std::int32_t total);
// The ratio total / accepted with one decimal (accepted > 0).
std::string FormatRatio(std::int32_t total, std::int32_t accepted);
// Three columns to a coupon: ⌈accepted / 3⌉.
std::int32_t CouponCount(std::int32_t accepted);

// The report box at (x, y) over processing::Analysis; message 28 when the system has no
// analysis (systems::HasAnalysis clear). Closes on any key.
void LastRunReport(int x, int y);

}  // namespace history
