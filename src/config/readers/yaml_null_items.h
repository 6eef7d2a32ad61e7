// Empty sequence items that libfyaml 0.7 refuses. A block sequence written at
// its key's own indentation may hold an empty item ("a:" / "-" / "- b", or a
// "- " with trailing blanks, as in Rails locale files); its value is null,
// but the parser stops with "did not find expected node content".
//
// explicitNullItems gives every dash that stands alone on its line (blanks
// and a comment may follow) an explicit null, "- ~", which reads the same as
// an empty item. The new text is used only when the parser confirms, in one
// event pass, that each inserted "~" is a plain scalar of its own: a dash
// inside a block scalar, a multi-line plain or quoted scalar, a flow
// collection, or an item whose content follows on the next line, makes the
// confirmation fail and the text is read as it stands. No line breaks are
// inserted, so every line number stays.
//
// Pure; safe to call from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel::config {

// The text with explicit nulls, or nothing when it has no lone dash or the
// parser does not confirm the change.
std::optional<std::string> explicitNullItems(std::string_view text);

}  // namespace varnel::config
