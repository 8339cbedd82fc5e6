// Regular-expression scans of a script text (PCRE2, UTF-8 mode): the
// function definitions of a Lua text that the editor's function list shows,
// and the spans of the editor's own colouring rules. Texts that are no valid
// UTF-8 give nothing: the first match checks the whole text, later ones
// skip the check. After an empty match the search moves on one character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/text/TextBox.h"

// One entry of the function list: what it shows and where the name starts.
struct FunctionEntry {
  std::string label;
  int32_t position = 0;
  bool operator==(const FunctionEntry&) const = default;
};

// The two forms of a Lua function definition.
enum class TFunctionForm {
  // 'function obj:name(a, b)': "name(a, b)" at the name.
  Declaration,
  // 'M.name = function(a)': "M.name(a)" at the table prefix (or the name).
  Assignment,
};

// The patterns of the two forms (capture groups numbered from 1).
const char* FunctionPattern(TFunctionForm form);

// Appends one entry per match of the form's pattern, in text order.
void FindFunctionDefinitions(TFunctionForm form, const std::string& text, std::vector<FunctionEntry>& entries);

// Inserts a span {start, end, colour} for every match of the pattern, each
// after the spans that start at or before it (the list stays ordered by
// start). A pattern that does not compile adds nothing.
void ApplyColorRule(const std::string& pattern, const std::string& text, std::vector<TextSpan>& spans,
                    uint32_t colour);

// Of overlapping spans of an ordered list the one that starts first (for
// equal starts the earlier one) stays; the spans it overlaps go. Spans that
// only touch both stay.
void MergeColorSpans(std::vector<TextSpan>& spans);
