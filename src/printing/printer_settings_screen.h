// The alignment screen of the Print menu: for each printer the coupon form it is loaded
// with, the coupon moved up, down, left and right, and a test coupon; and the save of the
// printer settings it changed.
#pragma once

namespace printing {

// The screen at (x, y); saves the settings when it closes, unless it was left at once.
void PrinterSettingsScreen(int x, int y);
// Writes PrinterSetup over PRNS.SD_ (a new file in its directory renamed over the old one)
// in the retry idiom; a user who gives up leaves the file as it was and the settings in
// memory. A PRNS.SD_ that does not exist yet is written once, without a message on failure.
void SavePrinterSetup();

}  // namespace printing
