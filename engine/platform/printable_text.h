#pragma once
// Outside text made safe for a log line: one line, and short whatever the game passes.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The first `shown` bytes of `text` with control bytes replaced by `replacement`,
/// followed by "..." when the text was cut.
std::string PrintableText(std::string_view text, size_t shown, char replacement);

}  // namespace engine
