// The choice of a development method from the menu and the method editor: the question
// before results are lost, and the switch to the method.
#pragma once

namespace processing {

// Asks before the stored results (simulation, analysis) are lost; on yes deletes them.
// Answers whether to proceed.
bool ConfirmLoss(int m);
// Makes m the current method when it is complete and the loss is confirmed; redraws the
// status line.
void SelectMethod(int m);

}  // namespace processing
