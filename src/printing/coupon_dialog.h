// The coupon box of the Print menu: all coupons, one coupon by its number, or a range, dealt
// out over the ready printers in turn.
#pragma once

namespace printing {

// mode 0 all coupons, 1 one coupon, 2 a range; the box opens at (x, y), the pointer blinks
// at (x + 12, y − 1), the menu line that started it.
void PrintCoupons(int x, int y, int mode);

}  // namespace printing
