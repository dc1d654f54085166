// The method editor: the grouping of one development method (1..10) on a grid of the 49
// numbers, with the groups' report and the column count the grouping develops.
#pragma once

namespace processing {

// Edits the groups of method m (1..10) in a window from (5, 3) to (75, 17). The caller has
// made sure that at least 7 numbers are chosen and that the number panel is hidden. On
// closing the method is offered for selection (SelectMethod) unless it is already the
// current one and nothing was changed. Answers whether a group was changed.
bool MethodEditor(int m);

}  // namespace processing
