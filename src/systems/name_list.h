// The list of the systems stored in the working directory, from which the Files menu opens
// one: up to 999 names, 18 rows at a time, chosen by arrows, pages or first letter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace systems {

inline constexpr int kMaxNames = 999;
inline constexpr int kNameRows = 18;

// The names (code page 737, the file name cut before its first ".") of the files in dir
// whose name is a system name of 1 to 8 characters followed by extension, in the order found,
// at most 999. The directory search runs in the retry idiom: "no more files" (18) and "path
// not found" (3) end it silently. Answers the last search result.
int CollectNames(std::string_view dir, std::string_view extension, std::vector<std::string>& names);

// Ascending in byte order (a prefix comes first): a quicksort around the middle entry.
void SortNames(std::vector<std::string>& names);

// The first name (0-based index), from the start, that begins with the key's upper-case
// form (only a-z change); -1 when none does.
int FindByLetter(const std::vector<std::string>& names, std::uint8_t key);

// What the list shows: 1-based entries top..bottom, the current one among them.
struct NameListView {
  int count = 0;
  int top = 1;
  int bottom = 0;
  int current = 1;
};
NameListView FirstPage(int count);
// One key of the list (extended: the scan code of an extended key; else the key byte, which
// is neither Enter nor Esc). Answers true when the view changed.
bool NameListKey(NameListView& view, const std::vector<std::string>& names, bool extended,
                 std::uint8_t key);

// The list at (x, y) for the files with extension in WorkDir. Answers the chosen name, or
// an empty string on Esc or when no file was found (then nothing is shown).
std::string NameList(int x, int y, std::string_view extension);

}  // namespace systems
