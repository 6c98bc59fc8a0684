// Text: the program's one string type, a byte string in the locale's
// codeset, compared and copied byte for byte; nothing converts it between
// codesets. The engine's signatures take and give Text for text they own,
// and std::string_view for text they only read.
#pragma once

#include <string>
#include <string_view>

using Text = std::string;
